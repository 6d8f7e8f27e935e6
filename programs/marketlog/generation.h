// The Market Log's generation: the header of the data day, the sector
// rotation lines of the master sector, and MARKET.LOG written from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/day_numbers.h"
#include "market/indicators/indicator_periods.h"
#include "programs/marketlog/market_log_file.h"

// Generates into the header and the line list (both started afresh) and
// writes MARKET.LOG: 0 or the write's error; 1 when ESC stopped it (nothing
// written); the market history load's failure or the master sector's open
// result after writing a file without lines.
int16_t mlog_generate(DayNumber today, MarketLogHeader& header,
                      std::vector<MarketLogSectorLine>& lines);

// Appends the symbol's line with its codes when its group file opens with
// status 'A': true when added. `ticker` holds the periods of set 2.
bool mlog_add_sector_line(DayNumber data_day, const std::string& symbol,
                          const IndicatorPeriods& ticker, std::vector<MarketLogSectorLine>& lines);
