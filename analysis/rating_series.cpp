// Builds the stock rating series: the fixed-factor price trend, the RSI and
// the 125-day price and OBV channels, with the library's volume series.
#include "analysis/rating_series.h"

#include <algorithm>
#include <cstring>

#include "market/indicators/indicator_math.h"
#include "market/indicators/signal_eval.h"

// Derives the series the stock rules read from a loaded history: smoothed closes with a trend
// code, an RSI, and highs and lows over a sliding window. ind_build_rating_series is the entry
// point and runs the steps chosen by its part argument. Outputs are zeroed before they are filled,
// so slots a step passes over read 0. Days before the output window still feed the running
// averages, which have settled somewhat by the first day kept.
void ind_build_price_trend(const IndicatorWork& s, StockRatingSeries& r, int end) {
  std::memset(r.fast_avg, 0, sizeof r.fast_avg);
  std::memset(r.mid_avg, 0, sizeof r.mid_avg);
  std::memset(r.slow_avg, 0, sizeof r.slow_avg);
  std::memset(r.price_trend_code, 0, sizeof r.price_trend_code);
  std::memset(r.avg_ratio, 0, sizeof r.avg_ratio);
  std::memset(r.close_to_mid, 0, sizeof r.close_to_mid);
  std::memset(r.high_to_mid, 0, sizeof r.high_to_mid);
  std::memset(r.low_to_mid, 0, sizeof r.low_to_mid);
  end = ind_clamp_end(end);
  const float* cl = s.close;
  // The search begins at slot 1, so a close in slot 0 does not seed the averages.
  int first = 1;
  while (first < end && !(cl[first] > 0)) ++first;
  // Days before the first close stand at the next day's close, code 1.
  for (int i = IND_FIRST_OUT; i < first && i < end; ++i) {
    // With the first close at 183, day 182 takes that close, while 180 and 181 take the missing
    // closes after them. The bound keeps the look-ahead inside the array.
    float next = i + 1 < IND_SLOTS ? cl[i + 1] : 0.0f;
    r.fast_avg[i] = r.mid_avg[i] = r.slow_avg[i] = next;
    r.price_trend_code[i] = 1;
  }
  if (first >= end) return;
  FixedAverages avg(cl[first]);
  float previous_mid = avg.mid;
  int previous_t = 0, previous_code = 1;
  for (int i = first; i < end; ++i) {
    float c = cl[i];
    // A day without a close leaves the averages and the previous trend state untouched, so the
    // next change is measured against the last real day.
    if (!(c > 0)) continue;
    avg.add(c);
    const float mid = avg.mid;
    int t = avg.mid_change(previous_mid);
    // The code depends on the change of the middle average, on how that change differs from the
    // day before, and on the previous code. Subtracting as double avoids integer overflow.
    int code = ind_direction_code(t, ind_cut_int(static_cast<double>(t) - previous_t),
                                  previous_code);
    previous_t = t;
    previous_code = code;
    previous_mid = mid;
    if (i < IND_FIRST_OUT) continue;
    r.fast_avg[i] = avg.fast;
    r.mid_avg[i] = mid;
    r.slow_avg[i] = avg.slow;
    r.price_trend_code[i] = static_cast<int16_t>(code);
    r.avg_ratio[i] = avg.ratio();
    r.close_to_mid[i] = ind_finite(c / mid * 100.0f);
    r.high_to_mid[i] = ind_finite(s.high[i] / mid * 100.0f);
    r.low_to_mid[i] = ind_finite(s.low[i] / mid * 100.0f);
  }
}

// Smooths gains and losses separately: a rise updates only the gain average, a fall or a flat day
// only the loss average. The 79 steps before series index 180 are warm-up without output.
void ind_rsi(int n, int end, int /*start*/, float* out, const float* x) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  float k = ind_ema_factor(n), up = 0.0f, down = 0.0f;
  for (int i = 101; i < end; ++i) {
    float d = x[i] - x[i - 1];
    if (d <= 0) down = ind_finite(down * (1.0f - k) + (-d) * k);
    else up = ind_finite(up * (1.0f - k) + d * k);
    if (i < IND_FIRST_OUT) continue;
    float ratio = down == 0 ? 0.0f : up / down;
    // Averages of 3 for gains and 1 for losses give a ratio of 3 and a result of 100 - 100 / 4 =
    // 75.
    out[i - IND_FIRST_OUT] = ind_finite(100.0f - 100.0f / (ratio + 1.0f));
  }
}

namespace {

void channel(const float* hi_in, const float* lo_in, float* hi_out, float* lo_out, int end) {
  std::memset(hi_out, 0, IND_SLOTS * sizeof(float));
  std::memset(lo_out, 0, IND_SLOTS * sizeof(float));
  end = ind_clamp_end(end);
  // The window holds the current day and up to 124 before it. At slot 55 it spans 56 values, and
  // from slot 124 on the full 125.
  for (int i = 55; i < end; ++i) {
    int from = std::max(i - 124, 0);
    hi_out[i] = *std::max_element(hi_in + from, hi_in + i + 1);
    lo_out[i] = *std::min_element(lo_in + from, lo_in + i + 1);
  }
}

}  // namespace

void ind_price_channel(const IndicatorWork& s, StockRatingSeries& r, int end) {
  channel(s.high, s.low, r.price_high, r.price_low, end);
}

void ind_obv_channel(const IndicatorWork& s, StockRatingSeries& r, int end) {
  channel(s.obv, s.obv, r.obv_high, r.obv_low, end);
}

// Days whose earlier partner would lie before the series get 0. With n = 200, day 20 is the first
// to have one, at series index 0; a negative n gives 0 throughout.
void ind_accumulation_change(const IndicatorWork& s, int n, int count, float* out) {
  count = std::clamp(count, 0, IND_DAYS);
  for (int k = 0; k < count; ++k) {
    int i = k + IND_FIRST_OUT;
    out[k] = (n >= 0 && i - n >= 0 && i - n < IND_SLOTS)
                 ? ind_finite(s.accumulation[i] - s.accumulation[i - n])
                 : 0.0f;
  }
}

void ind_build_rating_series(IndicatorWork& s, StockRatingSeries& r, int part, int end,
                             int /*unused*/, int start) {
  if (part == 0 || part == 1) ind_build_price_trend(s, r, end);
  if (part == 1) return;
  ind_volume_ema(s, 2, 20, end, start, r.volume_avg);
  ind_money_flow_ratio(s, 21, end, r.mfr, s.high, s.low, s.close);
  ind_high_low_window(21, end, r.stochastic, s.high, s.low, s.close);
  ind_obv_ratio(s, 21, end, r.obv_ratio, s.close, s.volume);
  // Reads s.obv, which must be filled by the time this runs.
  ind_obv_channel(s, r, end);
  ind_price_channel(s, r, end);
  ind_money_flow_index(s, 10, end, r.mfi, s.high, s.low, s.close);
  ind_rsi(7, end, start, r.rsi, s.close);
  ind_dmi_trend_code(s, end, start, s.high, s.low, s.close);
}
