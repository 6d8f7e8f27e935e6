// Close series of one ticker or the relative-strength market index, the
// relative strength against that index, and the trendline breakout test
// over a loaded history.
#pragma once
#include <cstdint>
#include <string_view>

#include "market/indicators/indicator_series.h"

// Fills out[0 .. count - 1] (count at most 346) with the closes ending at the
// data date, oldest first: weekly one close a week (the week's last with
// data), 0.0 for the weekdays (weeks) before the file's first day; closes
// not above 0 take no slot. With the market-index flag the ticker is the
// symbol of MARKET.IDX, falling back to "SPX". 0; -1 open failed; -2 the
// data date lies before the first day; -3 no day range; or a read error.
// On any error every slot is 0.0.
int16_t px_load_close_series(int count, int weekly, int market_index, std::string_view ticker,
                             float* out);

// Day-indexed (out[k] for series index k + 180): 100 up to and at the first
// index from `start` where both the value and the index close are above 0,
// which sets base = value / index close; after it 100 x (value / index) /
// base on days whose index close is above 0, else 100.
void ind_relative_strength_base100(int end, const float* values, const float* index_closes,
                                   float* out, int start);

// 1 when the close of the loaded history crossed one of the symbol's
// trendlines within the last `steps` day steps, else 0 (also when the lines
// cannot be read). Kind PX_GROUP reads the group file only, PX_STOCK the
// stock file first. A step is tested only when both its days lie on or
// after the line's earlier day.
int16_t trl_breakout_within(const IndicatorWork& s, std::string_view symbol, int steps, int kind);
