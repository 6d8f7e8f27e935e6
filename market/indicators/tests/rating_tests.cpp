// Vote combination and the market timing rules on hand-built series.
#include <gtest/gtest.h>

#include <memory>

#include "market/indicators/indicator_series.h"
#include "market/indicators/market_timing.h"
#include "market/indicators/rule_votes.h"

namespace {

void combine(std::initializer_list<int> codes, float& up, float& neutral, float& down,
             int16_t* fired, int& count) {
  // Unused votes stay 0. The caller passes at most MAX_RULES codes, and fired needs room for each
  // rule that fires.
  RuleVote votes[RuleVoteSet::MAX_RULES] = {};
  int n = 0;
  for (int c : codes) votes[n++] = static_cast<RuleVote>(c);
  count = rate_combine_votes(votes, up, neutral, down, fired, n);
}

// Market series on which no rule holds at day k = 50.
struct Market {
  std::unique_ptr<IndicatorWork> s = std::make_unique<IndicatorWork>();
  float up = 0, neutral = 0, down = 0;
  int16_t messages[MARKET_RULES] = {};
  // Two index scales are in use: full-history arrays such as close and dmi_code take i, while
  // arrays of IND_DAYS such as stochastic and diff_avg2 take k. Mixing them up reads a different
  // day.
  static constexpr int k = 50, i = k + IND_FIRST_OUT;

  Market() {
    for (int j = 0; j < IND_SLOTS; ++j) {
      // Closes rise by one a day because four equal closes would satisfy the price part of rule 2.
      s->close[j] = s->high[j] = s->low[j] = static_cast<float>(j);
      s->close_to_mid[j] = 100.0f;
    }
    // The steady rise avoids three equal values in a row, which rule 22 accepts.
    for (int d = 0; d < IND_DAYS; ++d) s->diff_avg2[d] = static_cast<float>(d);
  }
  void set_dc(int today, int before) {
    s->dmi_code[i] = static_cast<int16_t>(today);
    s->dmi_code[i - 1] = static_cast<int16_t>(before);
  }
  void rate() { rate_market_timing(*s, k, up, neutral, down, messages); }
  // Only rule r (1-based) left a message, with the shares of `vote`.
  void expect_only(int r, int message, int vote) {
    // Every slot is checked, so a second rule firing by accident fails the test even if the shares
    // happen to agree.
    for (int j = 0; j < MARKET_RULES; ++j)
      EXPECT_EQ(messages[j], j == r - 1 ? message : 0) << "slot " << j;
    RuleVote v[1] = {static_cast<RuleVote>(vote)};
    float u, n, d;
    int16_t fired[1];
    // The expected shares come from combining the one vote alone, so they carry the same rounding
    // as the result under test.
    rate_combine_votes(v, u, n, d, fired, 1);
    EXPECT_FLOAT_EQ(up, u);
    EXPECT_FLOAT_EQ(neutral, n);
    EXPECT_FLOAT_EQ(down, d);
  }
  void expect_silent() {
    // With no rule firing, slot 0 holds 100 instead of a rule message. Rule 1 uses the same slot,
    // so 100 must be told apart from its own messages such as 101.
    EXPECT_EQ(messages[0], 100);
    for (int j = 1; j < MARKET_RULES; ++j) EXPECT_EQ(messages[j], 0) << "slot " << j;
    EXPECT_FLOAT_EQ(up, 0.33f);
    EXPECT_FLOAT_EQ(neutral, 0.34f);
    EXPECT_FLOAT_EQ(down, 0.33f);
  }
};

}  // namespace

