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

// The tag list and the group the ranking cases ask the import for.
constexpr const char* kSampleTagList = "SCANTAG";
constexpr const char* kSampleScanGroup = "SCANG";

// Writes the files; false and the reason on a failure. With `ranks` the
// field list ranks from every source (P/E 'D' weight 3 with report codes
// "PE", %YLD 'F', 5YrEg 'S' weight 1, Price 'M', Beta 'G') and the
// parameters ask for the tag list SCANTAG in rating order and the group
// SCANG.
bool sd_write_fundamentals(uint64_t seed, const SampleLists& lists, std::string& error, bool ranks = false);

// The group of the named tickers INACT, FUND and NOFILE.
constexpr const char* kSampleNamedGroup = "GNAM";

// Block 2 of every active stock of the list: the sample fields with values,
// rank -1, an effective date within 20 days before the data date, and on
// every third stock a split 10 days before the data date with factor 0.5.
// With `ranks` a Beta entry too.
bool sd_write_fund_blocks(uint64_t seed, const SampleLists& lists, std::string& error, bool ranks = false);
