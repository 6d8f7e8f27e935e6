// Weekly statistics of the mutual fund report.
#include "programs/fundreport/fund_statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/months_before.h"
#include "market/history_series.h"
#include "market/indicators/indicator_series.h"
#include "programs/fundreport/week_end_days.h"

namespace {

// Works out the weekly figures of a fund from series of 346 weeks, oldest first. rpt_fund_period
// turns a span of dates into two week indexes, which the volatility and return functions take as a
// and b. For the correlation, rpt_change_ranks ranks the 52 changes of one strength series and
// rpt_rank_correlation compares two such lists. No state is kept between calls, and a 0 from the
// int16_t functions means there is no usable value.
constexpr int kFirstRankDay = 113;

bool in_day_range(long day) { return day >= kDayNumberMin && day <= kDayNumberMax; }

// From the newest week back, the index of the week that holds the day.
int week_index(const DayNumber* dates, DayNumber day) {
  const long week = ind_calendar_week(day);
  for (int i = kFundWeeks - 1; i >= 0; --i)
    if (ind_calendar_week(dates[i]) == week) return i;
  return -1;
}

}  // namespace

int rpt_fund_year(DayNumber day) {
  int d = 0, m = 0, y = 0;
  dt_date_of_serial(day, d, m, y);
  return y - 1900;
}

int16_t rpt_fund_period(const DayNumber* dates, int year, int months, int& start, int& end) {
  start = end = -1;
  const long first_of_year = dt_serial_wide(1, 1, 1900 + year);
  long end_day = dates[kFundWeeks - 1];
  // With year 121, months 0 covers 2021 up to its last trading week, while -1 runs from 1 January
  // 2021 to the newest loaded week.
  if (months == 0) {
    const long last_of_year = dt_serial_wide(31, 12, 1900 + year);
    if (!in_day_range(last_of_year)) return 0;
    end_day = dt_previous_week_end_trading_day(static_cast<DayNumber>(last_of_year));
  }
  long start_day = 0;
  if (months > 0) {
    start_day = dt_months_before(static_cast<DayNumber>(end_day), months);
  } else {
    if (!in_day_range(first_of_year)) return 0;
    start_day = first_of_year;
  }
  start_day = dt_week_end_trading_day(static_cast<DayNumber>(start_day));
  // Year to date ends here while the newest week is the one holding 1 January, since the start
  // moves to that week's last trading day.
  if (start_day >= end_day) return 0;
  // A week's slot carries its newest day with data: the ends are matched by
  // their weeks.
  const int s = week_index(dates, static_cast<DayNumber>(start_day));
  const int e = week_index(dates, static_cast<DayNumber>(end_day));
  if (s < 0 || e < 0) return 0;
  start = s;
  end = e;
  return 1;
}

int16_t rpt_weekly_volatility(const float* close, int a, int b, double& volatility) {
  volatility = 0.0;
  a = std::max(a, 1);
  b = std::min(b, kFundWeeks - 1);
  std::vector<double> changes;
  for (int j = a; j <= b; ++j)
    if (close[j] > 0 && close[j - 1] > 0)
      changes.push_back((static_cast<double>(close[j]) - close[j - 1]) / close[j - 1] * 100.0);
  if (changes.empty()) return 0;
  if (changes.size() < 2) return 1;
  double mean = 0;
  for (double x : changes) mean += x;
  mean /= static_cast<double>(changes.size());
  double sum = 0;
  for (double x : changes) sum += (x - mean) * (x - mean);
  // Closes 100, 110, 99 give changes of 10 and -10, a mean of 0 and a sum of 200; divided by 2 -
  // 1, the root is 14.14.
  volatility = std::sqrt(sum / static_cast<double>(changes.size() - 1));
  return 1;
}

int16_t rpt_period_return(double& percent, int a, int b, const float* series, int annualise) {
  percent = 0.0;
  if (a < 0 || b >= kFundWeeks || b <= a) return 0;
  int first = a, weeks = b - a;
  while (first < b && !(series[first] > 0)) ++first, --weeks;
  if (weeks < 1) return 0;
  const double f = series[first], l = series[b];
  // With a 0, b 104 and the first value at week 26, 78 weeks remain: a gain of 30 percent gives 30
  // / 1.5 = 20 annualised, or 30 / 0.75 = 40 for the whole span.
  const double per = annualise ? weeks / 52.0 : static_cast<double>(weeks) / (b - a);
  percent = (l - f) / f * 100.0 / per;
  return 1;
}

void rpt_dense_ranks(const double* values, int count, int16_t* ranks) {
  std::vector<double> distinct(values, values + count);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (int i = 0; i < count; ++i)
    ranks[i] = static_cast<int16_t>(
        std::lower_bound(distinct.begin(), distinct.end(), values[i]) - distinct.begin() + 1);
}

void rpt_change_ranks(const float* rs, int16_t ranks[kRankWeeks]) {
  double changes[kRankWeeks];
  for (int s = 0; s < kRankWeeks; ++s) {
    // The last step reads index 165, so rs must hold at least 166 values.
    const double before = rs[kFirstRankDay + s], after = rs[kFirstRankDay + s + 1];
    changes[s] = before == 0 ? 0.0 : (after - before) / before;
  }
  rpt_dense_ranks(changes, kRankWeeks, ranks);
}

double rpt_rank_correlation(const int16_t* a, const int16_t* b, int count) {
  if (count < 2) return 0.0;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const double d = a[i] - b[i];
    sum += d * d;
  }
  const double n = count;
  // Equal lists give 1; 1, 2, 3 against 3, 2, 1 sums to 8 and gives 1 - 48 / 24 = -1.
  return 1.0 - 6.0 * sum / (n * (n * n - 1.0));
}
