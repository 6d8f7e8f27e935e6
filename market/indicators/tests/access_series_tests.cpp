// Access Index day votes reach 45 points (100 percent) and the oscillators
// restart after a row without data.
#include <gtest/gtest.h>

#include <vector>

#include "market/indicators/access_series.h"

// The inputs lean the same way, rising series and p at 60 above q at 10, so the day votes must all
// land on one side and none on the other.
TEST(AccessSeries, VotesAndOscillators) {
  const int rows = 40;
  std::vector<float> f(rows);
  std::vector<int16_t> rising(rows), flag(rows, 1), p(rows, 60), q(rows, 10);
  // Squares give a slope that itself keeps growing, and the largest, 39 * 39 = 1521, still fits
  // int16_t.
  for (int r = 0; r < rows; ++r) {
    f[r] = static_cast<float>(r * r);
    rising[r] = static_cast<int16_t>(r * r);
  }
  AccessVoteInputs in;
  in.float_series = f.data();
  for (auto& s : in.int_series) s = rising.data();
  in.p = p.data(), in.q = q.data(), in.r = rising.data();
  int up = 0, down = 0;
  ind_access_day_votes(20, in, up, down);
  EXPECT_EQ(up, 100);
  EXPECT_EQ(down, 0);

  // One gap in the middle: row 20 must give 0, and row 21 must start again from 0, repeating row
  // 5.
  flag[20] = 0;
  std::vector<float> a(rows), b(rows);
  ind_access_oscillators(3, 5, rows, flag.data(), in, a.data(), b.data());
  EXPECT_EQ(a[4], 0.0f);
  EXPECT_FLOAT_EQ(a[5], 50.0f);  // from 0 with factor 0.5
  EXPECT_EQ(a[20], 0.0f);
  EXPECT_FLOAT_EQ(a[21], 50.0f);

  std::vector<float> d(rows);
  // Period 1 gives the factor 2 / (1 + 1) = 1, so d is simply 60 - 10 = 50 on a row with data.
  ind_access_diff_ema(1, rows, flag.data(), p.data(), q.data(), d.data());
  EXPECT_FLOAT_EQ(d[0], 50.0f);
  EXPECT_EQ(d[20], 0.0f);
  EXPECT_FLOAT_EQ(d[21], 50.0f);
}
