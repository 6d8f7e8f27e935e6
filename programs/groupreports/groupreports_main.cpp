// The group and sector report program: start-up, the choice between
// computing and showing, the batch pass over the requested reports, and the
// chain to the index rebuilder, the batch driver or the menu.
#include "programs/groupreports/groupreports_main.h"

#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/memory.h"
#include "common/screen.h"
#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_settings.h"
#include "platform/tables/tables.h"
#include "programs/groupreports/group_analysis_report.h"
#include "programs/groupreports/group_breakout_report.h"
#include "programs/groupreports/group_report_run.h"
#include "programs/groupreports/group_report_tables.h"

namespace {

struct ReportTexts {
  std::string date, groups, sectors;
};

int16_t show_report(const GroupReportRun& run, int code, const ReportTexts& texts,
                    int16_t& regenerated, const ReportCriteria& criteria) {
  const int interactive = !run.batch;
  if (code == kGroupBreakoutReportCode)
    return rpt_group_breakout_report(interactive, regenerated, texts.date, criteria);
  const int kind = code == 817 || code == 833 ? GROUP_KIND_GROUPS : GROUP_KIND_SECTORS;
  return rpt_group_analysis_report(interactive, run.weekly, kind, texts.date,
                                   kind == GROUP_KIND_GROUPS ? texts.groups : texts.sectors,
                                   regenerated, criteria);
}

// Prints the requested reports of the pass in order while none fails. A
// table found missing is computed instead, which ends the pass.
int16_t print_batch(const GroupReportRun& run, DayNumber today, int16_t& regenerated,
                    const ReportCriteria& criteria) {
  int position = 0;
  int16_t result = 0;
  for (int16_t code; result == 0 &&
                     (code = rpt_next_group_report(run.weekly, position, run.request)) >= 0;) {
    ReportTexts texts;
    // Each report opens with its own code, so that 850 gets the breakout order.
    const int16_t opened =
        rpt_open_group_report(run.weekly, code, texts.date, texts.groups, texts.sectors);
    if (opened == 1) {
      result = rpt_compute_group_table(run.weekly, run.code, today, criteria);
      if (result == 0) regenerated = 1;
      break;
    }
    if (opened != 0) return opened;
    rpt_bundle_report_name(rpt_group_report_name(code));
    result = show_report(run, code, texts, regenerated, criteria);
    tbl_close_all();
  }
  return result;
}

void chain_on(const GroupReportRun& run, int16_t result, int16_t regenerated) {
  if (regenerated && result == 0) {
    std::vector<std::string> words{run.mode_word, run.code_text};
    if (run.batch) words.insert(words.end(), {run.request, run.weekly ? "6" : "4"});
    run_chain_program("QRMMOD3E.EXE", words);
  }
  // Also after QRMMOD3E could not be started: the batch goes on.
  if (run.batch && result == 0)
    run_chain_program("QRMMOD3B.EXE", {run.mode_word, run.code_text, run.weekly ? "6" : "5"});
  if (!run.mode_word.empty() && run.mode_word[0] == RUN_MODE_MENU) {
    rpt_chain_to_menu(run.mode_word, run.code);
  }
}

}  // namespace

int groupreports_main(int argc, char** argv) {
  GroupReportRun run;
  if (!rpt_parse_group_command(argc, argv, run)) frame_refuse_start();

  rpt_message_file(1);
  // Set before the parameters are read, so that no dialog of an unattended
  // run waits for ever.
  if (run.batch) sys_batch_run = 1;
  prm_read_params(0);
  const DayNumber today = rpt_run_today();
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  rpt_load_criteria(run.weekly, criteria);
  if (tbl_init(2, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  scr_cursor_shape(1, 0, 0);

  int16_t result = 0, regenerated = 0;
  ReportTexts texts;
  bool calculate = false;
  if (run.batch) {
    calculate = run.stage == "3" || run.stage == "5";
  } else {
    result = rpt_open_group_report(run.weekly, run.code, texts.date, texts.groups, texts.sectors);
    calculate = result == 1;
    if (calculate) result = 0;
  }
  if (calculate) {
    if (rpt_check_master_lists(1) == 0) {
      result = 1;
    } else {
      result = rpt_compute_group_table(run.weekly, run.code, today, criteria);
      if (result == 0) regenerated = 1;
    }
  } else if (result == 0) {
    result = run.batch ? print_batch(run, today, regenerated, criteria)
                       : show_report(run, run.code, texts, regenerated, criteria);
  }

  rpt_free_criteria(criteria);
  rpt_message_file(0);
  const int shut = tbl_shutdown();
  if (result == 0 && shut != 0) result = static_cast<int16_t>(shut);
  // A family without data is a finished step of the batch: nothing to index.
  if (run.batch && result == 3) {
    result = 0;
    regenerated = 0;
  }
  chain_on(run, result, regenerated);
  return 0;
}
