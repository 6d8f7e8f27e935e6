// The float series against a small double-precision reference on one fixed
// 346-day history, and hand cases that pin the edges of each series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "market/indicators/indicator_series.h"
#include "market/indicators/signal_eval.h"

namespace {

// There are 346 slots, and output starts at slot F = 180. Arrays of IND_DAYS hold slot i at i - F,
// so their last element, 165, is slot 345.
constexpr int N = IND_SLOTS;
constexpr int F = IND_FIRST_OUT;

std::unique_ptr<IndicatorWork> new_series() { return std::make_unique<IndicatorWork>(); }

// A fixed, positive history with flat days and days of high = low.
std::unique_ptr<IndicatorWork> fixed_history() {
  auto s = new_series();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Bits 8 to 23 are used because the low bits of such a generator repeat after very few steps.
    return (seed >> 8) & 0xFFFF;
  };
  float c = 50.0f;
  for (int i = 0; i < N; ++i) {
    // Every eleventh slot repeats the previous close, for the cases where nothing moves. Other
    // steps lie between -1 and 1, and the floor of 5 keeps prices positive, which several series
    // require of a day with data.
    if (i % 11 != 5) c = std::max(5.0f, c + (static_cast<float>(next() % 201) - 100.0f) * 0.01f);
    // Slots with i % 13 == 7 have high = low = close. Elsewhere the close sits 40 percent of the
    // way up the range, up to float rounding.
    float spread = (i % 13 == 7) ? 0.0f : static_cast<float>(next() % 150) * 0.01f;
    s->close[i] = c;
    s->high[i] = c + spread * 0.6f;
    s->low[i] = c - spread * 0.4f;
    s->open[i] = c;
    // Every seventeenth slot repeats the previous volume, so comparisons of volumes also meet
    // equality.
    s->volume[i] = (i % 17 == 3 && i > 0) ? s->volume[i - 1] : 10000 + next() * 15;
    s->counts[0][i] = static_cast<int16_t>(400 + next() % 1200);
    s->counts[1][i] = static_cast<int16_t>(400 + next() % 1200);
  }
  return s;
}

double magnitude(const std::vector<double>& ref, int from, int to) {
  double m = 0;
  for (int i = from; i < to; ++i) m = std::max(m, std::fabs(ref[i]));
  // The floor keeps the tolerance above zero when the reference is zero throughout.
  return std::max(m, 1e-9);
}

// Every index from..to-1 of got (offset by `shift`) within 1e-4 of the
// reference's magnitude.
void expect_close(const char* what, const std::vector<double>& ref, const float* got, int from,
                  int to, int shift = 0) {
  // The tolerance follows the largest value of the whole range, not each value, so points near a
  // zero crossing are not held to an unreachable precision. A peak of 50 allows 0.005.
  double tol = 1e-4 * magnitude(ref, from, to);
  // A failed ASSERT leaves only this helper, so the first bad index is reported and the calling
  // test goes on to its next series.
  for (int i = from; i < to; ++i)
    ASSERT_NEAR(got[i - shift], ref[i], tol) << what << " at index " << i;
}

std::vector<double> ema_of(const std::vector<double>& x, int n, double start, int from) {
  std::vector<double> out(N, 0.0);
  // Slots before from stay 0. For n = 9 the factor is 2 / 10 = 0.2.
  double k = 2.0 / (n + 1), avg = start;
  for (int i = from; i < N; ++i) out[i] = avg = avg * (1 - k) + x[i] * k;
  return out;
}

std::vector<double> as_double(const float* x) { return std::vector<double>(x, x + N); }

double slope_ref(const std::vector<double>& x, int n, int b) {
  // Once b reaches n, the window is the n values ending at b: n = 5 and b = 5 uses x[1] to x[5].
  // Before that it is the first b values, without x[b]: b = 3 uses x[0] to x[2].
  int m = b >= n ? n : b, first = b >= n ? b - n + 1 : 0;
  // A single point has no slope, and the divisor below would be 1 * 1 - 1 * 1 = 0.
  if (m <= 1) return 0;
  double sj = 0, sjj = 0, sx = 0, sjx = 0;
  for (int j = 1; j <= m; ++j) {
    sj += j;
    sjj += double(j) * j;
    sx += x[first + j - 1];
    sjx += j * x[first + j - 1];
  }
  return (m * sjx - sj * sx) / (m * sjj - sj * sj);
}

}  // namespace

