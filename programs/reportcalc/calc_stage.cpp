// The stage driver: disk check, fresh tables, the ticker pass, weighting,
// and the program's main with its chain.
#include "programs/reportcalc/calc_stage.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/error_log.h"
#include "common/frame.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_command.h"
#include "market/report_paths.h"
#include "market/report_settings.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/tables/tables.h"
#include "programs/reportcalc/stock_values.h"
#include "programs/reportcalc/ticker_pass.h"
#include "programs/reportcalc/weighting.h"
#include "programs/stockreports/stock_command.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

// Builds the daily or weekly stock table from start to finish and then hands over to the next
// program. reportcalc_main settles the command line, parameters and criteria, and
// rpt_run_calc_stage creates the tables, fills the ticker rows and weights them from the extremes
// gathered on the way. A single result code runs through all of this: the first failure skips the
// later steps, and the final value picks the program to chain to.
constexpr int kLogReports = 4;
constexpr int kNoDataMessage = 31;

// Shows a progress box while the weighted values are computed, then puts the saved screen area
// back. The buffer is sized for the same rectangle that is saved and restored, so the four
// coordinates must stay in step.
void weight_table(int weekly, int table, const double* maxima, const double* minima,
                  int16_t& result) {
  const int top = 10, left = 20, bottom = 15, right = 60;
  uint8_t* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, left, bottom, right)));
  scr_save_rect(top, left, bottom, right, saved);
  scr_scroll_window(0, scr_color(13), scr_color(14), top, left, bottom, right, 0);
  scr_draw_box(top, bottom, left, right, 3, scr_color(13), scr_color(14), scr_color(15),
               std::string(weekly ? " Weekly" : " Daily") + " Reports ");
  scr_write_at(13, 24, scr_color(13) | 16, scr_color(14), "Calculating weighted values......");
  // rpt_compute_weighted_values receives no table handle, so the table has to be selected first.
  tbl_select(table);
  rpt_compute_weighted_values(maxima, minima);
  // The outcome of moving back to the top becomes the stage result, so an error here counts as a
  // failure of the stage.
  result = static_cast<int16_t>(tbl_go_top());
  scr_restore_rect(top, left, bottom, right, saved);
  mem_free(saved);
}

}  // namespace

int16_t rpt_run_calc_stage(DayNumber today, int weekly, const ReportCriteria& criteria) {
  // Checked before anything is touched: when short, the old set stays whole.
  if (rpt_check_disk_space() == 0) return 1;
  double maxima[kCalcColumns], minima[kCalcColumns];
  // The start values are reversed, maxima low and minima high, so that the first real value of a
  // column can replace both.
  for (int i = 0; i < kCalcColumns; ++i) maxima[i] = -1111.1, minima[i] = 1111.1;
  int table = -1, control = -1;
  int16_t result = static_cast<int16_t>(rpt_create_stock_tables(weekly, table, control));
  if (result == 0) {
    result = static_cast<int16_t>(
        rpt_compute_ticker_rows(today, weekly, table, control, criteria, maxima, minima));
    if (result == 0) weight_table(weekly, table, maxima, minima, result);
  }
  // Runs on success and failure alike, and before the control file may be deleted below.
  tbl_close_all();
  if (result == 3) {
    const std::string line = std::string("No data for ") + (weekly ? "Weekly" : "Daily") + " Reports";
    // A failed log write replaces code 3 with its own code, which also changes the branch main
    // takes. The message is kept for attended runs, as a batch has nobody to answer it.
    if (int logged = log_append(kLogReports, 0, "", prm_params.data_date, line)) result = static_cast<int16_t>(logged);
    else if (!sys_batch_run) msg_show(kNoDataMessage);
  }
  // Any failure past the disk check removes the control file, so an incomplete table set is not
  // left with one.
  if (result != 0) plat_delete(rpt_stock_file_path(weekly, STOCK_FILE_CONTROL));
  return result;
}

int rpt_calc_weekly_flag(int argc, char** argv) {
  StockCommand command;
  return rpt_stock_command(argc, argv, command) ? command.weekly : -1;
}

int reportcalc_main(int argc, char** argv) {
  const int weekly = rpt_calc_weekly_flag(argc, argv);
  // The code below reads argv[2], so a refused command line has to be turned away before that.
  if (weekly < 0) frame_refuse_start();
  const int code = frame_function_code(argv[2]);
  const bool batch = rpt_is_batch_code(code);
  scr_cursor_shape(1, 0, 0);
  rpt_message_file(1);
  // Set before the parameters are read, so that no dialog of an unattended
  // run waits for ever.
  if (batch) sys_batch_run = 1;
  prm_read_params(0);
  const DayNumber today = prm_today_weekday();
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  rpt_load_criteria(weekly, criteria);
  if (tbl_init(3, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  // The weekly report may move the data date. This must come before the stage, whose log line and
  // price loading work from prm_params.data_date.
  if (weekly) prm_params.data_date = rpt_report_date(code, today, prm_params.data_date);

  int16_t result = rpt_run_calc_stage(today, weekly, criteria);
  rpt_free_criteria(criteria);
  rpt_message_file(0);
  const int shut = tbl_shutdown();
  // A shutdown error counts only when the stage succeeded; otherwise the earlier, more telling
  // code is kept.
  if (result == 0 && shut != 0) result = static_cast<int16_t>(shut);

  const std::string mode = argv[1];
  if (result == 0) {
    std::vector<std::string> words{mode, argv[2]};
    // A batch passes two more arguments on to the next program; other runs pass just the mode and
    // the function code.
    if (batch) words.insert(words.end(), {argv[3], argv[4]});
    run_chain_program("QRMMOD3D.EXE", words);
  } else if (result == 3 && batch) {
    // Nothing to index: the batch goes on with its next step.
    run_chain_program("QRMMOD3B.EXE", {mode, argv[2], weekly ? "2" : "1"});
  } else if (mode[0] == RUN_MODE_MENU) {
    rpt_chain_to_menu(mode, code);
  }
  // The exit code is 0 even after a failure; the outcome shows in the chained program and in the
  // stage's log line or message.
  return 0;
}
