// Zero, flat, inverted and maximal histories through every series and both
// rule sets: nothing stored is NaN or infinite, and every cut saturates
// (the sanitizer build checks float-to-integer casts).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "analysis/stock_rules.h"
#include "market/indicators/market_timing.h"

namespace {

using Filler = std::function<void(int, float&, float&, float&, uint32_t&)>;

// Feeds artificial price histories through the indicator functions, the market timing rules and
// the stock rules, and checks that the results stay finite and the shares add up to 1. Each
// history is a small function that fills one slot; run_everything copies it into the index series
// too, then computes, checks and rates every day. The rating series are built after the market
// series, from the same work area.
template <size_t N>
void expect_finite(const char* what, const float (&x)[N]) {
  for (size_t i = 0; i < N; ++i) ASSERT_TRUE(std::isfinite(x[i])) << what << " at " << i;
}

void run_everything(const char* name, const Filler& fill) {
  // Names the history in each failure message. A failed check inside expect_finite ends only that
  // helper, while a failed ASSERT in the loops below ends this run; the next history still starts.
  SCOPED_TRACE(name);
  auto s = std::make_unique<IndicatorWork>();
  auto r = std::make_unique<StockRatingSeries>();
  for (int i = 0; i < IND_SLOTS; ++i) {
    fill(i, s->high[i], s->low[i], s->close[i], s->volume[i]);
    s->open[i] = s->close[i];
    s->index_close[0][i] = s->close[i], s->index_high[0][i] = s->high[i];
    s->index_low[0][i] = s->low[i], s->index_open[0][i] = s->close[i];
    s->index_close[1][i] = s->index_close[2][i] = s->close[i];
    s->volume1[i] = s->volume2[i] = s->volume[i];
    // The two ends of the 16-bit range, so that differences and running sums of the counts become
    // as large as they can.
    s->counts[0][i] = INT16_MAX, s->counts[1][i] = INT16_MIN;
  }
  float a[IND_DAYS], b[IND_DAYS], c[IND_DAYS];
  // The arrays are not initialised, so checking the whole of c also relies on ind_macd writing
  // every one of its IND_DAYS values.
  ind_macd(12, 25, 9, IND_SLOTS, 1, s->close, a, b, c);
  expect_finite("macd", c);
  ind_directional_movement(*s, 14, 0, IND_SLOTS, 1, s->high, s->low, s->close);
  ind_directional_movement(*s, 14, 1, IND_SLOTS, 1, s->high, s->low, s->close);
  ind_volume_index(*s, 21, IND_SLOTS, 1, s->close);
  ind_signed_volume_ema(*s, 21, IND_SLOTS, 1, s->close);
  ind_accumulation(*s, IND_SLOTS);
  ind_double_average(*s, 10, IND_SLOTS, s->close);
  ind_relative_strength(*s, IND_SLOTS);
  ind_diff_cumulative(*s, IND_SLOTS);
  for (int n : {21, 100, 200}) {
    ind_moving_average(n, IND_SLOTS, s->close, 200, a);
    expect_finite("moving average", a);
  }
  ind_compute_market(*s, IND_SLOTS, 1);
  expect_finite("DI difference", s->di_difference);
  expect_finite("ADX", s->adx);
  expect_finite("ADXR", s->adxr);
  expect_finite("volume index", s->volume_rise_avg);
  expect_finite("falling volume", s->volume_fall);
  expect_finite("accumulation", s->accumulation);
  expect_finite("double average", s->double_avg_diff);
  expect_finite("relative strength", s->relative_strength[0]);
  expect_finite("close to mid", s->close_to_mid);
  expect_finite("high to mid", s->high_to_mid);
  expect_finite("average ratio", s->avg_ratio);
  expect_finite("DMI slope", s->dmi_adx_slope);
  expect_finite("money flow ratio", s->mfr);
  expect_finite("MFR slope", s->mfr_slope10);
  expect_finite("MFI", s->mfi);
  expect_finite("OBV ratio", s->obv_ratio);
  expect_finite("volume oscillator", s->volume_osc);
  expect_finite("EMA oscillator sum", s->ema_osc_sum);
  for (int k = 0; k < IND_DAYS; ++k) {
    float up, neutral, down;
    int16_t messages[MARKET_RULES];
    rate_market_timing(*s, k, up, neutral, down, messages);
    // The tolerance covers float rounding in the three shares.
    ASSERT_NEAR(up + neutral + down, 1.0f, 1e-5) << k;
  }
  ind_build_rating_series(*s, *r, 0, IND_SLOTS, 166, 1);
  expect_finite("mid average", r->mid_avg);
  expect_finite("low to mid", r->low_to_mid);
  expect_finite("stock ratio", r->avg_ratio);
  expect_finite("RSI", r->rsi);
  expect_finite("OBV channel", r->obv_high);
  for (int k = 0; k < IND_DAYS; ++k) {
    float up, neutral, down;
    int16_t messages[STOCK_RULES];
    er_rate_stock_day(*s, *r, k, up, neutral, down, messages);
    ASSERT_NEAR(up + neutral + down, 1.0f, 1e-5) << k;
    // The sum alone would accept 0.7, -0.1 and 0.4, so the neutral share is checked on its own.
    ASSERT_GE(neutral, 0.0f) << k;
  }
}

}  // namespace

TEST(ExtremeHistories, NoNanNoInfinity) {
  run_everything("zero", [](int, float& h, float& l, float& c, uint32_t& v) {
    h = l = c = 0.0f;
    v = 0;
  });
  // Without any range or day-to-day change, divisors built from them become zero.
  run_everything("flat", [](int, float& h, float& l, float& c, uint32_t& v) {
    h = l = c = 25.0f;
    v = 1000;
  });
  // At i = 7 the close is 22, the high 19 and the low 25, so high minus low is -6. Every third day
  // has no volume.
  run_everything("high below low", [](int i, float& h, float& l, float& c, uint32_t& v) {
    c = 20.0f + static_cast<float>(i % 5);
    h = c - 3.0f;
    l = c + 3.0f;
    v = 5000u * static_cast<uint32_t>(i % 3);
  });
  run_everything("maximal", [](int i, float& h, float& l, float& c, uint32_t& v) {
    // As a float this rounds up to 4294967296, one more than a uint32_t can hold, so an unguarded
    // cast back would be undefined.
    const float top = 4294967295.0f;
    // Closes jump between 0.01 and the top each day, while the low follows a cycle of three, so at
    // i = 0 the close lies far below the low.
    c = i % 2 ? top : 0.01f;
    h = top;
    l = i % 3 ? 0.01f : top;
    v = UINT32_MAX;
  });
}
