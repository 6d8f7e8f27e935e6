// The group and sector report program's command line, batch list, day and
// table computation.
#include "programs/groupreports/group_report_run.h"

#include "common/frame.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "programs/groupreports/group_calc.h"

namespace {

// Turns the command line into a run, picks the reports of a batch pass one by one and starts the
// table computation. Parsing comes first, since the weekly flag it sets selects both the pass list
// and the table. The caller keeps the list position between calls; the shared data date is the one
// global changed here.
struct ListedReport {
  int flag;  // position in the request
  int16_t code;
};
constexpr ListedReport kDailyPass[] = {{9, 817}, {10, 818}, {11, 850}};
constexpr ListedReport kWeeklyPass[] = {{25, 833}, {26, 834}};

bool report_code(int code) {
  return code == 817 || code == 818 || code == 833 || code == 834 || code == 850;
}

}  // namespace

bool rpt_parse_group_command(int argc, char** argv, GroupReportRun& run) {
  if (!rpt_read_report_command(argc, argv, run)) return false;
  if (!run.batch) {
    run.weekly = run.code == 833 || run.code == 834;
    return report_code(run.code);
  }
  // A batch takes its period from the stage alone, 5 and 6 being weekly, so its code is not tested
  // here.
  if (run.stage != "3" && run.stage != "4" && run.stage != "5" && run.stage != "6") return false;
  run.weekly = run.stage == "5" || run.stage == "6";
  return true;
}

int16_t rpt_next_group_report(int weekly, int& position, std::string_view request) {
  const ListedReport* list = weekly ? kWeeklyPass : kDailyPass;
  const int count = weekly ? 2 : 3;
  if (position < 0) position = 0;
  while (position < count) {
    // The position moves before the flag is tested, so the next call resumes behind the report
    // returned: with 'Y' at 9 and 11 the calls give 817, 850 and then -1.
    const ListedReport& r = list[position++];
    if (r.flag < static_cast<int>(request.size()) && request[r.flag] == 'Y') return r.code;
  }
  return -1;
}

const char* rpt_group_report_name(int code) {
  switch (code) {
    case 817: return "Daily Group Analysis Report";
    case 818: return "Daily Sector Analysis Report";
    case 833: return "Weekly Group Analysis Report";
    case 834: return "Weekly Sector Analysis Report";
    case 850: return "Group Trendline Breakout Report";
    default: return "";
  }
}

int16_t rpt_compute_group_table(int weekly, int code, DayNumber today,
                                const ReportCriteria& criteria) {
  if (weekly) prm_params.data_date = rpt_report_date(code, today, prm_params.data_date);
  return rpt_run_group_calc_stage(weekly, criteria);
}
