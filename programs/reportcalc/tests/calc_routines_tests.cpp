// The computation's routines: texts, volatilities, crossings, the bounds of
// look-backs and periods from the criteria, and the ticker periods of VA.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/report_criteria.h"
#include "market/indicators/indicator_periods.h"
#include "programs/reportcalc/calc_routines.h"
#include "programs/reportcalc/stock_values.h"
#include "testsupport/testsupport.h"

namespace {

// Checks the report calculation's routines, and then the whole per-ticker computation, on series
// built in memory. The shared ramp climbs 0.25 a slot from 10.00 to 96.25, with highs and lows
// 0.25 either side, so expected figures can be worked out by hand. Tests overwrite single slots or
// criteria to reach an edge, such as a zero close, a close equal to its average or a look-back
// longer than the series.
std::unique_ptr<IndicatorWork> rising_work() {
  auto w = std::make_unique<IndicatorWork>();
  for (int i = 0; i < IND_SLOTS; ++i) {
    w->close[i] = w->open[i] = 10.0f + 0.25f * i;
    w->high[i] = w->close[i] + 0.25f;
    w->low[i] = w->close[i] - 0.25f;
    w->volume[i] = 100000 + 5000 * (i % 7);
    w->date[i] = static_cast<int16_t>(5000 + i);
  }
  return w;
}

// Owns a criteria set for the length of a test: allocated and filled with the defaults on
// construction, freed on destruction. A test then changes just the criterion it is about.
struct Criteria {
  ReportCriteria c;
  Criteria() {
    rpt_alloc_criteria(c);
    for (int i = 0; i < kCriteriaCount; ++i) rpt_set_criterion(c, i, rpt_criterion_default(i));
  }
  ~Criteria() { rpt_free_criteria(c); }
};

}  // namespace

