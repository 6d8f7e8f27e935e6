// The weekly statistics of the mutual fund report: the year of a pass, the
// return periods found in the loaded weeks, the volatility of the weekly
// changes, the return over a period, and the rank correlation of two
// funds' relative-strength changes.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"

constexpr int kFundWeeks = 346;   // series index 0 (oldest) .. 345 (newest week)
constexpr int kRankWeeks = 52;    // the changes of day indexes 113 .. 164

// The calendar year of the day less 1900.
int rpt_fund_year(DayNumber day);

// The period of `months` before the newest week (months > 0), the year to
// date (months -1) or the calendar year 1900 + year (months 0), its ends
// moved to the last trading day of their weeks. 1 when both ends lie in
// weeks of `dates` (the start day before the end day), found from the
// newest back; their indexes are the output. Else 0.
int16_t rpt_fund_period(const DayNumber* dates, int year, int months, int& start, int& end);

// The sample deviation of the weekly percent changes from a to b (each with
// the week before it, both closes above 0). 1 with at least one change (one
// alone gives 0.0), 0 with none.
int16_t rpt_weekly_volatility(const float* close, int a, int b, double& volatility);

// The percent change from the first value above 0 at or after a to the
// value at b, per period of the weeks present (annualised: per 52 weeks,
// else over b - a weeks). 0 when no week is left.
int16_t rpt_period_return(double& percent, int a, int b, const float* series, int annualise);

// Dense ranks: 1 for the smallest value, the same rank for equal values,
// one more for each larger distinct value.
void rpt_dense_ranks(const double* values, int count, int16_t* ranks);
// The dense ranks of the 52 changes of a day-indexed
// relative strength from day index 113 to 164.
void rpt_change_ranks(const float* rs, int16_t ranks[kRankWeeks]);

// Spearman's coefficient of two rank lists.
double rpt_rank_correlation(const int16_t* a, const int16_t* b, int count);
