// The mutual fund report program: start-up, the choice between computing
// and showing, and the chain to the index rebuilder, the batch driver or
// the menu.
#include "programs/fundreport/fundreport_main.h"

#include <vector>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/screen.h"
#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_settings.h"
#include "platform/tables/tables.h"
#include "programs/fundreport/fund_calc.h"
#include "programs/fundreport/fund_report.h"
#include "programs/fundreport/fund_report_tables.h"

namespace {

constexpr int kInteractiveCode = 880;
constexpr int kReportFlag = 14;
constexpr char kResumeStage[] = "3";

void chain_on(const FundReportRun& run, int16_t result, int16_t regenerated) {
  if (regenerated && result == 0) {
    std::vector<std::string> words{run.mode_word, run.code_text};
    if (run.batch) words.insert(words.end(), {run.request, kResumeStage});
    run_chain_program("QRMMOD3G.EXE", words);
  }
  // Also after QRMMOD3G could not be started: the batch goes on.
  if (run.batch && result == 0)
    run_chain_program("QRMMOD3B.EXE", {run.mode_word, run.code_text, kResumeStage});
  if (run.mode_word[0] == RUN_MODE_MENU) {
    rpt_chain_to_menu(run.mode_word, run.code);
  }
}

}  // namespace

bool rpt_parse_fund_command(int argc, char** argv, FundReportRun& run) {
  if (!rpt_read_report_command(argc, argv, run)) return false;
  if (!run.batch) return run.code == kInteractiveCode;
  return run.stage == "2" || run.stage == "3";
}

int rpt_fund_report_requested(const std::string& request) {
  return static_cast<int>(request.size()) > kReportFlag && request[kReportFlag] == 'Y';
}

int fundreport_main(int argc, char** argv) {
  FundReportRun run;
  if (!rpt_parse_fund_command(argc, argv, run)) frame_refuse_start();

  rpt_message_file(1);
  // Set before the parameters are read, so that no dialog of an unattended
  // run waits for ever.
  if (run.batch) sys_batch_run = 1;
  prm_read_params(0);
  const DayNumber today = rpt_run_today();
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  rpt_load_criteria(1, criteria);
  if (tbl_init(2, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  scr_cursor_shape(1, 0, 0);

  int16_t result = 0, regenerated = 0;
  std::string date_text;
  bool calculate = run.batch && run.stage == "2";
  const bool show = !run.batch || rpt_fund_report_requested(run.request);
  if (!calculate && show) {
    result = rpt_open_fund_tables(date_text);
    calculate = result == 1;
    if (calculate) result = 0;
  }
  if (calculate) {
    if (rpt_check_master_lists(0) == 0) {
      result = 1;
    } else {
      result = rpt_compute_fund_table(run.code, today, criteria);
      if (result == 0) regenerated = 1;
    }
  } else if (show && result == 0) {
    if (run.batch) rpt_bundle_report_name("Mutual Fund Report");
    result = rpt_fund_report(!run.batch, regenerated, date_text, today, criteria);
    tbl_close_all();
  }

  rpt_free_criteria(criteria);
  rpt_message_file(0);
  const int shut = tbl_shutdown();
  if (result == 0 && shut != 0) result = static_cast<int16_t>(shut);
  // A pass without funds is a finished step of the batch: nothing to index.
  if (run.batch && result == 3) {
    result = 0;
    regenerated = 0;
  }
  chain_on(run, result, regenerated);
  return 0;
}
