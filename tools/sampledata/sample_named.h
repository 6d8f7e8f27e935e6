// The named test tickers of a sample directory and the relative-strength
// symbols of group members.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/day_numbers.h"
#include "tools/sampledata/sample_lists.h"

// Writes LIN, ST7, ST8, INACT, FUND, UPX, DNX, JUMP and TRL into the ticker
// directory and lists them with NOFILE, which gets no file. Weekly puts ST7
// and ST8 13 and 14 days before the report date, else 7 and 8 days before
// the data date. false and the reason when a file cannot be written.
bool sd_write_named_tickers(DayNumber data_date, bool weekly, std::vector<ListedTicker>& listed,
                            std::string& error);

// The named funds, from the first day of the span to the data date unless
// told: ALT (10.00 in the newest week, 12.50 and 10.00 in turn before), FA
// and FB (FB's closes twice FA's, each the other's comparison symbol),
// FNONE (a comparison symbol without a file), FFLAT (1.00 throughout),
// FYOUNG (from 1 March of the data date's year), FGAP (no data on the last
// trading day of the year before), FSTALE (last day 14 weekdays back) and
// FINACT (inactive).
bool sd_write_named_funds(DayNumber first_day, DayNumber data_date,
                          std::vector<ListedTicker>& listed, std::string& error);

// Sets the stock file's relative-strength symbols (8 bytes each at 80, 88).
bool sd_set_rs_symbols(const std::string& ticker, const std::string& first,
                       const std::string& second);

// The stock report cases: BRK01-BRK20 (every other one of code SP) break
// their trendline on the data date (and signal there), XUP and XDN cross
// their averages up and down, STEADY rises without crossing its average.
// false and the reason when a file cannot be written.
bool sd_write_stock_report_cases(DayNumber data_date, std::vector<ListedTicker>& listed,
                                 std::string& error);
void sd_reserve_stock_report_cases(std::set<std::string>& used);
