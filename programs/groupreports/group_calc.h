// The group and sector calculation: the pass over the group and sector
// list into the group report table, its progress screen, the members'
// signal counts, the weighting pass and the stage driver.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/report_criteria.h"
#include "market/indicators/indicator_periods.h"

constexpr int kGroupColumns = 5;  // RSR, MAC, DMI, PVI, VA
constexpr int kNoPeriodSet = -1;

// The whole calculation of the daily (0) or weekly (1) table.
// 0 done; 3 no data (also in a batch); 1 or another code when stopped or
// failed. Every nonzero result leaves no control table.
// Contract for the group report program: in a batch, 3 is a finished step
// with nothing to output, so start QRMMOD3B with the resume value, never
// QRMMOD3E, after the output stage's recomputation too.
int16_t rpt_run_group_calc_stage(int weekly, const ReportCriteria& criteria);

// The pass over GRPLIST: 0 done, 1 stopped (ESC, a missing list, market
// index or periods), or the table layer's error.
int16_t rpt_compute_group_rows(int weekly, int table, int control, double* group_max,
                               double* group_min, double* sector_max, double* sector_min,
                               const ReportCriteria& criteria);
void rpt_show_group_progress(int weekly);

// Counts of one group's members.
struct MemberCounts {
  int count = 0, macd = 0, di = 0, accumulation = 0, up_rating = 0, down_rating = 0;
};
// Adds one member: its price file (the lookup order), active, loadable.
// `period_set` is the set the periods were last read for.
void rpt_count_member_signals(const std::string& member, const ReportCriteria& criteria,
                              int weekly, int lookup, int& period_set, IndicatorPeriods& periods,
                              MemberCounts& counts);

// The weighting pass over the rows of one kind (groups: every type but 'S'):
// 0, or the first failed record write.
int16_t rpt_compute_group_weights(int group_flag, const double* maxima, const double* minima);

// A day's score: up x 100, or -(down x 100) when that is larger.
float rpt_group_score(float up, float down);
// The mean of a sum of deltas, + 0.5 and cut (0 without a count).
long rpt_average_delta(double sum, long count);

// NUMBER's text: right-aligned in 2 columns, "**" above 99.
std::string rpt_member_number_text(int count);
