// Grades of the yearly risk-adjusted returns.
#include "programs/fundreport/fund_grades.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tables/tables.h"
#include "programs/fundreport/fund_report_tables.h"

namespace {

// Turns the yearly values of each column into letters by fifths. Values are counted during the
// pass, then rpt_grade_bounds sorts them and fixes the boundaries, and only after that can
// rpt_assign_grades look up letters for the table. All comparisons are made on whole hundredths.
constexpr long long kStartBound = 999999;  // 9999.99
constexpr char kLetters[] = "FDCBA";

// Compared in hundredths, so that a value read back from its field meets
// the boundary it was counted into.
long long in_cents(double value) { return std::llround(value * 100.0); }

}  // namespace

void rpt_grade_start(GradeState& state) {
  for (GradeColumn& c : state.columns) {
    c.cents.clear();
    c.count = 0;
    std::fill(std::begin(c.bounds), std::end(c.bounds), kStartBound);
  }
}

void rpt_grade_insert(GradeColumn& column, double value) {
  const long long cents = in_cents(value);
  column.cents.push_back(cents);
  ++column.count;
}

void rpt_grade_bounds(GradeColumn& column) {
  const long long n = static_cast<long long>(column.cents.size());
  // An empty column keeps its start boundaries.
  if (n == 0) return;
  std::sort(column.cents.begin(), column.cents.end());
  // Rounded up: 7 values give q = 2, so the fifths end at positions 2, 4, 6, 7 and 7. The first
  // matching fifth wins, so the highest of the 7 gets 'B' and the last fifth stays empty.
  const long long q = (n + kGradeFifths - 1) / kGradeFifths;
  for (int j = 0; j < kGradeFifths; ++j)
    column.bounds[j] = column.cents[std::min((j + 1) * q, n) - 1];
}

char rpt_grade_letter(const GradeColumn& column, double value) {
  const long long cents = in_cents(value);
  for (int j = 0; j < kGradeFifths; ++j)
    if (column.bounds[j] >= cents) return kLetters[j];
  return kLetters[kGradeFifths - 1];
}

int16_t rpt_assign_grades(const GradeState& state) {
  const FundReportFieldRefs& f = rpt_fund_refs;
  const TableFieldRef risks[kGradeColumns] = {f.risk1, f.risk2, f.risk3, f.risk4, f.risk5};
  const TableFieldRef grades[kGradeColumns] = {f.grade1, f.grade2, f.grade3, f.grade4, f.grade5};
  for (int moved = tbl_go_top(); moved == TBL_OK && !tbl_eof(); moved = tbl_skip(1)) {
    for (int k = 0; k < kGradeColumns; ++k) {
      // "*" marks a value that was never counted into the column.
      if (tbl_text(grades[k]) == "*") continue;
      const char letter = rpt_grade_letter(state.columns[k], tbl_number(risks[k]));
      tbl_put_text(grades[k], std::string(1, letter));
    }
    if (const int written = tbl_write_record(); written != TBL_OK)
      return static_cast<int16_t>(written);
  }
  return 0;
}

void rpt_free_grade_lists(GradeState& state) {
  for (GradeColumn& c : state.columns) {
    c.cents.clear();
    c.cents.shrink_to_fit();
  }
}
