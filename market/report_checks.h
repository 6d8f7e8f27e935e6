// The checks a report run makes before and while it computes: the master
// lists, its report date, a typed date against the data, disk space and the
// range of computed values.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/day_numbers.h"

// Type 0: master ticker list and the relative-strength market index; 1 also
// the group and sector list; 2 the ticker and account lists. 1 when present,
// else 0 after the help message and the log line.
int16_t rpt_check_master_lists(int type);

// The day a run of the function code computes for, from today and the
// system data date; batch codes 912-914 give the last trading day of the
// last complete week.
DayNumber rpt_report_date(int code, DayNumber today, DayNumber data_date);

// Today by the clock; the data date when the clock gives no day number.
DayNumber rpt_run_today();

// The last trading day of the week before `day` and the end of its week.
void rpt_week_bounds(DayNumber day, DayNumber& start, DayNumber& end);

// Shows help message 1 when the date text (the user's order) does not fit
// the data.
void rpt_check_data_date(int weekly, std::string_view date_text);

// 1 when the ticker directory's drive has room for a report table, else 0
// (after the warning when the space is short).
int16_t rpt_check_disk_space();

// Kind 0 stock computation, 1 group calculation: 0 when -1000 < value < 1000
// (the index's extremes updated), else -1 after the log line (or the log's
// error code).
int16_t rpt_check_range(int kind, std::string_view ticker, int index, double value, double* maxima,
                        double* minima);
