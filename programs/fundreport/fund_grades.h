// The grades of the five yearly columns: each column's computed values,
// split into fifths once the pass is done, and the letters "F" (lowest
// fifth) to "A" written into the table.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kGradeColumns = 5;
constexpr int kGradeFifths = 5;

struct GradeColumn {
  std::vector<long long> cents;  // the column's values in hundredths
  long long bounds[kGradeFifths];  // the largest value of each fifth
  int count = 0;
};
struct GradeState {
  GradeColumn columns[kGradeColumns];
};

// Every boundary at 9999.99, no value counted.
void rpt_grade_start(GradeState& state);
// Counts a value (two decimals) into the column's list.
void rpt_grade_insert(GradeColumn& column, double value);
// The boundaries from the values sorted: with q = ceil(n / 5), fifth j
// (from 0) ends at the value at position min((j + 1) q, n).
void rpt_grade_bounds(GradeColumn& column);
// The letter of "FDCBA" of the first fifth whose boundary is at or above
// the value ("A" above them all).
char rpt_grade_letter(const GradeColumn& column, double value);
// Writes the grade of each computed column into every record of the
// selected table: 0, or the first failed write.
int16_t rpt_assign_grades(const GradeState& state);
void rpt_free_grade_lists(GradeState& state);
