// What a run of the group and sector report program was asked for: its
// command line, the reports of a batch pass, its day, and the computation
// of a table for the run's report date.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/report_criteria.h"
#include "common/day_numbers.h"
#include "market/report_command.h"

using GroupReportRun = ReportRun;

// False when the command line must be refused: fewer than two words, a mode
// other than 'T' or 'X', a code the program does not serve, or a batch code
// without a request and a stage "3" to "6".
bool rpt_parse_group_command(int argc, char** argv, GroupReportRun& run);

// From `position` on, the code of the first report of the daily (817, 818,
// 850) or weekly (833, 834) pass whose request flag is 'Y'; the position
// is left behind it. -1 when none is left. Flags past the request's end
// are 'N'.
int16_t rpt_next_group_report(int weekly, int& position, std::string_view request);

// The report's name in the batch status window.
const char* rpt_group_report_name(int code);

// Computes the daily or weekly table; a weekly table is computed for the
// report date of the code, which replaces the data date first.
int16_t rpt_compute_group_table(int weekly, int code, DayNumber today,
                                const ReportCriteria& criteria);
