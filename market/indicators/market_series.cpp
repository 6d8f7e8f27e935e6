// Market series: breadth differences and oscillators, relative strength,
// the index preparation and the Market Log's fixed-period computation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "market/indicators/indicator_math.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/signal_eval.h"

namespace {

// Derives the market's breadth, volume, relative-strength and index series inside a shared
// IndicatorWork. ind_compute_market runs the fixed sequence: ind_prepare_market_index first fills
// s.open to s.close and the mid-average series, and the later steps read those arrays, so it has
// to stay in front. The moving averages run through earlier days as warm-up and store from day
// IND_FIRST_OUT on. Outputs passed as `out` are shifted so that this day is slot 0, while arrays
// such as ad_line and mid_avg keep the full day index.
float count_difference(const IndicatorWork& s, int a, int b, int i) {
  return static_cast<float>(s.counts[a][i] - s.counts[b][i]);
}

// The output is cleared before the period test, so a period below 1 leaves a zero series, not old
// data.
void diff_ema(const IndicatorWork& s, int a, int b, int n, int end, int start, float* out) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  float k = ind_ema_factor(n);
  // Seeding with the day before `start` begins the average at a real difference instead of zero;
  // it relies on the clamped start being at least 1.
  float avg = count_difference(s, a, b, start - 1);
  for (int i = start; i < end; ++i) {
    avg = ind_ema_step(avg, count_difference(s, a, b, i), k);
    if (i >= IND_FIRST_OUT) out[i - IND_FIRST_OUT] = avg;
  }
}

}  // namespace

void ind_diff_ema_a(const IndicatorWork& s, int n, int end, int start, float* out) {
  diff_ema(s, 0, 1, n, end, start, out);
}

void ind_diff_ema_b(const IndicatorWork& s, int n, int end, int start, float* out) {
  diff_ema(s, 4, 5, n, end, start, out);
}

// Unlike the averages, the sum runs from day 0 with no start parameter, so the first stored value
// already holds the earlier days: differences 5, -2 and 4 give 7 on the third day. It adds
// integers and converts only when storing, so no rounding builds up.
void ind_diff_cumulative(IndicatorWork& s, int end) {
  std::memset(s.ad_line, 0, sizeof s.ad_line);
  end = ind_clamp_end(end);
  long sum = 0;
  for (int i = 0; i < end; ++i) {
    sum += s.counts[0][i] - s.counts[1][i];
    if (i >= IND_FIRST_OUT) s.ad_line[i] = static_cast<float>(sum);
  }
}

// Both averages start at zero on day 0, and out_sum also counts the unstored days. Equal periods
// give zeros throughout.
void ind_ema_oscillator(const IndicatorWork& s, int fast_n, int slow_n, int end,
                        float* out_oscillator, float* out_sum) {
  std::memset(out_oscillator, 0, IND_DAYS * sizeof(float));
  std::memset(out_sum, 0, IND_DAYS * sizeof(float));
  if (fast_n < 1 || slow_n < 1) return;
  end = ind_clamp_end(end);
  float kf = ind_ema_factor(fast_n), ks = ind_ema_factor(slow_n);
  float fast = 0.0f, slow = 0.0f, sum = 0.0f;
  for (int i = 0; i < end; ++i) {
    float d = count_difference(s, 0, 1, i);
    fast = ind_ema_step(fast, d, kf);
    slow = ind_ema_step(slow, d, ks);
    float osc = fast - slow;
    sum += osc;
    if (i >= IND_FIRST_OUT) {
      out_oscillator[i - IND_FIRST_OUT] = osc;
      out_sum[i - IND_FIRST_OUT] = sum;
    }
  }
}

void ind_volume_diff_oscillator(const IndicatorWork& s, int fast_n, int slow_n, int end,
                                int start, float* out) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (fast_n < 1 || slow_n < 1) return;
  end = ind_clamp_end(end);
  start = std::max(start, 0);
  // Must come before m(start) is read for the seeds, since an empty range may have no such day.
  if (start >= end) return;
  auto m = [&](int i) {
    return static_cast<float>(s.volume1[i]) * 0.001f -
           static_cast<float>(s.volume2[i]) * 0.001f;
  };
  float kf = ind_ema_factor(fast_n), ks = ind_ema_factor(slow_n);
  // Both averages start from the same value, so the oscillator does not open with an artificial
  // gap.
  float fast = m(start), slow = m(start);
  for (int i = start; i < end; ++i) {
    fast = ind_ema_step(fast, m(i), kf);
    slow = ind_ema_step(slow, m(i), ks);
    if (i >= IND_FIRST_OUT) out[i - IND_FIRST_OUT] = fast - slow;
  }
}

// Each ratio to the index is scaled so that the first day with both closes positive is 100. With
// 50 against 100 the base is 0.5, and a later 66 against 110 is 0.6, which gives 120.
void ind_relative_strength(IndicatorWork& s, int end) {
  end = ind_clamp_end(end);
  const float* index = s.index_close[0];
  for (int which = 0; which < 2; ++which) {
    const float* series = s.index_close[which + 1];
    float* out = s.relative_strength[which];
    // Days before the base day, and later days without a positive index close, keep this neutral
    // 100.
    std::fill(out, out + IND_SLOTS, 100.0f);
    int first = 0;
    while (first < end && !(index[first] > 0 && series[first] > 0)) ++first;
    float base = first < end ? series[first] / index[first] : 1.0f;
    if (!std::isfinite(base) || base == 0) base = 1.0f;
    for (int i = first; i < end; ++i)
      if (index[i] > 0) out[i] = ind_finite(100.0f * (series[i] / index[i]) / base);
  }
}

