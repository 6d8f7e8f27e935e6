// The Market Log printed: one filled form, or blank forms in up to 99
// copies with underscores where the values would be, each followed by the
// sector rotation table.
#pragma once
#include <cstdint>
#include <vector>

#include "programs/marketlog/market_log_file.h"

// Lines of the first printed sector page, and of each later one.
constexpr int kFirstPrintedSectorLines = 21;
constexpr int kPrintedSectorLines = 48;

// 0 when printed (also 0 blank copies), 1 when the printer was given up at
// the ready check or ESC stopped the printing.
int16_t mlog_print(int blank, const MarketLogHeader& header,
                   const std::vector<MarketLogSectorLine>& lines);

// One form (filled or blank) through the print line: 0, or 1 when ESC
// stopped it between its blocks (the page ejected).
int mlog_print_form(int blank, const MarketLogHeader& header,
                    const std::vector<MarketLogSectorLine>& lines);

// One printed sector page from line `next` (moved on past the lines
// printed), then the page's form feed and the next page number when lines
// remain, or the totals after the last line.
void mlog_print_sector_page(int blank, int& page, const MarketLogHeader& header,
                            const std::vector<MarketLogSectorLine>& lines, int& next);
