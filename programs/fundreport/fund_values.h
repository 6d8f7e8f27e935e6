// One fund's values of the mutual fund report, computed in memory from its
// weekly closes, their dates, the market index's closes and, when the fund
// names one, its comparison symbol's closes.
#pragma once
#include <string>

#include "common/day_numbers.h"
#include "programs/fundreport/fund_grades.h"

constexpr double kFundNoRisk = -999.99;

struct FundInputs {
  const float* close = nullptr;       // 346 weekly closes, oldest first; 0 for no data
  const DayNumber* date = nullptr;    // the date of each week
  const float* market = nullptr;      // the market index's 346 weekly closes
  const float* comparison = nullptr;  // the comparison symbol's closes, or null
  double risk_free = 5.0;             // percent a year
  int year = 0;                       // the pass's calendar year less 1900
  int months = 12;                    // the return period
};

struct FundValues {
  // Field texts right-aligned in their widths (asterisks when wider);
  // empty when not computed.
  std::string rcc, mrsi, mvol, return_text;
  double risk = kFundNoRisk;           // two decimals, or the no-data mark
  bool graded[kGradeColumns] = {};     // the yearly values computed
  double yearly[kGradeColumns] = {};   // year to date, then the four years before
};

void rpt_compute_fund_values(const FundInputs& in, FundValues& out);

// Rounded to two decimals, half away from zero.
double rpt_round_cents(double value);
// RCC: the coefficient x 1000 rounded half away from zero to a whole.
std::string rpt_rcc_text(double rho);
// The text right-aligned in `width` columns; asterisks filling them when it
// is wider.
std::string rpt_fit_right(const std::string& text, int width);