void ind_prepare_market_index(IndicatorWork& s, int flag, int end, const float* open,
                              const float* high, const float* low, const float* close,
                              float last_avgs[3]) {
  // The caller may pass the work area's own arrays; memcpy onto itself is undefined, so an
  // identical pointer skips the copy.
  if (open != s.open) std::memcpy(s.open, open, sizeof s.open);
  if (high != s.high) std::memcpy(s.high, high, sizeof s.high);
  if (low != s.low) std::memcpy(s.low, low, sizeof s.low);
  if (close != s.close) std::memcpy(s.close, close, sizeof s.close);
  std::memset(s.close_to_mid, 0, sizeof s.close_to_mid);
  std::memset(s.high_to_mid, 0, sizeof s.high_to_mid);
  std::memset(s.low_to_mid, 0, sizeof s.low_to_mid);
  std::memset(s.mid_avg, 0, sizeof s.mid_avg);
  std::memset(s.avg_ratio, 0, sizeof s.avg_ratio);
  std::memset(s.price_trend_code, 0, sizeof s.price_trend_code);
  last_avgs[0] = last_avgs[1] = last_avgs[2] = 0.0f;
  end = ind_clamp_end(end);
  int first = 0;
  while (first < end && !(s.close[first] > 0)) ++first;
  if (first >= end) return;
  FixedAverages avg(s.close[first]);
  float previous_mid = avg.mid;
  int previous_t = 0, smoothed = 0, previous_code = 1;
  for (int i = first; i < end; ++i) {
    float c = s.close[i];
    // A day without a positive close leaves its outputs at zero, and the averages and previous
    // values carry over to the next usable day.
    if (!(c > 0)) continue;
    avg.add(c);
    const float mid = avg.mid;
    if (i >= IND_FIRST_OUT) {
      s.mid_avg[i] = mid;
      s.close_to_mid[i] = ind_finite(c / mid * 100.0f);
      s.high_to_mid[i] = ind_finite(s.high[i] / mid * 100.0f);
      s.low_to_mid[i] = ind_finite(s.low[i] / mid * 100.0f);
    }
    if (flag) {
      int t = avg.mid_change(previous_mid);
      // Nine tenths of the old value plus a tenth of the change in t, scaled by 10000 / mid. With
      // smoothed 10, t up by 3 and mid 1000 this is 9 + 3 = 12.
      smoothed = ind_cut_int(static_cast<float>(smoothed) * 0.9f +
                             0.1f * 10000.0f * static_cast<float>(t - previous_t) / mid);
      int code = ind_direction_code(t, smoothed, previous_code);
      if (i >= IND_FIRST_OUT) s.avg_ratio[i] = avg.ratio();
      // Slot IND_FIRST_OUT stays 0, but codes are still computed on the warm-up days because each
      // depends on the one before.
      if (i > IND_FIRST_OUT) s.price_trend_code[i] = static_cast<int16_t>(code);
      previous_t = t;
      previous_code = code;
    }
    previous_mid = mid;
  }
  last_avgs[0] = avg.fast;
  last_avgs[1] = avg.slow;
  last_avgs[2] = avg.mid;
}

void ind_compute_market(IndicatorWork& s, int end, int start) {
  float last[3];
  // Flag 1 is needed here: without it avg_ratio and price_trend_code stay zero, and the timing
  // rules read both.
  ind_prepare_market_index(s, 1, end, s.index_open[0], s.index_high[0], s.index_low[0],
                           s.index_close[0], last);
  ind_diff_ema_a(s, 27, end, start, s.diff_avg);
  ind_volume_diff_oscillator(s, 19, 99, end, start, s.volume_osc);
  ind_ema_oscillator(s, 19, 39, end, s.ema_osc, s.ema_osc_sum);
  ind_volume_ema(s, 1, 27, end, start, s.volume_avg);
  ind_money_flow_ratio(s, 21, end, s.mfr, s.high, s.low, s.close);
  // The three slope series read s.mfr, so they must follow ind_money_flow_ratio.
  ind_slope_series(3, IND_DAYS, s.mfr, s.mfr_slope3);
  ind_slope_series(5, IND_DAYS, s.mfr, s.mfr_slope5);
  ind_slope_series(10, IND_DAYS, s.mfr, s.mfr_slope10);
  ind_high_low_window(21, end, s.stochastic, s.high, s.low, s.close);
  ind_obv_ratio(s, 21, end, s.obv_ratio, s.close, s.volume);
  ind_money_flow_index(s, 6, end, s.mfi, s.high, s.low, s.close);
  ind_dmi_trend_code(s, end, start, s.high, s.low, s.close);
  ind_diff_ema_b(s, 39, end, start, s.diff_avg2);
}
