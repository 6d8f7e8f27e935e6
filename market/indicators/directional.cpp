// True range, Wilder's directional movement and the DMI trend code.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "market/indicators/indicator_math.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/signal_eval.h"

// Measures how strongly and in which direction prices move. Each day's range and its up and down
// movement go into smoothed totals, whose ratios give DI+ and DI-; their relative distance is
// smoothed again into an ADX. ind_directional_movement does this with a period n,
// ind_dmi_trend_code with fixed factors and a final code from 1 to 5. Both need ascending days,
// since every total builds on the day before.
float ind_true_range(float high, float low, float previous_close) {
  return std::max(high, previous_close) - std::min(low, previous_close);
}

namespace {

struct Movement {
  float tr, plus, minus;
};

// Reads day r - 1, so r must be at least 1; ind_clamp_start sees to that in both callers.
Movement movement(const float* high, const float* low, const float* close, int r) {
  Movement m;
  m.tr = ind_true_range(high[r], low[r], close[r - 1]);
  m.plus = std::max(high[r] - high[r - 1], 0.0f);
  m.minus = std::max(low[r - 1] - low[r], 0.0f);
  return m;
}

// Only the larger movement counts; on equality the minus side is kept.
void keep_larger(Movement& m) {
  if (m.plus <= m.minus) m.plus = 0.0f;
  else m.minus = 0.0f;
}

float percent_of(float part, float whole) {
  // A range total of 0, as on days without data, gives 0 rather than a division by zero.
  return whole == 0 ? 0.0f : ind_finite(part / whole * 100.0f);
}

float dx_of(float di_plus, float di_minus) {
  float sum = di_plus + di_minus;
  return sum == 0 ? 0.0f : ind_finite(std::fabs(di_plus - di_minus) / sum * 100.0f);
}

}  // namespace

void ind_directional_movement(IndicatorWork& s, int n, int adx_flag, int end, int start,
                              const float* high, const float* low, const float* close) {
  // The flag selects the output set, and just that set is cleared; a caller wanting both calls
  // twice, and neither call erases the other's result.
  if (adx_flag == 0) {
    std::memset(s.di_difference, 0, sizeof s.di_difference);
  } else {
    std::memset(s.adx, 0, sizeof s.adx);
    std::memset(s.adxr, 0, sizeof s.adxr);
  }
  if (n < 1) return;
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  const float fn = static_cast<float>(n);
  float tr_sum = 0.0f, plus_sum = 0.0f, minus_sum = 0.0f, dx_sum = 0.0f;
  // Kept at full length because s.adx is stored only from index 180, while the ADXR at 180 needs
  // the value n days earlier.
  float adx[IND_SLOTS] = {};
  for (int r = start; r < end; ++r) {
    Movement m = movement(high, low, close, r);
    // The days before index n only build up the starting totals.
    if (r < n) {
      tr_sum += m.tr;
      if (m.minus > m.plus) minus_sum += m.minus;
      else if (m.plus > m.minus) plus_sum += m.plus;
      continue;
    }
    keep_larger(m);
    // Each day drops 1/n of the total and adds the new value: n = 14, total 28 and a new 3 give 28
    // - 2 + 3 = 29.
    tr_sum = ind_finite(tr_sum - tr_sum / fn + m.tr);
    minus_sum = ind_finite(minus_sum - minus_sum / fn + m.minus);
    plus_sum = ind_finite(plus_sum - plus_sum / fn + m.plus);
    float di_plus = percent_of(plus_sum, tr_sum);
    float di_minus = percent_of(minus_sum, tr_sum);
    if (adx_flag == 0) {
      if (r >= IND_FIRST_OUT) s.di_difference[r] = ind_finite(di_plus - di_minus);
      continue;
    }
    float dx = dx_of(di_plus, di_minus);
    // The dx values of indices n to 2n - 1 are summed, and their average becomes the first ADX at
    // 2n; later days are smoothed from it.
    if (r < 2L * n) {
      dx_sum += dx;
    } else {
      adx[r] = r == 2L * n ? dx_sum / fn : ind_finite((dx + adx[r - 1] * (fn - 1.0f)) / fn);
    }
    if (r >= IND_FIRST_OUT) {
      s.adx[r] = adx[r];
      // r - n cannot be negative, as days below n never get here; before index 2n the ADX is 0.
      s.adxr[r] = (adx[r - n] + adx[r]) * 0.5f;
    }
  }
}

namespace {

// Trend code by the signs of the ADX slope A, its lead b and D, then B.
int trend_code(float a, float b, float d, float slope_d) {
  static const int table[8][2] = {{3, 2}, {4, 5}, {3, 1}, {1, 5},
                                  {2, 1}, {1, 4}, {2, 1}, {1, 4}};
  // The signs form a row number, with 0 counted as not positive: a > 0, b <= 0, d > 0 is row 2,
  // and slope_d <= 0 then picks code 1.
  int row = (a > 0 ? 0 : 4) + (b > 0 ? 0 : 2) + (d > 0 ? 0 : 1);
  return table[row][slope_d > 0 ? 0 : 1];
}

}  // namespace

void ind_dmi_trend_code(IndicatorWork& s, int end, int start, const float* high,
                        const float* low, const float* close) {
  std::memset(s.dmi_difference, 0, sizeof s.dmi_difference);
  std::memset(s.dmi_adx, 0, sizeof s.dmi_adx);
  std::memset(s.dmi_adx_slope, 0, sizeof s.dmi_adx_slope);
  std::memset(s.dmi_code, 0, sizeof s.dmi_code);
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  float tr = 0.0f, plus = 0.0f, minus = 0.0f, e = 50.0f;
  for (int r = start; r < end; ++r) {
    Movement m = movement(high, low, close, r);
    keep_larger(m);
    // The first day is taken whole, since there is no earlier average to blend with.
    if (r == start) {
      tr = m.tr;
      plus = m.plus;
      minus = m.minus;
    } else {
      tr = ind_finite(tr * 0.85f + m.tr * 0.15f);
      plus = ind_finite(plus * 0.85f + m.plus * 0.15f);
      minus = ind_finite(minus * 0.85f + m.minus * 0.15f);
    }
    float di_plus = percent_of(plus, tr);
    float di_minus = percent_of(minus, tr);
    // Without any movement dx has no meaning, so e keeps its value instead of falling toward 0.
    if (di_plus + di_minus != 0) e = e * 0.9f + 0.1f * dx_of(di_plus, di_minus);
    if (r < IND_FIRST_OUT) continue;
    float d = ind_finite(di_plus - di_minus);
    s.dmi_difference[r] = d;
    s.dmi_adx[r] = e;
    float a = 0.0f, b = 0.0f, slope_d = 0.0f;
    // The slopes and the lead look back over stored values, which begin at index 180. For the
    // first ten days they stay 0, so the code is 1 when d > 0 and 4 otherwise.
    if (r >= IND_FIRST_OUT + 10) {
      a = ind_regression_slope(5, r, s.dmi_adx);
      slope_d = ind_regression_slope(5, r, s.dmi_difference);
      // This is half of e's change over nine days: 30 now and 20 then give 30 - 25 = 5.
      b = e - (e + s.dmi_adx[r - 9]) * 0.5f;
    }
    s.dmi_adx_slope[r] = a;
    s.dmi_code[r] = static_cast<int16_t>(trend_code(a, b, d, slope_d));
  }
}
