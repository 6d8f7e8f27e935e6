// The weekly statistics, week-end trading days, periods, RCC and grades of
// the mutual fund report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/market_calendar.h"
#include "programs/fundreport/fund_calc.h"
#include "programs/fundreport/fund_grades.h"
#include "programs/fundreport/fund_statistics.h"
#include "programs/fundreport/fund_values.h"
#include "programs/fundreport/week_end_days.h"
#include "testsupport/testsupport.h"

namespace {

// Arguments run day, month, year, so day(4, 1, 1995) is 4 January.
DayNumber day(int d, int m, int y) { return dt_serial_of_date(d, m, y); }

// The built-in holidays of each year, in a directory without holiday.idx.
struct FundStatistics : ::testing::Test {
  TempDir dir;
  // Declared after dir because it uses its path; it is therefore also destroyed first, before the
  // directory goes.
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    reset_platform();
    // A global that outlives a test. It is cleared before and after, so a holiday year left by one
    // test cannot carry over into another.
    dt_holiday_year = 0;
  }
  void TearDown() override { dt_holiday_year = 0; }
};

// 346 weeks, each dated on its last trading day, ending at `newest`.
std::vector<DayNumber> weekly_dates(DayNumber newest) {
  // Filled from the end: the newest week sits at kFundWeeks - 1 and index 0 is the oldest.
  std::vector<DayNumber> dates(kFundWeeks);
  DayNumber d = newest;
  for (int i = kFundWeeks - 1; i >= 0; --i) {
    dates[i] = d;
    // The previous week end of a day that is one itself is that same day, so stepping back is
    // needed to reach the week before. Three days are enough from a Friday and from a Thursday
    // before a holiday: 13 April 1995 gives Monday the 10th, whose previous week end is the 7th.
    d = dt_previous_week_end_trading_day(static_cast<DayNumber>(d - 3));
  }
  return dates;
}

int index_of(const std::vector<DayNumber>& dates, DayNumber d) {
  for (int i = 0; i < kFundWeeks; ++i)
    if (dates[i] == d) return i;
  return -1;
}

}  // namespace

// Both functions count the day itself when it is a week's last trading day, and otherwise look
// forward or back. Good Friday shows the difference: its week has already ended on Thursday the
// 13th, so the next end is the 21st.
TEST_F(FundStatistics, WeekEndTradingDays) {
  const struct {
    DayNumber from, end, previous;
  } cases[] = {
      {day(4, 1, 1995), day(6, 1, 1995), day(30, 12, 1994)},   // a Wednesday
      {day(13, 4, 1995), day(13, 4, 1995), day(13, 4, 1995)},  // before Good Friday
      {day(14, 4, 1995), day(21, 4, 1995), day(13, 4, 1995)},  // Good Friday
      {day(12, 4, 1995), day(13, 4, 1995), day(7, 4, 1995)},
      {day(15, 4, 1995), day(21, 4, 1995), day(13, 4, 1995)},  // a Saturday
      {day(31, 12, 2020), day(31, 12, 2020), day(31, 12, 2020)},
      {day(7, 4, 1995), day(7, 4, 1995), day(7, 4, 1995)},     // a trading Friday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(dt_week_end_trading_day(c.from), c.end);
    EXPECT_EQ(dt_previous_week_end_trading_day(c.from), c.previous);
  }
  // Held at the ends of the day numbers.
  EXPECT_GE(dt_week_end_trading_day(kDayNumberMax), kDayNumberMax - 7);
  EXPECT_LE(dt_previous_week_end_trading_day(kDayNumberMin), kDayNumberMin + 7);
}

// Years count from 1900 and day 1 is 1 January 1980. As 1980 is a leap year, day 366 is still in
// it and 367 opens 1981; 15341 is 31 December 2021.
TEST_F(FundStatistics, YearOfAPass) {
  const struct {
    DayNumber day;
    int year;
  } cases[] = {{365, 80}, {366, 80}, {367, 81}, {15341, 121}};
  for (const auto& c : cases) EXPECT_EQ(rpt_fund_year(c.day), c.year) << c.day;
}