TEST(SeriesReference, AveragesAndMacd) {
  auto s = fixed_history();
  auto c = as_double(s->close);
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS];
  ind_macd(12, 25, 9, N, 1, s->close, line, signal, hist);
  // Both averages start at the first close and take their first step at slot 1, matching the start
  // argument of ind_macd.
  auto fast = ema_of(c, 12, c[0], 1), slow = ema_of(c, 25, c[0], 1);
  std::vector<double> l(N), g(N), h(N);
  for (int i = 1; i < N; ++i) l[i] = fast[i] - slow[i];
  // The signal average starts at 0, unlike the two price averages, which start at a close.
  double k = 2.0 / 10, avg = 0;
  for (int i = 1; i < N; ++i) {
    g[i] = avg = avg * (1 - k) + l[i] * k;
    h[i] = l[i] - g[i];
  }
  expect_close("macd line", l, line, F, N, F);
  expect_close("macd signal", g, signal, F, N, F);
  expect_close("macd histogram", h, hist, F, N, F);

  for (int n : {21, 100, 200}) {
    float out[IND_DAYS];
    ind_moving_average(n, N, s->close, 200, out);
    std::vector<double> ref(N, 0.0);
    // Slot 200 is the first at which all three lengths have a full window: n = 200 covers slots 1
    // to 200.
    for (int i = 200; i < N; ++i) {
      double sum = 0;
      for (int j = i - n + 1; j <= i; ++j) sum += c[j];
      ref[i] = sum / n;
    }
    expect_close("moving average", ref, out, 200, N, F);
    // Days 0 to 19 are slots 180 to 199, before the requested start. Since out is not initialised
    // here, the zeros show that the function clears it.
    for (int d = 0; d < 20; ++d) EXPECT_EQ(out[d], 0.0f);
  }

  for (int n : {5, 10}) {
    std::vector<double> ref(N);
    // Starting at slot 0 also covers the short windows at the beginning of the history.
    for (int b = 0; b < N; ++b) ref[b] = slope_ref(c, n, b);
    float out[N];
    ind_slope_series(n, N, s->close, out);
    expect_close("slope", ref, out, 0, N);
  }
}

TEST(SeriesReference, DirectionalMovement) {
  auto s = fixed_history();
  auto H = as_double(s->high), L = as_double(s->low), C = as_double(s->close);
  const int n = 14;
  // The two modes run one after the other on the same work area, and all results are compared only
  // after both. The second call must therefore leave di_difference correct.
  ind_directional_movement(*s, n, 0, N, 1, s->high, s->low, s->close);
  ind_directional_movement(*s, n, 1, N, 1, s->high, s->low, s->close);
  std::vector<double> tr(N), diff(N, 0.0), adx(N, 0.0), adxr(N, 0.0);
  double trs = 0, ps = 0, ms = 0, dxs = 0;
  for (int r = 1; r < N; ++r) {
    // The previous close widens the day's range when it lies outside it, which equals the largest
    // of the three usual differences.
    double t = std::max(H[r], C[r - 1]) - std::min(L[r], C[r - 1]);
    tr[r] = t;
    double p = std::max(H[r] - H[r - 1], 0.0), m = std::max(L[r - 1] - L[r], 0.0);
    // Slots 1 to n - 1 only build plain sums. From slot n on, each sum loses one n-th of itself
    // before the new day is added.
    if (r < n) {
      trs += t;
      // During this build-up equal movements add to neither side, unlike the equality rule used
      // from slot n on.
      if (m > p) ms += m;
      else if (p > m) ps += p;
      continue;
    }
    if (p <= m) p = 0;  // equality keeps the minus movement
    else m = 0;
    trs = trs - trs / n + t;
    ms = ms - ms / n + m;
    ps = ps - ps / n + p;
    double dip = trs == 0 ? 0 : ps / trs * 100, dim = trs == 0 ? 0 : ms / trs * 100;
    diff[r] = dip - dim;
    double dx = dip + dim == 0 ? 0 : std::fabs(dip - dim) / (dip + dim) * 100;
    // Slots 14 to 27 give the fourteen values whose mean becomes the first ADX at slot 28. The dx
    // of slot 28 itself does not enter.
    if (r < 2 * n) dxs += dx;
    else adx[r] = r == 2 * n ? dxs / n : (dx + adx[r - 1] * (n - 1)) / n;
    // While the ADX of n slots earlier is still 0, this is half of today's ADX.
    adxr[r] = (adx[r - n] + adx[r]) * 0.5;
  }
  expect_close("DI+ - DI-", diff, s->di_difference, F, N);
  expect_close("ADX", adx, s->adx, F, N);
  expect_close("ADXR", adxr, s->adxr, F, N);
  for (int r = 1; r < N; ++r)
    ASSERT_FLOAT_EQ(ind_true_range(s->high[r], s->low[r], s->close[r - 1]),
                    static_cast<float>(tr[r]));
}

