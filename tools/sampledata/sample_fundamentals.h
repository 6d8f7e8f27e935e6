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
