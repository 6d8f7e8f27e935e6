// The stock reports program's main and report dispatch.
#include "programs/stockreports/stockreports_main.h"

#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_settings.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/stock_command.h"

namespace {

constexpr int kDailyEnd = 12;
constexpr int kLastPosition = 24;
constexpr int kDailyBreakoutPosition = 11;
constexpr int kWeeklyFirst = 16;

// A request shorter than the scan is valid: its absent positions simply select nothing.
char request_at(std::string_view request, int position) {
  return position < static_cast<int>(request.size()) ? request[position] : 'N';
}

}  // namespace

// The caller keeps the position between calls and repeats until -1. With the daily request
// "YNNNNNNNNNNY" the first call gives report 1 and leaves position 1, the second gives report 10
// and leaves 12, the third gives -1.
int rpt_next_requested_report(int& position, int weekly, std::string_view request) {
  if (position < 0) position = 0;
  for (; position <= kLastPosition; ++position) {
    const int p = position;
    if (!weekly) {
      if (p >= kDailyEnd) {
        ++position;
        return -1;
      }
      if (p == 9 || p == 10) continue;
    } else if (p < kWeeklyFirst) {
      continue;
    }
    if (request_at(request, p) != 'Y') continue;
    ++position;
    // The weekly positions start at 16, so 16 gives report 1 and 24 gives report 9.
    if (weekly) return p - 15;
    return p == kDailyBreakoutPosition ? 10 : p + 1;
  }
  return -1;
}

int stockreports_main(int argc, char** argv) {
  StockCommand command;
  if (!rpt_stock_command(argc, argv, command)) frame_refuse_start();
  const std::string mode = argv[1];
  const std::string code_word = argv[2];
  // Word 3 is certain to exist here, since the command rule refuses a batch code with fewer than
  // five words.
  const std::string request = command.batch ? argv[3] : "";

  rpt_message_file(1);
  // Before the parameters are read, so that no dialog of a batch waits for ever.
  if (command.batch) sys_batch_run = 1;
  prm_read_params(0);
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  rpt_load_criteria(command.weekly, criteria);
  if (tbl_init(3, 8, 12, 3000, 0) != 0) mem_fatal_exit();

  StockReportRun run;
  run.weekly = command.weekly;
  run.interactive = !command.batch;
  run.criteria = &criteria;
  int16_t error = 0;
  int position = 0;
  for (;;) {
    // An interactive run would get the same report on each pass; the break at the loop's end lets
    // it run once.
    const int report =
        command.batch ? rpt_next_requested_report(position, command.weekly, request) : command.report;
    if (report < 0) break;
    const int16_t opened = static_cast<int16_t>(rpt_open_stock_report(
        run.weekly, report, run.table, run.indexes, run.date_text, run.ratio_text));
    // Missing data ends the loop without an error, and the run later chains to the program that
    // gets the same command words.
    if (opened == 1) {
      run.regenerate = 1;
      break;
    }
    if (opened != 0) {
      error = opened;
      break;
    }
    const StockReportModule* module = rpt_stock_report_module(report);
    if (command.batch) rpt_bundle_report_name(module->name);
    error = module->entry(run);
    tbl_close_all();
    if (error != 0 || !command.batch) break;
  }
  // A result of 0 from the master list check turns into an error, which stops the chain to the
  // recomputation below.
  if (run.regenerate && error == 0 && rpt_check_master_lists(0) == 0) error = 1;

  rpt_free_criteria(criteria);
  rpt_message_file(0);
  const int shut = tbl_shutdown();
  // A shutdown failure is kept only if no earlier error would be hidden by it.
  if (error == 0 && shut != 0) error = static_cast<int16_t>(shut);

  if (run.regenerate && error == 0) {
    std::vector<std::string> words{mode, code_word};
    if (command.batch) words.insert(words.end(), {argv[3], argv[4]});
    run_chain_program("QRMMOD3C.EXE", words);
  } else if (!command.batch || error != 0) {
    if (mode[0] == RUN_MODE_MENU) {
      rpt_chain_to_menu(mode, command.code);
    }
  } else {
    // The last word is "1" for daily and "2" for weekly, unlike the "0" and "1" this program
    // itself receives.
    run_chain_program("QRMMOD3B.EXE", {mode, code_word, command.weekly ? "2" : "1"});
  }
  return 0;
}
