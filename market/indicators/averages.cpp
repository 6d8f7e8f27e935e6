// Price averages: MACD, the simple and double averages, slopes and the
// stochastic position.
#include <algorithm>
#include <cstring>

#include "market/indicators/indicator_math.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/signal_eval.h"

// Derives averages and a price position from a series, each in one pass from old to new days. The
// functions that take an out array of IND_DAYS values clear it first and return on a period below
// 1, so a refused period leaves zeros. They work on indices 0 to 345 but store index i at i -
// IND_FIRST_OUT; the double average and the slopes keep the full index. Running sums and averages
// carry over from day to day, so days cannot be skipped or reordered.
void ind_macd(int fast_n, int slow_n, int signal_n, int end, int start, const float* series,
              float* out_line, float* out_signal, float* out_histogram) {
  std::memset(out_line, 0, IND_DAYS * sizeof(float));
  std::memset(out_signal, 0, IND_DAYS * sizeof(float));
  std::memset(out_histogram, 0, IND_DAYS * sizeof(float));
  if (fast_n < 1 || slow_n < 1 || signal_n < 1) return;
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  float kf = ind_ema_factor(fast_n), ks = ind_ema_factor(slow_n), kg = ind_ema_factor(signal_n);
  // Both averages start at the value before start, so the line begins at 0; the clamp to 1 keeps
  // this index valid.
  float fast = series[start - 1], slow = series[start - 1], signal = 0.0f;
  for (int i = start; i < end; ++i) {
    fast = ind_ema_step(fast, series[i], kf);
    slow = ind_ema_step(slow, series[i], ks);
    float line = fast - slow;
    signal = ind_ema_step(signal, line, kg);
    if (i >= IND_FIRST_OUT) {
      out_line[i - IND_FIRST_OUT] = ind_finite(line);
      out_signal[i - IND_FIRST_OUT] = ind_finite(signal);
      out_histogram[i - IND_FIRST_OUT] = ind_finite(line - signal);
    }
  }
}

void ind_moving_average(int n, int end, const float* series, int start, float* out) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  // Summing starts n days early so that the window is full at start: with start 200 and n 3, days
  // 197 to 199 are summed, then day 200 enters and 197 leaves.
  int i = std::max(start - n, 0);
  while (i < end && !(series[i] > 0)) ++i;  // leading days without data
  float sum = 0.0f;
  int count = 0;
  for (int first = i; i < end; ++i) {
    sum += series[i];
    // Until n values are in, the divisor grows with the count; a later day without data still
    // counts, as a 0.
    if (count < n) ++count;
    else if (i - n >= first) sum -= series[i - n];
    if (i >= start && i >= IND_FIRST_OUT)
      out[i - IND_FIRST_OUT] = series[i] > 0 ? ind_finite(sum / static_cast<float>(count)) : 0.0f;
  }
}

namespace {

// Average of the n values ending at i, from index `from` on (fewer at the
// front of the series).
void trailing_average(int n, int from, int end, const float* x, float* out) {
  float sum = 0.0f;
  // The sum is primed with the n values before from, because the loop drops x[i - n] from its
  // first step on.
  int lo = std::max(from - n, 0);
  for (int j = lo; j < from; ++j) sum += x[j];
  for (int i = from; i < end; ++i) {
    sum += x[i];
    if (i - n >= 0) sum -= x[i - n];
    // Near the front fewer values exist: n = 20 at i = 10 divides by 11.
    int count = std::min(n, i + 1);
    out[i] = ind_finite(sum / static_cast<float>(count));
  }
}

}  // namespace

void ind_double_average(IndicatorWork& s, int n, int end, const float* series) {
  std::memset(s.double_avg, 0, sizeof s.double_avg);
  std::memset(s.double_avg_avg, 0, sizeof s.double_avg_avg);
  std::memset(s.double_avg_diff, 0, sizeof s.double_avg_diff);
  if (n < 1) return;
  end = ind_clamp_end(end);
  // The second average reads the first one's output, so this order is required.
  trailing_average(n, 10, end, series, s.double_avg);
  trailing_average(n, 20, end, s.double_avg, s.double_avg_avg);
  for (int i = 10; i < end; ++i) s.double_avg_diff[i] = s.double_avg[i] - s.double_avg_avg[i];
}

void ind_slope_series(int n, int end, const float* series, float* out) {
  for (int i = 0; i < end; ++i) out[i] = ind_regression_slope(n, i, series);
}

void ind_high_low_window(int n, int end, float* out, const float* high, const float* low,
                         const float* close) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  for (int i = IND_FIRST_OUT; i < end; ++i) {
    float highest = high[i], lowest = low[i];
    // The window is cut at index 0 when n reaches past the front of the series.
    for (int j = std::max(i - n + 1, 0); j < i; ++j) {
      highest = std::max(highest, high[j]);
      lowest = std::min(lowest, low[j]);
    }
    float c = close[i];
    // A low of 10, a high of 20 and a close of 15 give 50; a flat window gives 0 instead of
    // dividing by zero.
    out[i - IND_FIRST_OUT] =
        (highest > lowest && c > lowest) ? ind_finite((c - lowest) / (highest - lowest) * 100.0f)
                                         : 0.0f;
  }
}