TEST(SeriesReference, VolumeFlowAndMarket) {
  auto s = fixed_history();
  auto H = as_double(s->high), L = as_double(s->low), C = as_double(s->close);
  std::vector<double> V(N);
  for (int i = 0; i < N; ++i) V[i] = s->volume[i];

  float mfr[IND_DAYS];
  ind_money_flow_ratio(*s, 21, N, mfr, s->high, s->low, s->close);
  std::vector<double> ref(N, 0.0);
  for (int i = F; i < N; ++i) {
    double fs = 0, vs = 0;
    for (int j = i - 20; j <= i; ++j) {
      // A day with high = low contributes no flow, but its volume still counts in the divisor. The
      // reference sums each window afresh, so drift in a running sum would show.
      double clv = H[j] > L[j] ? ((C[j] - L[j]) - (H[j] - C[j])) / (H[j] - L[j]) : 0;
      fs += V[j] * clv;
      vs += V[j];
    }
    ref[i] = fs / vs * 100;
  }
  expect_close("money flow ratio", ref, mfr, F, N, F);

  float obv_ratio[IND_DAYS];
  // The ratio is not compared here. The call is made for the on-balance volume it stores in
  // s->obv, which starts at 1000 and counts in thousands.
  ind_obv_ratio(*s, 21, N, obv_ratio, s->close, s->volume);
  std::vector<double> obv(N, 0.0);
  double o = 1000;
  for (int i = 1; i < N; ++i) {
    o += C[i] > C[i - 1] ? V[i] * 0.001 : C[i] < C[i - 1] ? -V[i] * 0.001 : 0;
    obv[i] = o;
  }
  expect_close("on-balance volume", obv, s->obv, F, N);

  float k[IND_DAYS];
  ind_high_low_window(21, N, k, s->high, s->low, s->close);
  for (int i = F; i < N; ++i) {
    double hi = *std::max_element(H.begin() + i - 20, H.begin() + i + 1);
    double lo = *std::min_element(L.begin() + i - 20, L.begin() + i + 1);
    // ref is reused, and slots below F keep their old contents because the comparison starts at F.
    ref[i] = hi > lo && C[i] > lo ? (C[i] - lo) / (hi - lo) * 100 : 0;
  }
  expect_close("fast %K", ref, k, F, N, F);

  ind_diff_cumulative(*s, N);
  long sum = 0;
  for (int i = 0; i < N; ++i) {
    // The sum runs from slot 0 although it is stored only from F. Its size stays below 346 * 1199,
    // small enough for a float to hold exactly, so exact equality can be asked for.
    sum += s->counts[0][i] - s->counts[1][i];
    if (i >= F) {
      ASSERT_EQ(s->ad_line[i], static_cast<float>(sum)) << i;
    }
  }

  float osc[IND_DAYS], osc_sum[IND_DAYS];
  ind_ema_oscillator(*s, 19, 39, N, osc, osc_sum);
  std::vector<double> d(N), ro(N), rs(N);
  for (int i = 0; i < N; ++i) d[i] = s->counts[0][i] - s->counts[1][i];
  auto f19 = ema_of(d, 19, 0, 0), f39 = ema_of(d, 39, 0, 0);
  double run = 0;
  for (int i = 0; i < N; ++i) {
    ro[i] = f19[i] - f39[i];
    // The sum also starts at slot 0, so the first output day already carries 180 earlier slots.
    rs[i] = run += ro[i];
  }
  expect_close("EMA oscillator", ro, osc, F, N, F);
  expect_close("EMA oscillator sum", rs, osc_sum, F, N, F);
}

