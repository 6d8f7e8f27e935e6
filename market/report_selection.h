// The report request: 27 Y/N flags, one per report, from REPORT.CTR in the
// report directory or from a batch command line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kReportFlags = 27;

// Positions of the flags.
constexpr int SEL_DAILY_STOCK_FIRST = 0;   // daily stock reports 1-9: 0-8
constexpr int SEL_DAILY_GROUP = 9;
constexpr int SEL_DAILY_SECTOR = 10;
constexpr int SEL_TRENDLINE_BREAKOUTS = 11;
constexpr int SEL_PORTFOLIO_FIRST = 12;    // 12, 13
constexpr int SEL_MUTUAL_FUND = 14;
constexpr int SEL_MARKET_LOG = 15;
constexpr int SEL_WEEKLY_STOCK_FIRST = 16;  // weekly stock reports 1-9: 16-24
constexpr int SEL_WEEKLY_GROUP = 25;
constexpr int SEL_WEEKLY_SECTOR = 26;

// The flags of a REPORT.CTR line (without its line end): a 20-character line
// of the older layout is spread onto the 27 positions, any other fills at most
// 27; every position that is not 'Y' is 'N', so the result is always 27 Y/N
// characters that can go on a command line.
std::string rpt_selection_from_line(std::string_view line);

// 1 when any weekly stock report (16-24), or any daily one (0-8) or the
// trendline breakouts (11), is requested. Reads only the characters present.
int16_t rpt_any_selected(int weekly, std::string_view flags);
