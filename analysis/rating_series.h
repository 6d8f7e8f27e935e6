// The rating series of the Vantor stock rule set, built once per loaded
// ticker over its IndicatorWork.
#pragma once
#include <cstdint>

#include "market/indicators/indicator_series.h"

struct StockRatingSeries {
  // Full-length (series index 0 .. 345).
  float fast_avg[IND_SLOTS];  // factors 0.18, 0.0725 and 0.04 of the close
  float mid_avg[IND_SLOTS];
  float slow_avg[IND_SLOTS];
  int16_t price_trend_code[IND_SLOTS];
  float avg_ratio[IND_SLOTS];  // (fast / slow - 1) x 100
  float close_to_mid[IND_SLOTS];
  float high_to_mid[IND_SLOTS];
  float low_to_mid[IND_SLOTS];
  float obv_high[IND_SLOTS];  // 125-day channels
  float obv_low[IND_SLOTS];
  float price_high[IND_SLOTS];
  float price_low[IND_SLOTS];
  // Day-indexed (day k is series index k + 180).
  float volume_avg[IND_DAYS];
  float mfr[IND_DAYS];
  float stochastic[IND_DAYS];
  float obv_ratio[IND_DAYS];
  float mfi[IND_DAYS];
  float rsi[IND_DAYS];
};

// part 0 everything, 1 only the price-trend series, 2 everything but them.
// The third argument is not read.
void ind_build_rating_series(IndicatorWork& s, StockRatingSeries& r, int part, int end,
                             int unused, int start);
void ind_build_price_trend(const IndicatorWork& s, StockRatingSeries& r, int end);
void ind_rsi(int n, int end, int start, float* out, const float* series);
void ind_price_channel(const IndicatorWork& s, StockRatingSeries& r, int end);
void ind_obv_channel(const IndicatorWork& s, StockRatingSeries& r, int end);
// out[k] = accumulation at day k minus its value n days earlier, k < count.
void ind_accumulation_change(const IndicatorWork& s, int n, int count, float* out);
