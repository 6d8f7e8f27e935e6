// QRMMOD3H: generate or read MARKET.LOG, show or print it, chain on.
#include "programs/marketlog/marketlog_main.h"

#include <string>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_command.h"
#include "market/report_settings.h"
#include "platform/runtime.h"
#include "platform/tables/tables.h"
#include "programs/marketlog/generation.h"
#include "programs/marketlog/printing.h"
#include "programs/marketlog/viewer.h"

namespace {

// Runs the program from its command line to its exit: gets a header and lines, shows or prints
// them, shuts the tables down and chains on. An interactive run reads the log and generates it
// only when the read gives -1; a batch generates at stage "6" and otherwise reads. One result
// value carries a failure through, and a nonzero value skips the output and the batch's next
// program.
constexpr int kMenuCode = 896;
constexpr int kRequestPosition = 15;

bool parse(int argc, char** argv, ReportRun& c) {
  // The menu code is required only outside a batch.
  return rpt_read_report_command(argc, argv, c) && (c.batch || c.code == kMenuCode);
}


}  // namespace

int16_t mlog_view_or_print(DayNumber today, int interactive, MarketLogHeader& header,
                           std::vector<MarketLogSectorLine>& lines) {
  if (!interactive) return mlog_print(0, header, lines);
  for (;;) {
    int16_t regenerate = 0;
    const int16_t left = mlog_viewer(regenerate, header, lines);
    if (!regenerate) return left;
    // Tables are closed before each new generation. A failed one ends the loop with its code;
    // otherwise the viewer opens again on the refilled header and lines.
    tbl_close_all();
    if (int16_t rc = mlog_generate(today, header, lines)) return rc;
  }
}

void marketlog_main(int argc, char** argv) {
  ReportRun command;
  if (!parse(argc, argv, command)) frame_refuse_start();
  rpt_message_file(1);
  if (command.batch) sys_batch_run = 1;
  prm_read_params(0);
  const DayNumber today = rpt_run_today();
  if (tbl_init(2, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  scr_cursor_shape(1, 0, 0);

  MarketLogHeader header;
  std::vector<MarketLogSectorLine> lines;
  int16_t result = 0;
  if (!command.batch) {
    scr_clear_colors(scr_color(0), scr_color(1));
    result = static_cast<int16_t>(rpt_read_market_log(header, lines));
    if (result == -1) result = mlog_generate(today, header, lines);
  } else if (command.stage == "6") {
    result = mlog_generate(today, header, lines);
  } else {
    result = static_cast<int16_t>(rpt_read_market_log(header, lines));
  }

  // Position 15 counts from 0, so the request needs at least 16 characters; the size is tested
  // first to keep the index in range.
  const bool wanted = !command.batch || (command.request.size() > kRequestPosition &&
                                         command.request[kRequestPosition] == 'Y');
  if (result == 0 && wanted) {
    if (command.batch) {
      rpt_bundle_report_name("Market Log Report");
    }
    const int16_t shown = mlog_view_or_print(today, !command.batch, header, lines);
    // A batch whose form was not printed is not resumed.
    if (command.batch) result = shown;
  }

  lines.clear();
  tbl_close_all();
  rpt_message_file(0);
  const int shut = tbl_shutdown();
  // An earlier failure is kept in preference to the shutdown's own.
  if (result == 0) result = static_cast<int16_t>(shut);

  // Reached only after the tables are shut down, so the next program starts with this one's work
  // closed.
  if (command.batch && result == 0)
    run_chain_program("QRMMOD3B.EXE", {command.mode_word, command.code_text, "7"});
  if (command.mode_word[0] == RUN_MODE_MENU) {
    rpt_chain_to_menu(command.mode_word, command.code);
  }
  plat_exit(0);
}