TEST(SeriesHandCases, LinearClosesAndFlatDays) {
  auto s = new_series();
  for (int i = 0; i < N; ++i) {
    s->close[i] = static_cast<float>(i);
    s->high[i] = s->low[i] = 7.0f;  // high = low
    s->volume[i] = 1000;
  }
  float out[IND_DAYS];
  ind_moving_average(21, N, s->close, 200, out);
  // Element 165 is slot 345, and the mean of 325 to 345 is 335.
  EXPECT_FLOAT_EQ(out[165], 335.0f);
  EXPECT_FLOAT_EQ(ind_regression_slope(5, 200, s->close), 1.0f);

  std::fill(s->close, s->close + N, 7.0f);
  ind_money_flow_ratio(*s, 21, N, out, s->high, s->low, s->close);
  EXPECT_EQ(*std::max_element(out, out + IND_DAYS), 0.0f);
  ind_high_low_window(21, N, out, s->high, s->low, s->close);
  EXPECT_EQ(*std::max_element(out, out + IND_DAYS), 0.0f);
  // No close rises, so the positive flow is 0 and the index is 100 - 100 / (1 + 0) = 0.
  ind_money_flow_index(*s, 6, N, out, s->high, s->low, s->close);
  EXPECT_EQ(*std::max_element(out, out + IND_DAYS), 0.0f);

  // A factor other than type 0, 1 or 2 is 0: the average stays at its start.
  s->volume[0] = 4242;
  ind_volume_ema(*s, 7, 10, N, 1, out);
  EXPECT_EQ(out[0], 4242.0f);
  EXPECT_EQ(out[165], 4242.0f);
}

TEST(SeriesHandCases, AdxStartAndAdxrLag) {
  auto s = fixed_history();
  const int n = 100;
  ind_directional_movement(*s, n, 1, N, 1, s->high, s->low, s->close);
  // With n = 100 the first ADX is due at slot 2n = 200, so slot 199 must still be 0.
  EXPECT_EQ(s->adx[199], 0.0f);
  EXPECT_NE(s->adx[200], 0.0f);
  // Slot 150 has no ADX yet, so only half of slot 250 remains. At slot 300 both terms exist.
  EXPECT_FLOAT_EQ(s->adxr[250], s->adx[250] * 0.5f);
  EXPECT_FLOAT_EQ(s->adxr[300], (s->adx[200] + s->adx[300]) * 0.5f);
}

TEST(SeriesHandCases, EqualMovementsKeepTheMinusSide) {
  auto s = new_series();
  for (int i = 0; i < N; ++i) {
    s->close[i] = 10.0f;
    s->high[i] = 11.0f;
    s->low[i] = 9.0f;
  }
  s->high[200] = 12.0f;  // +DM = -DM = 1
  s->low[200] = 8.0f;
  ind_directional_movement(*s, 14, 0, N, 1, s->high, s->low, s->close);
  // Slot 199 has seen no movement at all, so the negative value on the next slot comes from the
  // equal movements alone.
  EXPECT_EQ(s->di_difference[199], 0.0f);
  EXPECT_LT(s->di_difference[200], 0.0f);
}

TEST(SeriesHandCases, ObvRollSkipsDaysWithoutClose) {
  auto s = fixed_history();
  // Slot 170 lies in the first output window, before F. The others enter later and leave again:
  // slot 185 drops out at slot 206, where a running sum must not subtract what it never added.
  for (int i : {170, 185, 200}) s->close[i] = 0.0f;
  float out[IND_DAYS];
  ind_obv_ratio(*s, 21, N, out, s->close, s->volume);
  for (int i = F; i < N; ++i) {
    // The volume sum starts at 1, as in the series itself, so the divisor cannot be 0.
    double sum = 0, vol = 1.0;
    for (int j = i - 20; j <= i; ++j) {
      if (!(s->close[j] > 0)) continue;
      double v = s->volume[j];
      // The day after a missing close is compared with 0 and therefore counts as a rise.
      sum += s->close[j] > s->close[j - 1] ? v * 0.001 : s->close[j] < s->close[j - 1] ? -v * 0.001 : 0;
      vol += v;
    }
    ASSERT_NEAR(out[i - F], sum * 1000 / vol * 100, 1e-3) << i;
  }
}

