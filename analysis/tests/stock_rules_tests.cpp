// The Vantor stock rules on hand-built rating series, and a full pass over a
// synthetic history.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/stock_rules.h"
#include "market/indicators/rule_votes.h"

namespace {

// Rates single days on series filled by hand, so that a test can trip one rule by changing a few
// slots and then check the message codes and the three shares. A Fixture starts as a day on which
// no rule holds; rate() writes its shares and messages back into the same object, and later
// changes add to earlier ones. expect_shares() supplies the expected shares for a vote code. Day k
// reads slot k + 180 of the slot arrays, so day 50 goes with slot 230, while mfi and stochastic
// are indexed by the day itself.
struct Fixture {
  std::unique_ptr<IndicatorWork> s = std::make_unique<IndicatorWork>();
  std::unique_ptr<StockRatingSeries> r = std::make_unique<StockRatingSeries>();
  float up = 0, neutral = 0, down = 0;
  int16_t messages[STOCK_RULES] = {};

  // A day on which no rule holds: rising closes and lows, flat channels
  // above them, ratio and averages flat.
  Fixture() {
    for (int i = 0; i < IND_SLOTS; ++i) {
      s->close[i] = s->high[i] = s->low[i] = 10.0f + 0.001f * static_cast<float>(i % 2);
      r->mid_avg[i] = r->slow_avg[i] = r->fast_avg[i] = 5.0f;
      r->price_high[i] = 1000.0f;
      r->obv_high[i] = 1000.0f;
      r->obv_low[i] = -1000.0f;
      s->obv[i] = 0.0f;
    }
    for (int k = 0; k < IND_DAYS; ++k) r->mfi[k] = r->stochastic[k] = 50.0f;
  }
  void rate(int k) { er_rate_stock_day(*s, *r, k, up, neutral, down, messages); }
};

// Combines this one vote alone, so a match means the day's shares are what that single vote gives.
void expect_shares(float up, float neutral, float down, int vote) {
  RuleVote v[1] = {static_cast<RuleVote>(vote)};
  float u, n, d;
  int16_t fired[1];
  rate_combine_votes(v, u, n, d, fired, 1);
  EXPECT_FLOAT_EQ(up, u);
  EXPECT_FLOAT_EQ(neutral, n);
  EXPECT_FLOAT_EQ(down, d);
}

}  // namespace

TEST(StockRules, SilentDayAndRuleOne) {
  Fixture f;
  f.rate(50);
  EXPECT_FLOAT_EQ(f.up, 0.33f);
  EXPECT_FLOAT_EQ(f.neutral, 0.34f);
  EXPECT_FLOAT_EQ(f.down, 0.33f);
  // Message 150 in slot 0 marks a day without a vote; the tests below rely on it.
  EXPECT_EQ(f.messages[0], 150);
  for (int i = 1; i < STOCK_RULES; ++i) EXPECT_EQ(f.messages[i], 0);

  f.r->price_trend_code[230] = 1;
  f.rate(50);
  EXPECT_NEAR(f.up, 0.44501f, 1e-5);
  EXPECT_NEAR(f.neutral, 0.37699f, 1e-5);
  EXPECT_NEAR(f.down, 0.17800f, 1e-5);
  EXPECT_EQ(f.messages[0], 151);
  for (int i = 1; i < STOCK_RULES; ++i) EXPECT_EQ(f.messages[i], 0);
}

TEST(StockRules, GapNeedsMoreThanAQuarter) {
  Fixture f;
  f.s->high[229] = 10.00f;
  // 10.25 - 10.00 is exactly 0.25, and both values are exact in binary, so this pins the limit
  // itself as no gap; 10.26 below is just past it.
  f.s->low[230] = 10.25f;
  f.s->high[230] = f.s->close[230] = 10.5f;
  f.rate(50);
  EXPECT_EQ(f.messages[7], 0);
  f.s->low[230] = 10.26f;
  f.rate(50);
  EXPECT_EQ(f.messages[7], 169);
  expect_shares(f.up, f.neutral, f.down, 7015);
}

