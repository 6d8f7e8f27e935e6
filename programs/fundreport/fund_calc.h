// The mutual fund report calculation: the pass over the master ticker list
// into the report table with its progress screen, the grades, and the stage
// driver.
#pragma once
#include <cstdint>

#include "analysis/report_criteria.h"
#include "common/day_numbers.h"
#include "programs/fundreport/fund_grades.h"

// The whole calculation: 0 done; 3 no fund (logged, also in a batch; the
// notice only outside one); 1 stopped or short of disk space (the old
// tables then stay as they were); else a table error. Every nonzero result
// after the tables were made leaves no control table.
// Contract for the program: in a batch, 3 is a finished step with nothing
// to output, so start QRMMOD3B with the resume value, never QRMMOD3G.
int16_t rpt_run_fund_calc_stage(DayNumber today, const ReportCriteria& criteria);

// The calculation for the report date of the function code, which replaces
// the data date first.
int16_t rpt_compute_fund_table(int code, DayNumber today, const ReportCriteria& criteria);

// The pass: 0 done, 1 stopped (ESC, a missing list, market index or
// periods, a failed log line), or the table layer's error.
int16_t rpt_compute_fund_rows(DayNumber today, int table, int control,
                              const ReportCriteria& criteria, GradeState& grades);
void rpt_show_fund_progress();

// The risk-free rate of criterion 53 (5.0 when it does not parse, after the
// parser's message).
double rpt_fund_risk_free_rate(const ReportCriteria& criteria);

// The control record's intraday flag from the pass's counts.
bool rpt_fund_intraday(DayNumber latest, DayNumber expected, DayNumber today, int processed,
                       int current, bool flag);
