// The stage driver and main of the stock report computation program.
#pragma once
#include <cstdint>

#include "analysis/report_criteria.h"
#include "common/day_numbers.h"

// 0 success, 1 stopped or short of disk space, 3 no record, else a table error.
int16_t rpt_run_calc_stage(DayNumber today, int weekly, const ReportCriteria& criteria);

// The weekly flag (0, 1) of a command line, or -1 when it is refused.
int rpt_calc_weekly_flag(int argc, char** argv);

int reportcalc_main(int argc, char** argv);
