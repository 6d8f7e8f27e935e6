// One fund's report values.
#include "programs/fundreport/fund_values.h"

#include <cmath>
#include <cstdio>

#include "analysis/close_series.h"
#include "market/indicators/indicator_series.h"
#include "programs/fundreport/fund_statistics.h"

namespace {

// Turns one fund's weekly series into the texts and numbers of its report row.
// rpt_compute_fund_values clears the output and fills the parts one after another; a part that
// cannot be computed keeps its empty text or no-data mark and the rest go on. The twelve-month
// volatility is shared: it is shown, and it divides both RISK and the year-to-date value, while
// earlier years use their own. Texts end in rpt_fit_right, which puts asterisks in place of a
// number too wide for its column.
constexpr int kLastDay = IND_DAYS - 1;
constexpr int kYearToDate = -1, kCalendarYear = 0;
constexpr int kTwelveMonths = 12;
constexpr int kRccWidth = 4, kMrsiWidth = 3, kMvolWidth = 5, kReturnWidth = 7;
// RISK shows in the seven columns of VAR, and its lowest value is the
// no-data mark.
constexpr double kRiskLowest = -999.98, kRiskHighest = 9999.99;
// What N 10.2 holds.
constexpr double kYearlyLowest = -999999.99, kYearlyHighest = 9999999.99;
// Keeps the cast to long long in range and the two-decimal text inside its 40 characters; larger
// values become 32 asterisks, wider than these fields, so rpt_fit_right fills the column with
// them.
constexpr double kHuge = 1e15;

std::string whole_text(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kHuge) return std::string(32, '*');
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string cents_text(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kHuge) return std::string(32, '*');
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double rank_correlation(const FundInputs& in) {
  float fund_rs[IND_DAYS], other_rs[IND_DAYS];
  ind_relative_strength_base100(kFundWeeks, in.close, in.market, fund_rs, 0);
  ind_relative_strength_base100(kFundWeeks, in.comparison, in.market, other_rs, 0);
  int16_t fund_ranks[kRankWeeks], other_ranks[kRankWeeks];
  rpt_change_ranks(fund_rs, fund_ranks);
  rpt_change_ranks(other_rs, other_ranks);
  return rpt_rank_correlation(fund_ranks, other_ranks, kRankWeeks);
}

// The risk-adjusted annualised return of a year's period, when it has one.
bool yearly_value(const FundInputs& in, int a, int b, double volatility, double& value) {
  double annual = 0;
  // The negated test refuses a NaN volatility as well as 0.
  if (!(volatility > 0) || !rpt_period_return(annual, a, b, in.close, 1)) return false;
  value = rpt_round_cents((annual - in.risk_free) / volatility);
  return std::isfinite(value) && value >= kYearlyLowest && value <= kYearlyHighest;
}

}  // namespace

double rpt_round_cents(double value) {
  return std::trunc((value >= 0 ? value + 0.005 : value - 0.005) * 100.0) * 0.01;
}

std::string rpt_rcc_text(double rho) {
  return rpt_fit_right(whole_text((rho >= 0 ? rho + 0.0005 : rho - 0.0005) * 1000.0), kRccWidth);
}

std::string rpt_fit_right(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

void rpt_compute_fund_values(const FundInputs& in, FundValues& out) {
  out = FundValues{};
  if (in.comparison) {
    out.rcc = rpt_rcc_text(rank_correlation(in));
  }

  int a = 0, b = 0;
  const bool period = rpt_fund_period(in.date, in.year, in.months, a, b) == 1;
  if (period) {
    float rs[IND_DAYS];
    ind_relative_strength_base100(kFundWeeks, in.close, in.market, rs, a);
    out.mrsi = rpt_fit_right(whole_text(static_cast<double>(rs[kLastDay]) + 0.5), kMrsiWidth);
  }

  double volatility = 0;
  int ya = 0, yb = 0;
  if (rpt_fund_period(in.date, in.year, kTwelveMonths, ya, yb) == 1 &&
      rpt_weekly_volatility(in.close, ya, yb, volatility) == 1) {
    // RISK divides by this rounded figure, the one displayed; a deviation under 0.005 becomes 0
    // and leaves RISK without a value.
    volatility = std::trunc((volatility + 0.005) * 100.0) * 0.01;
    if (volatility > 0) out.mvol = rpt_fit_right(cents_text(volatility), kMvolWidth);
  }
  // A volatility of 0 divides nothing.
  if (!(volatility > 0) || !std::isfinite(volatility)) volatility = 0;

  double r = 0;
  if (volatility > 0 && period && rpt_period_return(r, a, b, in.close, 0) == 1) {
    out.return_text = rpt_fit_right(cents_text(rpt_round_cents(r)), kReturnWidth);
    const double weeks = b - a;
    // Over 52 weeks a return of 9 at a risk-free 5 and a volatility of 2 gives (9 - 5) / 2 = 2.00;
    // over 26 weeks only 2.5 is taken off, giving 3.25.
    const double risk = rpt_round_cents((r - weeks * (1.0 / 52.0) * in.risk_free) / volatility);
    if (std::isfinite(risk) && risk >= kRiskLowest && risk <= kRiskHighest) out.risk = risk;
  }

  // The loop reuses a and b for each year's period, so MRSI, RETURN and RISK must be done before
  // it.
  for (int k = 0; k < kGradeColumns; ++k) {
    double v = volatility;
    if (k == 0) {
      if (!(volatility > 0) || rpt_fund_period(in.date, in.year, kYearToDate, a, b) != 1) continue;
    } else {
      if (rpt_fund_period(in.date, in.year - k, kCalendarYear, a, b) != 1 ||
          rpt_weekly_volatility(in.close, a, b, v) != 1)
        continue;
    }
    // yearly[k] can be written even when the range test fails, so readers must go by graded[k].
    out.graded[k] = yearly_value(in, a, b, v, out.yearly[k]);
  }
}
