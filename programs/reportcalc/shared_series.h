// The relative strength, close-series load, trendline breakout and group
// rating that the stock computation shares with the group calculation.
#pragma once
#include <cstdint>
#include <string_view>

#include "market/indicators/indicator_series.h"

// The relative-strength market index (MARKET.IDX, else "SPX") closes, or a
// ticker's: 0, -1 no file, -2 data date before the first day, -3 no range.
int16_t calc_load_market_closes(int weekly, float* out);
// Day-indexed relative strength (base 100) of values against the index.
void calc_relative_strength(const float* values, const float* index_close, float* out);
// 1 when the close crossed one of the ticker's trendlines within n steps.
int16_t calc_breakout_within(const IndicatorWork& w, std::string_view ticker, int steps);

// The series the six group rules read.
struct GroupRatingInputs {
  const float* macd_line;       // day-indexed
  const float* macd_histogram;  // day-indexed
  const float* money_flow;      // day-indexed
  const float* obv_ratio;       // day-indexed
  const float* di_difference;   // full
  const float* adx;             // full
  const float* volume_rise;     // full
  const float* volume_rise_avg; // full
};
void calc_rate_group_day(const GroupRatingInputs& in, int day, float& up, float& neutral,
                         float& down);