TEST(VoteCombination, OrderAndShares) {
  float up, neutral, down;
  int16_t fired[4] = {-1, -1, -1, -1};
  int count;
  // A code holds up * 100 + down in percent: 7020 is 70 up, 20 down and the remaining 10 neutral.
  // The two votes mirror each other, so up and down must come out equal.
  combine({7020, 2070}, up, neutral, down, fired, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(fired[0], 0);
  EXPECT_EQ(fired[1], 1);
  EXPECT_NEAR(up, 0.4823f, 1e-4);
  EXPECT_NEAR(neutral, 0.0355f, 1e-4);
  EXPECT_NEAR(down, 0.4823f, 1e-4);
  // Equal keys: the later rule is combined first, which shows in the result.
  float up2, neutral2, down2;
  combine({2070, 7020}, up2, neutral2, down2, fired, count);
  EXPECT_NE(up, up2);

  // 95 up with 5 down against 5 up with 95 down: neither leaves a neutral part, so the result is
  // an even split.
  combine({9505, 595}, up, neutral, down, fired, count);
  EXPECT_NEAR(up, 0.5f, 1e-6);
  EXPECT_NEAR(neutral, 0.0f, 1e-6);
  EXPECT_NEAR(down, 0.5f, 1e-6);

  // A vote of 0 means the rule did not fire. It is not counted, and with nothing counted the fixed
  // shares are returned.
  combine({0, 0, 0}, up, neutral, down, fired, count);
  EXPECT_EQ(count, 0);
  EXPECT_FLOAT_EQ(up, 0.33f);
  EXPECT_FLOAT_EQ(neutral, 0.34f);
  EXPECT_FLOAT_EQ(down, 0.33f);

  rate_decode_vote(7020, up, neutral, down);
  EXPECT_FLOAT_EQ(up, 0.70f);
  EXPECT_NEAR(neutral, 0.10f, 1e-6);
  EXPECT_FLOAT_EQ(down, 0.20f);
  // 38 + 63 is 101, which would make neutral -0.01. The decoder has to stop at 0, and combining
  // such a vote must still give shares that sum to 1.
  rate_decode_vote(3863, up, neutral, down);
  EXPECT_EQ(neutral, 0.0f);
  combine({3863, 7030}, up, neutral, down, fired, count);
  EXPECT_GE(neutral, 0.0f);
  EXPECT_NEAR(up + neutral + down, 1.0f, 1e-6);
}

TEST(VoteCombination, DecodeEveryCodeAsInDouble) {
  for (int code = 1; code <= 9999; ++code) {
    float up, neutral, down;
    rate_decode_vote(code, up, neutral, down);
    // The expected percentage is the truncated double product. Adding 0.5 rounds the float share
    // back to its whole percent, so a decoder that truncates a float product one step too low is
    // caught.
    ASSERT_EQ(static_cast<int>(up * 100.0f + 0.5f), static_cast<int>(code * 0.01)) << code;
  }
}

TEST(VoteCombination, ExtremeTests) {
  float x[30] = {};
  for (int j = 0; j < 5; ++j) x[j] = 3.0f;
  x[5] = 3.0f;
  // Only five values precede index 5, so the look-back of 21 is cut at index 0. The 4 placed there
  // below shows that the first value is still included.
  EXPECT_EQ(rate_is_highest(x, 21, 5), 1);  // equal values pass
  EXPECT_EQ(rate_is_lowest(x, 21, 5), 1);
  x[0] = 4.0f;
  EXPECT_EQ(rate_is_highest(x, 21, 5), 0);
  x[0] = 3.0f;
  x[6] = 9.0f;  // after the index: not looked at
  EXPECT_EQ(rate_is_highest(x, 21, 5), 1);
  float y[30];
  for (float& v : y) v = 5.0f;
  y[6] = 0.0f;  // 21 back from index 27: outside the look-back
  y[27] = 1.0f;
  EXPECT_EQ(rate_is_lowest(y, 21, 27), 1);
  // The count includes the index itself: 21 covers 7 to 27, while 22 covers 6 to 27 and meets the
  // 0, which is below the 1 at index 27.
  EXPECT_EQ(rate_is_lowest(y, 22, 27), 0);
}

TEST(MarketTiming, HandBuiltDays) {
  {
    Market m;
    m.rate();
    m.expect_silent();
  }
  {
    Market m;  // rule 1: dc 2 after dc 1
    // Rule 1 needs the change of code between the two days. The later cases set both days alike to
    // keep it out.
    m.set_dc(2, 1);
    m.rate();
    m.expect_only(1, 101, 7030);
  }
  for (int dc : {3, 5}) {
    Market m;  // rule 4, direction 2: selector 8 (dc 3) is not in the table, 10 is
    // The two passes differ only in this code, so the silence for 3 can come from nothing but the
    // selector.
    m.set_dc(dc, dc);
    m.s->stochastic[Market::k] = 70;
    m.s->stochastic[Market::k - 1] = 85;
    m.s->avg_ratio[Market::i] = -1;
    m.rate();
    if (dc == 3) m.expect_silent();
    else m.expect_only(4, 122, 1585);
  }
  {
    Market m;  // rule 2: four equal closes hold both ways; direction 2 wins
    m.set_dc(5, 5);
    for (int j = 0; j < 4; ++j) {
      m.s->close[Market::i - j] = 500.0f;
      // j counts backwards, so the volume average rises from 97 three days ago to 100 today.
      m.s->volume_avg[Market::k - j] = static_cast<float>(100 - j);
    }
    m.rate();
    m.expect_only(2, 109, 2968);
  }
  {
    Market m;  // rule 22 with three equal values takes direction 2
    m.set_dc(1, 1);
    // This overwrites the rising values of the constructor for today and the two days before. The
    // expected vote 3169 is 31 up and 69 down.
    for (int j = 0; j < 3; ++j) m.s->diff_avg2[Market::k - j] = 7.0f;
    m.rate();
    m.expect_only(22, 188, 3169);
  }
}

TEST(MarketTiming, RuleNineOnlyInAQuietMarket) {
  for (float adx_slope : {0.0f, 2.0f}) {
    for (bool mid_falls : {false, true}) {
      Market m;
      const int i = Market::i, k = Market::k;
      m.set_dc(1, 1);
      m.s->avg_ratio[i - 1] = 1, m.s->avg_ratio[i] = 0;
      m.s->dmi_adx[i - 1] = 31, m.s->dmi_adx[i] = 29;
      m.s->dmi_difference[i - 1] = 1, m.s->dmi_difference[i] = 0;
      m.s->mfr[k - 1] = 5, m.s->mfr[k] = 4;
      m.s->ema_osc[k - 1] = 5, m.s->ema_osc[k] = 4;
      for (int d = 0; d < k - 1; ++d) m.s->ema_osc[d] = 6;  // today not the lowest
      m.s->dmi_adx_slope[i] = adx_slope;
      m.s->mid_avg[i - 1] = 10, m.s->mid_avg[i] = mid_falls ? 9.0f : 11.0f;
      // The state is nonzero only with an ADX slope above 1. Its sign then follows mid_avg: 10 to
      // 11 gives 1, and 10 to 9 gives -1.
      EXPECT_EQ(rate_market_state(*m.s, k), adx_slope > 1 ? (mid_falls ? -1 : 1) : 0);
      m.rate();
      // Slot 8 belongs to rule 9. The same falling values give message 144 with state 0 and
      // nothing in a trend, whichever way mid_avg moves.
      EXPECT_EQ(m.messages[8], adx_slope > 1 ? 0 : 144);
    }
  }
}

TEST(MarketTiming, PreparedMarketEveryDay) {
  auto s = std::make_unique<IndicatorWork>();
  uint32_t seed = 99;
  float c = 3000.0f;
  for (int j = 0; j < IND_SLOTS; ++j) {
    // Unsigned overflow wraps, so the sequence is the same on every platform and the vote count at
    // the end is repeatable.
    seed = seed * 1664525u + 1013904223u;
    // The top byte gives daily steps from -25.4 to 25.6.
    c += static_cast<float>(static_cast<int>(seed >> 24) - 127) * 0.2f;
    s->index_close[0][j] = c;
    s->index_high[0][j] = c + 8;
    s->index_low[0][j] = c - 8;
    s->index_open[0][j] = c;
    s->volume[j] = 100000 + (seed >> 12) % 50000;
    s->counts[0][j] = static_cast<int16_t>(500 + (seed >> 20) % 900);
    s->counts[1][j] = static_cast<int16_t>(500 + (seed >> 8) % 900);
    s->counts[4][j] = static_cast<int16_t>((seed >> 4) % 200);
    s->counts[5][j] = static_cast<int16_t>((seed >> 14) % 200);
    s->volume1[j] = (seed >> 10) % 90000;
    s->volume2[j] = (seed >> 3) % 90000;
  }
  // The derived series must be computed before any day is rated, since the rating reads them from
  // the same work area.
  ind_compute_market(*s, IND_SLOTS, 1);
  int with_votes = 0;
  // Day 0 is included on purpose: rules that look back must cope with having no earlier output
  // day.
  for (int k = 0; k < IND_DAYS; ++k) {
    float up, neutral, down;
    int16_t messages[MARKET_RULES];
    rate_market_timing(*s, k, up, neutral, down, messages);
    ASSERT_NEAR(up + neutral + down, 1.0f, 1e-5) << k;
    // Days with 100 in slot 0 had no vote. Requiring more than 50 others keeps the sum check from
    // passing on default shares alone.
    with_votes += messages[0] != 100;
  }
  EXPECT_GT(with_votes, 50);
}
