// The data maintenance cases of a sample directory: the stock ABC with
// option base ABQ (option settings, the 33 bytes the programs do not
// transfer, three option records, DO_ABQ.DAT owned by ABC and ABCPCR.HST),
// the stocks MMM and ZZZ, the group GABC of ZZZ, ABC and MMM, positions of
// ABC and ABQAB in the first account, and two tag lists (CR LF), one with
// ABC and one without.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "tools/sampledata/sample_files.h"
#include "tools/sampledata/sample_lists.h"

constexpr const char* kMaintTicker = "ABC";
constexpr const char* kMaintBase = "ABQ";
constexpr const char* kMaintGroup = "GABC";
constexpr const char* kMaintListWith = "WATCH.LST";
constexpr const char* kMaintListWithout = "OTHERS.LST";
// ABC's list record bytes 94-126, as the portfolio program keeps them.
constexpr const char* kMaintCarried = "LEDGERWISE ABC 1995 SETTINGS ONLY";

// Symbols the cases use that random tickers must not take.
void sd_reserve_maint_names(std::set<std::string>& used);

// Writes ABC, MMM and ZZZ into the ticker directory and lists them.
bool sd_write_maint_tickers(DayNumber data_date, std::vector<ListedTicker>& listed,
                            std::string& error);

// The group GABC (its file is written with the other groups).
SampleGroup sd_maint_group();

// After the lists (and the position files when `portfolios`): ABC's list
// record and option files, DO_ABQ.DAT, ABCPCR.HST, the positions and the
// tag lists.
bool sd_write_maint_cases(const SampleLists& lists, bool portfolios, std::string& error);
