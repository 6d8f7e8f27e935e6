// Slopes, direction codes, evaluators, parameter sets and the 3-byte decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "market/indicators/signal_eval.h"

TEST(RegressionSlope, LineAndShortWindow) {
  std::vector<float> line(346);
  for (int i = 0; i < 346; ++i) line[i] = static_cast<float>(i);
  EXPECT_FLOAT_EQ(ind_regression_slope(5, 100, line.data()), 1.0f);
  EXPECT_FLOAT_EQ(ind_regression_slope(10, 345, line.data()), 1.0f);
  // Before n values exist the window is x[0] .. x[b - 1]: 1, 2, 4 -> 1.5.
  const float pow2[] = {1, 2, 4, 8, 16};
  EXPECT_FLOAT_EQ(ind_regression_slope(5, 3, pow2), 1.5f);
  // One value is too few for a slope, and a period of 0 has no window at all. Both give 0.
  EXPECT_FLOAT_EQ(ind_regression_slope(5, 1, pow2), 0.0f);
  EXPECT_FLOAT_EQ(ind_regression_slope(0, 3, pow2), 0.0f);
  const int16_t ints[] = {1, 2, 4, 8, 16, 32};
  // The integer form must choose the same window: 8 and later values would make the slope steeper
  // than 1.5.
  EXPECT_FLOAT_EQ(ind_regression_slope_int(5, 3, ints), 1.5f);
}

TEST(DirectionCode, Cases) {
  // The previous code is part of the input: -5 and 2 give 6 after 0, 2 after 1 and 1 after 3.
  struct Case {
    int a, b, previous, expected;
  } cases[] = {
      {5, 5, 3, 2},   {-5, -10, 0, 4}, {-5, 2, 0, 6},  {-5, 5, 0, 1},  {-5, -3, 0, 5},
      {5, 6, 0, 1},   {5, -5, 0, 4},   {10, -2, 0, 2}, {10, -4, 0, 3},
      // remaps by the previous code
      {5, 5, 4, 6},   {5, 5, 6, 1},    {10, -4, 5, 5}, {10, -4, 6, 4}, {-5, -3, 2, 4},
      {-5, 2, 1, 2},  {-5, 2, 3, 1},   {-5, 2, 6, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ind_direction_code(c.a, c.b, c.previous), c.expected)
        << c.a << ", " << c.b << " after " << c.previous;
}

TEST(Evaluators, VoteSeries) {
  std::vector<float> rising(20), falling(20), flat(20, 3.0f);
  // Squares are used so that the slope itself keeps changing, and falling mirrors rising to test
  // the opposite votes.
  for (int i = 0; i < 20; ++i) {
    rising[i] = static_cast<float>(i * i);
    falling[i] = -static_cast<float>(i * i);
  }
  // The evaluators add to these counts instead of setting them. Rising adds 3 to up, falling adds
  // 3 to down, and the flat series then brings down to 4.
  int up = 0, down = 0;
  EXPECT_EQ(ind_eval_float_series(15, 1, rising.data(), up, down), 1);
  EXPECT_EQ(up, 3);
  EXPECT_EQ(ind_eval_float_series(15, 1, falling.data(), up, down), 4);
  EXPECT_EQ(down, 3);
  EXPECT_EQ(ind_eval_float_series(15, 1, flat.data(), up, down), 2);
  EXPECT_EQ(down, 4);
  // With the second argument 0 the result is 0 and the earlier counts stay as they are.
  EXPECT_EQ(ind_eval_float_series(15, 0, rising.data(), up, down), 0);
  EXPECT_EQ(up, 3);

  std::vector<int16_t> p(20, 50), q(20, 30), r(20, 0);
  // The counts are reset because the totals below are the sum over the three pair calls.
  up = down = 0;
  ind_eval_int_pair(10, p.data(), q.data(), r.data(), up, down);
  ind_eval_int_pair(10, q.data(), p.data(), r.data(), up, down);
  ind_eval_int_pair(10, p.data(), p.data(), r.data(), up, down);  // flat slope: up 1
  EXPECT_EQ(up, 4);
  EXPECT_EQ(down, 3);
}

TEST(Evaluators, TrendSlopeCrossing) {
  std::vector<float> rising(20), zero(20, 0.0f);
  for (int i = 0; i < 20; ++i) rising[i] = static_cast<float>(i * i);
  EXPECT_EQ(ind_eval_trend(15, rising.data()), 1);
  EXPECT_EQ(ind_eval_slope(15, rising.data()), 1);
  // Starting at -1 shows that the call stores the new state as well as returning it.
  int state = -1;
  EXPECT_EQ(ind_eval_crossing(15, state, rising.data(), zero.data()), 1);
  EXPECT_EQ(state, 1);
  // Within the bounds the slope splits at one unit a day; outside, 3 or 2.
  std::vector<float> gentle(20);
  for (int i = 0; i < 20; ++i) gentle[i] = 40.0f + 0.5f * static_cast<float>(i);
  // At index 15 gentle is 47.5, inside 15 to 75, and rises by 0.5 a day. The squares stand at 225,
  // above the upper bound, so their steepness does not matter.
  EXPECT_EQ(ind_eval_slope_n(15, 5, gentle.data(), 15, 75), 0);
  EXPECT_EQ(ind_eval_slope_n(15, 5, rising.data(), 15, 75), 3);
  // Mirrored, the value at index 15 is 52.5, still inside the bounds, but it falls by 0.5 a day.
  for (float& v : gentle) v = 100.0f - v;
  EXPECT_EQ(ind_eval_slope_n(15, 5, gentle.data(), 15, 75), 5);
}

TEST(ParamSet, ModesAndRefusal) {
  // The -1 values reveal which entries a call has written.
  float v[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(ind_param_set(0, v), 1);
  EXPECT_FLOAT_EQ(v[2], 8.5f);
  EXPECT_FLOAT_EQ(v[3], 13.6f);
  EXPECT_EQ(ind_param_set(3, v), 2);
  EXPECT_FLOAT_EQ(v[1], 60.0f);
  float untouched[5] = {7, 7, 7, 7, 7};
  // A refused mode must leave the caller's array untouched, which the sevens show.
  EXPECT_EQ(ind_param_set(5, untouched), -2);
  EXPECT_FLOAT_EQ(untouched[0], 7.0f);
}

TEST(DecodeValue24, Hundredths) {
  // Bytes are read low first from the given offset: D0 07 00 is 2000, or 20.00. The leading FF
  // must stay out. FF FF FF is the largest value, 16777215 hundredths, which shows that the number
  // is unsigned.
  const uint8_t bytes[] = {0xFF, 0xD0, 0x07, 0x00, 0xFF, 0xFF, 0xFF};
  EXPECT_FLOAT_EQ(ind_decode_value24(bytes, 1), 20.0f);
  EXPECT_FLOAT_EQ(ind_decode_value24(bytes, 4), 167772.15f);
}
