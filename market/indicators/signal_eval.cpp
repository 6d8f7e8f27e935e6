// Slopes, direction codes and the signal evaluators.
#include "market/indicators/signal_eval.h"

#include <cmath>

#include "market/indicators/indicator_series.h"

namespace {

// Fits least-squares lines to the recent days of a series and turns slope signs and sizes into
// small codes. Most evaluators compare a 5-day with a 10-day slope from regression_slope; the
// voting ones also add 3 or 1 to the caller's up or down counter, which they never reset.
// ind_direction_code uses no slopes and instead depends on the code the caller kept from the day
// before. The parameter sets and the 3-byte decoder are independent helpers.
template <typename T>
float regression_slope(int n, int b, const T* x) {
  if (n < 1 || b < 1) return 0.0f;
  int m = n;
  // With n = 5 and b = 7 this starts at x[3] and ends at x[7].
  int first = b - n + 1;
  if (b < n) {  // the short window stops before the index itself
    m = b;
    first = 0;
  }
  // A single point would make the denominator below zero: 1 x 1 - 1 x 1.
  if (m <= 1) return 0.0f;
  float sj = 0.0f, sjj = 0.0f, sx = 0.0f, sjx = 0.0f;
  for (int j = 1; j <= m; ++j) {
    float v = static_cast<float>(x[first + j - 1]);
    float fj = static_cast<float>(j);
    sj += fj;
    sjj += fj * fj;
    sx += v;
    sjx += fj * v;
  }
  float fm = static_cast<float>(m);
  // For 1, 2, 3, 4, 5 this is (5 x 55 - 15 x 15) / (5 x 55 - 15 x 15) = 1 per day.
  float slope = (fm * sjx - sj * sx) / (fm * sjj - sj * sj);
  return std::isfinite(slope) ? slope : 0.0f;
}

template <typename T>
int eval_vote_series(int a, int data_flag, const T* series, int& up, int& down) {
  if (data_flag == 0 || a < 0) return 0;
  float s5 = regression_slope(5, a, series);
  float s10 = regression_slope(10, a, series);
  T today = series[a];
  // Index 0 has no earlier day and counts as unchanged; its slopes are 0 too, so it ends as code 2
  // with one down vote.
  T before = a > 0 ? series[a - 1] : today;
  if (today > before) {
    // A move backed by the 5-day slope counts 3, one against it only 1. A rise with slopes 0.8 and
    // 0.5 gives code 1; with a 10-day slope of 1.1 it gives code 0.
    if (s5 > 0) {
      up += 3;
      return s10 <= s5 ? 1 : 0;
    }
    up += 1;
    return 3;
  }
  if (today < before) {
    if (s5 < 0) {
      down += 3;
      return s10 >= s5 ? 4 : 5;
    }
    down += 1;
    return 2;
  }
  if (s5 > 0) {
    up += 1;
    return 3;
  }
  down += 1;
  return 2;
}

}  // namespace

float ind_regression_slope(int n, int b, const float* x) { return regression_slope(n, b, x); }
float ind_regression_slope_int(int n, int b, const int16_t* x) {
  return regression_slope(n, b, x);
}

int ind_direction_code(int a, int b, int previous) {
  int code;
  // The first stage weighs the change b against the value a. For a = 10, b = -2 gives 2, -4 gives
  // 3 and -10 gives 4; for a = -5, b = 3 gives 6 and 5 gives 1.
  if (a < 0) {
    if (b < a) code = 4;
    else if (b < 0) code = 5;
    else if (static_cast<long>(b) < -static_cast<long>(a)) code = 6;
    else code = 1;
  } else {
    if (b > a) code = 1;
    else if (b > 0) code = 2;
    else if (-static_cast<long>(b) >= a) code = 4;
    else if (a * 0.3 > -static_cast<double>(b)) code = 2;
    else code = 3;
  }
  // The second stage adjusts the code to the previous one: a 2 after 4 or 5 becomes 6. Codes 1 and
  // 4 pass unchanged.
  switch (code) {
    case 2:
      if (previous == 4 || previous == 5) code = 6;
      else if (previous == 6) code = 1;
      break;
    case 3:
      if (previous == 4 || previous == 5) code = 5;
      else if (previous == 6) code = 4;
      break;
    case 5:
      if (previous >= 1 && previous <= 3) code = 4;
      break;
    case 6:
      if (previous == 1 || previous == 2) code = 2;
      else if (previous == 3) code = 1;
      break;
  }
  return code;
}

