// The Market Log viewer: the general page, the sector rotation pages of 18
// lines, and the keys that page, print and regenerate.
#pragma once
#include <cstdint>
#include <vector>

#include "programs/marketlog/market_log_file.h"

constexpr int kSectorPageLines = 18;

// Notices a viewer run shows once.
struct ViewerNotices {
  bool no_sectors_shown = false;     // help 48
  bool no_report_data_shown = false;  // help 49
};

// 1 when the user left (ESC, or after printing); 0 with `regenerate` set
// when G asked for a new log.
int16_t mlog_viewer(int16_t& regenerate, const MarketLogHeader& header,
                    const std::vector<MarketLogSectorLine>& lines);

void mlog_draw_general_page(const MarketLogHeader& header);
// The sector page `page` (from 1) with the lines from `start`: the number of
// lines drawn. Help 49 follows the first page showing a line without texts.
int mlog_draw_sector_page(ViewerNotices& notices, int page, const MarketLogHeader& header,
                          const std::vector<MarketLogSectorLine>& lines, int start);