TEST(CalcTexts, HundredthsCarryAndSignals) {
  // 0.859996 is 85.9996 in hundredths, so rounding has to carry through both decimals to 86.00.
  // The leading blanks hold the width at six characters.
  const std::pair<double, const char*> cases[] = {
      {0.859996, " 86.00"}, {0.0, "  0.00"}, {1.0, "100.00"}, {0.5, " 50.00"}, {0.0123, "  1.23"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(rpt_format_hundredths(value), text) << value;
  EXPECT_STREQ(rpt_signal_text(0, 1), "UP");
  EXPECT_STREQ(rpt_signal_text(1, 2), "DN");
  EXPECT_STREQ(rpt_signal_text(0, 2), "DOWN");
}

// Leading letters move behind the digits only when the code is letters followed by digits;
// all-digit, all-letter and mixed codes come back unchanged.
TEST(CalcTexts, FundamentalCode) {
  EXPECT_EQ(rpt_fundamental_code("AB123"), "123AB");
  EXPECT_EQ(rpt_fundamental_code("123"), "123");
  EXPECT_EQ(rpt_fundamental_code("SP"), "SP");
  EXPECT_EQ(rpt_fundamental_code("AB12C"), "AB12C");
}

TEST(CalcVolatility, ReturnPeriodsAndZeroClose) {
  auto w = rising_work();
  EXPECT_EQ(rpt_return_volatility(*w, 1), 0);
  EXPECT_EQ(rpt_return_volatility(*w, 2), 0);  // one return has no spread
  // A period of 3 covers three closes, 95.75, 96.00 and 96.25, and so two returns. The divisor is
  // one less than the number of returns, here 1, which leaves the plain sum of squares.
  const double c3 = w->close[343], c4 = w->close[344], c5 = w->close[345];
  const double x1 = std::log(c4 / c3), x2 = std::log(c5 / c4);
  const double m = (x1 + x2) / 2, s = (x1 - m) * (x1 - m) + (x2 - m) * (x2 - m);
  EXPECT_NEAR(rpt_return_volatility(*w, 3), std::sqrt(s) * 100.0, 1e-9);  // variance = S
  EXPECT_EQ(rpt_return_volatility(*w, 1000), rpt_return_volatility(*w, 346));
  // Slot 340 lies inside the last 10 closes, where a logarithm of zero would spoil the result; 0
  // is expected instead.
  w->close[340] = 0;
  EXPECT_EQ(rpt_return_volatility(*w, 10), 0);
}

TEST(CalcVolatility, RangeWindowAndBounds) {
  auto w = rising_work();
  // 24 days reach back to slot 322, whose close is 90.50 and low 90.25; the highest high is 96.50
  // at slot 345.
  EXPECT_NEAR(rpt_range_volatility(*w, 24), (96.5 - 90.25) / 90.25 * 100.0, 1e-4);
  EXPECT_EQ(rpt_range_volatility(*w, 0), 0);
  EXPECT_EQ(rpt_range_volatility(*w, -5), 0);
  EXPECT_EQ(rpt_range_volatility(*w, 5000), rpt_range_volatility(*w, 346));
}

TEST(CalcBounds, CloseBackOutsideTheSeriesIsZero) {
  auto w = rising_work();
  EXPECT_EQ(calc_close_back(*w, 1), w->close[345]);
  EXPECT_EQ(calc_close_back(*w, 346), w->close[0]);
  // Both neighbours of the valid range, 0 and 347, are tried along with far-off values.
  for (int n : {0, -3, 347, 32767}) EXPECT_EQ(calc_close_back(*w, n), 0.0f) << n;
}

TEST(CalcCrossing, EqualCloseLooksFurtherBackAndStopsAtTheFirstAverage) {
  float close[IND_SLOTS] = {}, average[IND_DAYS] = {};
  for (int k = 0; k < IND_DAYS; ++k) average[k] = 10.0f;
  for (int i = 0; i < IND_SLOTS; ++i) close[i] = 10.0f;
  // Up on the last day after a close equal to the average.
  close[345] = 11.0f;
  close[343] = 9.0f;
  // Slot 344 equals the average, so the side before the crossing comes from slot 343, at 9 below
  // it.
  EXPECT_EQ(rpt_ma_crossing(close, average), 1);
  close[343] = 11.0f;
  // Above two days back: the day before's step down is the crossing.
  EXPECT_EQ(rpt_ma_crossing(close, average), -1);
  // Equal all the way back: the step-back ends without reading before day 20.
  for (int i = 0; i < IND_SLOTS; ++i) close[i] = 10.0f;
  EXPECT_EQ(rpt_ma_crossing(close, average), 0);
  EXPECT_EQ(rpt_no_ma_crossing_within(close, average, 5000), 1);
  close[345] = 9.0f;
  close[344] = 11.0f;
  EXPECT_EQ(rpt_ma_crossing(close, average), -1);
  // The fall from 11 to 9 happens on the last day, so even a window of one step contains it.
  EXPECT_EQ(rpt_no_ma_crossing_within(close, average, 1), 0);
}

TEST(CalcBounds, LookBacksNeverRateBeforeDayFour) {
  auto w = rising_work();
  auto r = std::make_unique<StockRatingSeries>();
  ind_build_rating_series(*w, *r, 0, IND_SLOTS, IND_DAYS, 1);
  auto ratings = std::make_unique<DayRatings>();
  ratings->reset(*w, *r);
  int direction, rating, opposing;
  // Look-back and limit are far larger than the series, so only the routine's own bounds can stop
  // the search. The done flags show afterwards which days were rated.
  rpt_find_action_signal(*ratings, 1, CALC_LAST_DAY, 32767, 32767, direction, rating, opposing);
  Criteria c;
  rpt_set_criterion(c.c, 44, "32767");
  ReviewSignal s;
  rpt_find_review_signal(*ratings, c.c, 32767, s);
  for (int k = 0; k < CALC_FIRST_RATED_DAY; ++k) EXPECT_FALSE(ratings->done[k]) << k;
  int turn = 0, day = 0;
  rpt_find_turn(*r, 1, turn, 32767, day);  // no ratio before day 0 is read
  EXPECT_EQ(turn, 0);
}

TEST(CalcValues, VolumeAccumulationTakesItsOwnPeriods) {
  reset_platform();
  Criteria c;
  float market[IND_SLOTS];
  for (float& m : market) m = 100.0f;
  auto compute = [&](int obv_n, int mfr_n, StockValues& v) {
    auto w = rising_work();
    for (int i = 1; i < IND_SLOTS; i += 3) w->close[i] -= 0.2f;  // some down days
    auto r = std::make_unique<StockRatingSeries>();
    auto ratings = std::make_unique<DayRatings>();
    IndicatorPeriods p;
    ind_default_periods(p);
    uint8_t block[512] = {};
    block[0] = '1';
    for (int i = 0; i < 31; ++i) block[10 + i] = static_cast<uint8_t>(ind_ticker_period(p, i + 1));
    // Period number k sits at byte 9 + k, so these two bytes are periods 7 and 8, overriding the
    // defaults copied in above.
    block[10 + 6] = static_cast<uint8_t>(mfr_n);
    block[10 + 7] = static_cast<uint8_t>(obv_n);
    ind_apply_ticker_block(p, block, 0);
    StockInputs in;
    in.market_close = market;
    in.periods = &p;
    in.criteria = &c.c;
    rpt_compute_stock_values(*w, *r, *ratings, in, v);
    // The series go back to the caller so that the expected ratios can be computed from the very
    // same arrays.
    return std::make_pair(std::move(w), std::move(r));
  };
  StockValues standard, ten;
  compute(21, 21, standard);
  auto [w, r] = compute(10, 10, ten);
  // The rating series keeps its periods whatever the ticker's block says, so va_c and obv_c match
  // while va moves.
  EXPECT_EQ(ten.va_c, standard.va_c);
  EXPECT_EQ(ten.obv_c, standard.obv_c);
  EXPECT_NE(ten.va, standard.va);
  float obv[IND_DAYS], mfr[IND_DAYS];
  ind_obv_ratio(*w, 10, IND_SLOTS, obv, w->close, w->volume);
  ind_money_flow_ratio(*w, 10, IND_SLOTS, mfr, w->high, w->low, w->close);
  EXPECT_NEAR(ten.va, (obv[165] + mfr[165]) * 0.5, 1e-4);
  // The loop lowers slots 1, 4, 7 and so on; 345 is not among them, so the last close is still the
  // ramp's 96.25.
  EXPECT_EQ(standard.price, "96.25");
}