TEST(StockRules, MoneyFlowPeakAndTrough) {
  // The vote follows from the extreme value: 95 gives 293 here and again in the first table row,
  // while a peak of 71 gives 875.
  EXPECT_EQ(er_mfi_extreme_vote(95.0f, true), 293);
  EXPECT_EQ(er_mfi_extreme_vote(5.0f, false), 9302);
  struct Case {
    float x4, x3, x2, x1, x0;
    int message, vote;
  } cases[] = {
      {60, 80, 95, 90, 85, 181, 293},
      {40, 20, 5, 10, 15, 182, 9302},
      {60, 65, 70, 66, 62, 0, 0},        // X2 = 70 exactly: no peak
      {60, 65, 71, 66, 62, 181, 875},
      {50, 40, 30, 15, 25, 183, 8510},   // X2 = 30: no trough; the crossing row votes
  };
  for (const Case& c : cases) {
    Fixture f;
    float* x = f.r->mfi;
    const int k = 50;
    // x0 is the rated day and x2 the middle of the five, where the peak or trough lies two days
    // back.
    x[k - 4] = c.x4, x[k - 3] = c.x3, x[k - 2] = c.x2, x[k - 1] = c.x1, x[k] = c.x0;
    f.rate(k);
    EXPECT_EQ(f.messages[14], c.message) << c.x2;
    // A row without a vote must leave the whole day silent, not just message 14.
    if (c.vote) expect_shares(f.up, f.neutral, f.down, c.vote);
    else EXPECT_EQ(f.messages[0], 150);
  }
}

TEST(StockRules, PriceTrendWithoutAnyClose) {
  Fixture f;
  for (float& c : f.s->close) c = 0.0f;
  ind_build_price_trend(*f.s, *f.r, IND_SLOTS);
  for (int i = IND_FIRST_OUT; i < IND_SLOTS; ++i) {
    ASSERT_EQ(f.r->price_trend_code[i], 1) << i;
    ASSERT_EQ(f.r->mid_avg[i], 0.0f) << i;
  }
  // Days before the first close stand at the next day's close.
  f.s->close[250] = 8.0f;
  ind_build_price_trend(*f.s, *f.r, IND_SLOTS);
  // The fill reaches one day back: slot 249 takes 8.0, slot 248 stays at 0.
  EXPECT_EQ(f.r->mid_avg[249], 8.0f);
  EXPECT_EQ(f.r->mid_avg[248], 0.0f);
  EXPECT_EQ(f.r->price_trend_code[249], 1);
  EXPECT_EQ(f.r->mid_avg[250], 8.0f);
}

TEST(StockRules, RisingOnlyRsiIsZero) {
  float close[IND_SLOTS], out[IND_DAYS];
  // Closes 1, 2, 3 and so on never fall, so the average loss is zero, where the usual RSI formula
  // has no quotient. The result is pinned to 0.
  for (int i = 0; i < IND_SLOTS; ++i) close[i] = static_cast<float>(i + 1);
  ind_rsi(7, IND_SLOTS, 1, out, close);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(StockRules, FullPassOverSyntheticHistory) {
  Fixture f;
  // A fixed seed and unsigned wrap-around make the same history on each run.
  uint32_t seed = 7;
  float c = 30.0f;
  for (int i = 0; i < IND_SLOTS; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte less 128 gives steps from -1.28 to +1.27; the floor of 1.0 keeps the lows at
    // about 0.7 or more.
    c = std::fmax(1.0f, c + static_cast<float>(static_cast<int>(seed >> 24) - 128) * 0.01f);
    f.s->close[i] = c;
    f.s->high[i] = c + 0.3f;
    f.s->low[i] = c - 0.3f;
    f.s->volume[i] = 5000 + (seed >> 16) % 10000;
  }
  ind_build_rating_series(*f.s, *f.r, 0, 346, 166, 1);
  int voted_days = 0;
  for (int k = 0; k < IND_DAYS; ++k) {
    f.rate(k);
    ASSERT_NEAR(f.up + f.neutral + f.down, 1.0f, 1e-5) << k;
    ASSERT_TRUE(f.up >= 0 && f.neutral >= 0 && f.down >= 0) << k;
    voted_days += f.messages[0] != 150;
  }
  // A pass with nothing but silent days would meet the sum and sign checks too, so enough days
  // must have voted.
  EXPECT_GT(voted_days, 100);
}
