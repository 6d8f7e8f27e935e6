// The fundamentals files of a sample directory: parameters (service 'T',
// master sector ZALL, scan path SCAN\), the field list and descriptions,
// the last scan file's name, and in SCAN\ a ProSearch report and an ORV
// import file that name every stock and the ticker forms the import
// refuses or rewrites.
#pragma once
#include <set>
#include <string>

#include "tools/sampledata/sample_lists.h"

constexpr const char* kSampleMasterSector = "ZALL";
constexpr const char* kSampleProSearchReport = "PROSRCH.TXT";
constexpr const char* kSampleImportFile = "ORVFUND.DAT";

// Symbols the scan files use that random tickers must not take.
void sd_reserve_fundamentals_names(std::set<std::string>& used);

// The master sector ZALL (type 'S', active) of the generated sectors,
// unless a group of that symbol is listed already.
void sd_add_master_sector(SampleLists& lists);

// Writes the files; false and the reason on a failure.
bool sd_write_fundamentals(uint64_t seed, const SampleLists& lists, std::string& error);

// The group of the named tickers INACT, FUND and NOFILE.
constexpr const char* kSampleNamedGroup = "GNAM";

// Block 2 of every active stock of the list: the sample fields with values,
// rank -1, an effective date within 20 days before the data date, and on
// every third stock a split 10 days before the data date with factor 0.5.
bool sd_write_fund_blocks(uint64_t seed, const SampleLists& lists, std::string& error);