TEST(SeriesHandCases, OutputsOfAnEarlierSecurityDoNotShow) {
  auto s = fixed_history();
  float out[IND_DAYS];
  ind_moving_average(21, N, s->close, 200, out);
  ind_dmi_trend_code(*s, N, 1, s->high, s->low, s->close);
  // The work area and out are reused without clearing, so values left by the first run would show.
  // The first 300 slots now hold no prices, and days 0 to 119 are slots 180 to 299.
  for (int i = 0; i < 300; ++i) s->close[i] = s->high[i] = s->low[i] = 0.0f;
  ind_moving_average(21, N, s->close, 200, out);
  ind_dmi_trend_code(*s, N, 1, s->high, s->low, s->close);
  for (int k = 0; k < 120; ++k) EXPECT_EQ(out[k], 0.0f) << k;
  for (int i = 0; i < F; ++i) EXPECT_EQ(s->dmi_code[i], 0) << i;
}

TEST(SeriesHandCases, TakesALoadedHistory) {
  // A struct local to this test can be accepted only by a template, so ind_take_history works on
  // any type with suitable members.
  struct Loaded {
    float open[N], high[N], low[N], close[N];
    uint32_t volume[N];
    int16_t date[N];
    float index_open[3][N], index_high[3][N], index_low[3][N], index_close[3][N];
    int16_t counts[6][N];
    uint32_t volume1[N], volume2[N], volume3[N], volume_total[N], market_volume[N];
  };
  auto loaded = std::make_unique<Loaded>();
  // The marks sit in different arrays and positions, the last slot and the last counts row among
  // them, to expose an array copied short or to the wrong place.
  loaded->close[345] = 12.5f;
  loaded->counts[5][7] = 42;
  loaded->market_volume[3] = 9;
  auto s = new_series();
  ind_take_history(*s, *loaded);
  EXPECT_EQ(s->close[345], 12.5f);
  EXPECT_EQ(s->counts[5][7], 42);
  EXPECT_EQ(s->market_volume[3], 9u);
}

TEST(SeriesHandCases, VolumeIndexAndPeriodZero) {
  auto s = new_series();
  for (int i = 0; i < N; ++i) {
    // The zero at slot 100 would make the change at slot 101 a division by zero. The series are
    // running sums, so an infinity there would still be present at slot 345.
    s->close[i] = i == 100 ? 0.0f : 10.0f + static_cast<float>(i % 2);
    s->volume[i] = static_cast<uint32_t>(1000 + (i % 3));
    s->high[i] = s->low[i] = s->close[i];
  }
  ind_volume_index(*s, 9, N, 1, s->close);
  EXPECT_TRUE(std::isfinite(s->volume_rise[345]));  // the day after close 0 adds 0 percent
  // n = 0 stores the missing value; nothing is read outside the arrays.
  float out[IND_DAYS];
  for (int n : {0, -3}) {
    ind_moving_average(n, N, s->close, 200, out);
    EXPECT_EQ(out[100], 0.0f);
    ind_money_flow_ratio(*s, n, N, out, s->high, s->low, s->close);
    EXPECT_EQ(out[100], 0.0f);
    ind_directional_movement(*s, n, 1, N, 1, s->high, s->low, s->close);
    EXPECT_EQ(s->adx[300], 0.0f);
  }
  // 179 is the largest period a file can give. Longer ones reach back before slot 0, and INT32_MAX
  // would overflow an int in n + 1. No results are compared, so the three MACD outputs may share
  // one array.
  for (int n : {179, 250, 1000, INT32_MAX}) {
    ind_macd(n, n, n, N, 1, s->close, out, out, out);
    ind_volume_index(*s, n, N, 1, s->close);
    ind_double_average(*s, n, N, s->close);
    ind_money_flow_index(*s, n, N, out, s->high, s->low, s->close);
    ind_obv_ratio(*s, n, N, out, s->close, s->volume);
    ind_directional_movement(*s, n, 1, N, 1, s->high, s->low, s->close);
  }
}