// The two slope signs choose the group: both up 0 or 1, only the 10-day up 2, only the 5-day up 3,
// both down 4 or 5. Slopes of -0.8 (5-day) and -0.3 (10-day) give 4.
int ind_eval_trend(int a, const float* series) {
  float s5 = ind_regression_slope(5, a, series);
  float s10 = ind_regression_slope(10, a, series);
  if (s10 >= 0 && s5 >= 0) return s10 <= s5 ? 1 : 0;
  if (s10 >= 0) return 2;
  if (s5 >= 0) return 3;
  return s10 >= s5 ? 4 : 5;
}

// Here the sign of the value itself takes the place of the 10-day slope's sign; that slope only
// ranks the steepness.
int ind_eval_slope(int a, const float* series) {
  if (a < 0) return 0;
  float s5 = ind_regression_slope(5, a, series);
  float s10 = ind_regression_slope(10, a, series);
  bool value_up = series[a] >= 0;
  if (value_up && s5 >= 0) return s5 >= s10 ? 1 : 0;
  if (value_up) return 2;
  if (s5 >= 0) return 3;
  return s5 <= s10 ? 4 : 5;
}

// A slope of at least one unit a day counts as strong (1 up, 4 down).
constexpr float SLOPE_SPLIT = 1.0f;

int ind_eval_slope_n(int a, int n, const float* series, float low_bound, float high_bound) {
  if (a < 0) return 0;
  float s = ind_regression_slope(n, a, series);
  int code;
  if (s >= 0) code = s >= SLOPE_SPLIT ? 1 : 0;
  else code = s <= -SLOPE_SPLIT ? 4 : 5;
  float v = series[a];
  // A value on or outside the bounds, or NaN, overrides the slope grade: slope 1.5 gives 1 inside
  // the bounds but 3 outside.
  if (!(v > low_bound && v < high_bound)) code = s >= 0 ? 3 : 2;
  return code;
}

// out_state is left unwritten when the index is negative.
int ind_eval_crossing(int a, int& out_state, const float* series, const float* signal) {
  if (a < 0) return 0;
  float s5 = ind_regression_slope(5, a, series);
  float s10 = ind_regression_slope(10, a, series);
  out_state = series[a] >= signal[a] ? 1 : 0;
  if (out_state) {
    if (s5 >= 0) return s5 >= s10 ? 1 : 0;
    return 2;
  }
  if (s5 >= 0) return 3;
  return s5 > s10 ? 5 : 4;
}

int ind_eval_fixed_pair(const IndicatorWork& s, int a) {
  // Index 0 is refused because x[a - 1] is read below.
  if (a < 1 || a >= IND_SLOTS) return 0;
  const float* x = s.double_avg;
  float s5 = ind_regression_slope(5, a, x);
  float s10 = ind_regression_slope(10, a, x);
  if (x[a] > s.double_avg_avg[a]) {
    if (x[a] < x[a - 1]) return 2;
    return (0 < s5 && s5 < s10) ? 0 : 1;
  }
  if (x[a] > x[a - 1]) return 3;
  return (s10 < s5 && s5 < 0) ? 5 : 4;
}

int ind_eval_float_series(int a, int data_flag, const float* series, int& up, int& down) {
  return eval_vote_series(a, data_flag, series, up, down);
}

int ind_eval_int_series(int a, int data_flag, const int16_t* series, int& up, int& down) {
  return eval_vote_series(a, data_flag, series, up, down);
}

int ind_eval_int_pair(int a, const int16_t* p, const int16_t* q, const int16_t* r, int& up,
                      int& down) {
  if (a < 0) return 0;
  int d = p[a] - q[a];
  // A gap of exactly 10 either way is not enough and leaves the decision to the slope of r.
  if (d > 10) {
    up += 3;
    return 1;
  }
  if (d < -10) {
    down += 3;
    return 4;
  }
  if (ind_regression_slope_int(5, a, r) >= 0) {
    up += 1;
    return 0;
  }
  down += 1;
  return 5;
}

int ind_param_set(int mode, float out_values[5]) {
  static const float sets[4][5] = {
      {18, 45, 8.5f, 13.6f, 1}, {10, 25, 8, 8, 0}, {18, 45, 8, 14, 2}, {24, 60, 8, 20, 2}};
  if (mode < 0) return -1;
  // Mode 4 gives -1, the same result as a negative mode; neither writes out_values.
  if (mode > 3) return 3 - mode;
  for (int i = 0; i < 5; ++i) out_values[i] = sets[mode][i];
  return static_cast<int>(sets[mode][4]);
}

// Needs three readable bytes at the offset. Bytes 0x10, 0x27, 0x00 form 10000 and decode to 100.
float ind_decode_value24(const uint8_t* buffer, int offset) {
  uint32_t v = buffer[offset] | (buffer[offset + 1] << 8) | (buffer[offset + 2] << 16);
  return static_cast<float>(v * 0.01);
}