// A months value of 12 goes back that far from the newest week, -1 means the year to date and 0
// the whole calendar year. A period that cannot be found gives 0 and sets both ends to -1.
TEST_F(FundStatistics, PeriodsAreFoundByTheirWeeks) {
  const DayNumber newest = day(31, 12, 2021);
  std::vector<DayNumber> dates = weekly_dates(newest);
  const int year_end = index_of(dates, day(31, 12, 2020));
  // 31 December 2020 was a Thursday before a holiday, hence that week's last trading day, 52 weeks
  // before the newest entry: 346 - 1 - 52 = 293.
  ASSERT_EQ(year_end, kFundWeeks - 1 - 52);
  struct Case {
    const char* name;
    int year, months, found, start, end;
  } cases[] = {
      {"12 months", 121, 12, 1, year_end, kFundWeeks - 1},
      {"year to date", 121, -1, 1, year_end + 1, kFundWeeks - 1},  // from Fri 8 Jan
      {"calendar 2020", 120, 0, 1, index_of(dates, day(3, 1, 2020)), year_end},
      {"no such months", 121, 32767, 0, -1, -1},
      {"year after the data", 122, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Started at 0 so that the -1 of a period not found must have been written by the call.
    int start = 0, end = 0;
    EXPECT_EQ(rpt_fund_period(dates.data(), c.year, c.months, start, end), c.found);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
  // A week without data on its last trading day still holds the period's start.
  dates[year_end] = day(30, 12, 2020);
  int start = 0, end = 0;
  EXPECT_EQ(rpt_fund_period(dates.data(), 121, 12, start, end), 1);
  EXPECT_EQ(start, year_end);
}

// In the first case the changes are +10 and -10 percent with a mean of 0, so the sample deviation
// is the square root of 200, or 14.1421. A close of 0 means no data, and a change needs two closes
// above 0 in neighbouring weeks. One change alone succeeds with volatility 0.
TEST_F(FundStatistics, VolatilityOfWeeklyChanges) {
  const struct {
    std::vector<float> closes;
    int a, b, result;
    double volatility;
  } cases[] = {
      {{100, 110, 99}, 0, 2, 1, 14.1421},  // none at index 0
      {{100, 110}, 1, 1, 1, 0.0},          // one change
      {{0, 110, 0, 99}, 1, 3, 0, 0.0},     // no two closes above 0 in a row
      {{100, 110, 121}, 2, 1, 0, 0.0},
  };
  for (const auto& c : cases) {
    // The series is padded with zeros to its full length, so weeks beyond the listed closes count
    // as absent.
    std::vector<float> close(kFundWeeks, 0.0f);
    std::copy(c.closes.begin(), c.closes.end(), close.begin());
    // Started at -1 so that a volatility of 0 shows the function has set it, even where it returns
    // 0.
    double v = -1;
    EXPECT_EQ(rpt_weekly_volatility(close.data(), c.a, c.b, v), c.result);
    EXPECT_NEAR(v, c.volatility, 1e-4);
  }
}

// The change is spread over the weeks between the first and last values present, then scaled. From
// 100 to 121 is 21 percent in 2 weeks, or 10.5 a week: times the 4 weeks of the period gives 42,
// times 52 gives 546. A single value has no change and returns 0.
TEST_F(FundStatistics, ReturnOverTheWeeksPresent) {
  const struct {
    std::vector<float> series;
    int annualise, result;
    double percent;
  } cases[] = {
      {{0, 0, 100, 110, 121}, 0, 1, 42.0},
      {{0, 0, 100, 110, 121}, 1, 1, 546.0},
      {{100, 90}, 0, 1, -10.0},
      {{0, 0, 0, 0, 0}, 0, 0, 0.0},
      {{0, 0, 0, 0, 5}, 1, 0, 0.0},
  };
  for (const auto& c : cases) {
    // Exactly a to b on the heap: a read past b is caught.
    std::vector<float> series(c.series);
    double r = -1;
    EXPECT_EQ(rpt_period_return(r, 0, static_cast<int>(series.size()) - 1, series.data(),
                                c.annualise),
              c.result);
    EXPECT_NEAR(r, c.percent, 1e-9);
  }
}

TEST_F(FundStatistics, RanksAndCorrelation) {
  // Dense ranks: the two equal values share rank 2 and the next one gets 3, with no gap.
  const double values[] = {0.1, -0.2, 0.1, 0.3};
  int16_t ranks[4];
  rpt_dense_ranks(values, 4, ranks);
  EXPECT_EQ(std::vector<int16_t>(ranks, ranks + 4), (std::vector<int16_t>{2, 1, 2, 3}));

  int16_t up[kRankWeeks], down[kRankWeeks];
  for (int i = 0; i < kRankWeeks; ++i) up[i] = static_cast<int16_t>(i + 1), down[i] = static_cast<int16_t>(kRankWeeks - i);
  EXPECT_EQ(rpt_rcc_text(rpt_rank_correlation(up, up, kRankWeeks)), "1000");
  // The text shows thousandths in four characters. A correlation of -1 would need five for -1000,
  // so it becomes asterisks; -0.9996 below rounds to the same.
  EXPECT_EQ(rpt_rcc_text(rpt_rank_correlation(up, down, kRankWeeks)), "****");
  const struct {
    double rho;
    const char* text;
  } texts[] = {{0.5, " 500"}, {-0.0374, " -37"}, {0.0004, "   0"}, {-0.9996, "****"}};
  for (const auto& t : texts) EXPECT_EQ(rpt_rcc_text(t.rho), t.text) << t.rho;

  // Day-indexed relative strength: equal changes rank alike.
  std::vector<float> rs(166, 100.0f);
  // The steps from index 113 on have the ratios 1.5, 0.5, 1.5, 2 and then 1. These are exact in
  // floating point, so the two rises by half tie at rank 3 while the flat stretch ranks 2.
  rs[114] = 150, rs[115] = 75, rs[116] = 112.5, rs[117] = 225;
  for (int d = 118; d < 166; ++d) rs[d] = 225;
  int16_t change_ranks[kRankWeeks];
  rpt_change_ranks(rs.data(), change_ranks);
  EXPECT_EQ(std::vector<int16_t>(change_ranks, change_ranks + 5),
            (std::vector<int16_t>{3, 1, 3, 4, 2}));
}

// The cases fit a fifth of count / 5 rounded up, handed out from the lowest value as F. Seven
// values make fifths of two: 1 and 2 get F, 3 and 4 D, 5 and 6 C, and 7 only reaches B. Equal
// values always share a letter, the lower one, as with the two 1.13.
TEST_F(FundStatistics, GradesByFifths) {
  const struct {
    std::vector<double> values;
    const char* letters;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "FFDDCCBBAA"},
      {{7, 6, 5, 4, 3, 2, 1}, "BCCDDFF"},  // met in any order
      {{-0.5}, "F"},
      {{1.13, 1.13, 2.5}, "FFC"},  // the first two fifths end at 1.13
  };
  for (const auto& c : cases) {
    GradeColumn column;
    GradeState state;
    rpt_grade_start(state);
    // Works on a copy of one column as rpt_grade_start leaves it, so the cases do not affect one
    // another.
    column = state.columns[0];
    for (double v : c.values) rpt_grade_insert(column, v);
    // The bounds depend on the whole set of values, so they are worked out after the last insert
    // and before the first letter is asked for.
    rpt_grade_bounds(column);
    std::string letters;
    for (double v : c.values) letters += rpt_grade_letter(column, v);
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(column.count, static_cast<int>(c.values.size()));
  }
}

// When the latest day is the expected one, the flag is set unless about nine in ten of the
// processed funds are current: nine of ten clears it, eight does not, and neither does having
// processed none. Data older than today clears even a flag already set, while a latest day equal
// to today but before the expected week end sets it.
TEST_F(FundStatistics, IntradayFlagOfTheControlRecord) {
  const DayNumber expected = day(31, 12, 2021), week_before = day(24, 12, 2021),
                  monday = day(3, 1, 2022);
  const struct {
    const char* name;
    DayNumber latest, today;
    int processed, current;
    bool flag, want;
  } cases[] = {
      {"nine of ten current", expected, expected, 10, 9, false, false},
      {"eight of ten current", expected, expected, 10, 8, false, true},
      {"none processed", expected, expected, 0, 0, false, true},
      {"current keeps a set flag", expected, expected, 10, 10, true, true},
      {"older than today", week_before, expected, 10, 0, true, false},
      {"before the expected day", week_before, week_before, 10, 0, false, true},
      {"after the expected day", monday, expected, 10, 10, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rpt_fund_intraday(c.latest, expected, c.today, c.processed, c.current, c.flag),
              c.want)
        << c.name;
}
