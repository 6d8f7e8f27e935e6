// The rebuilders' shared main.
#include "programs/reindex/reindex_main.h"

#include <cstdlib>

#include "common/dialog_wait.h"
#include "common/file_error.h"
#include "common/frame.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_selection.h"
#include "market/report_settings.h"
#include "platform/runtime.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/stock_command.h"

namespace {

// The indexing window.
constexpr int kTop = 10, kLeft = 20, kBottom = 15, kRight = 60;

bool group_code(int code) {
  return code == 817 || code == 818 || code == 833 || code == 834 || code == 850;
}

// The group and fund families' codes (the stock family has its own rule).
bool serves(ReindexFamilyKind kind, int code) {
  if (rpt_is_batch_code(code)) return true;
  if (kind == REINDEX_GROUP) return group_code(code);
  return kind == REINDEX_FUND && code == 880;
}

// Weekly for an interactive run rests on the code alone: 833 and 834 are the weekly group codes,
// while 817, 818 and 850 run daily, and so does a fund run.
int interactive_weekly(ReindexFamilyKind kind, int code) {
  return kind == REINDEX_GROUP && (code == 833 || code == 834);
}

// Batch resume value for the driver after this family's pass.
const char* resume_value(ReindexFamilyKind kind, int weekly) {
  switch (kind) {
    case REINDEX_STOCK:
      return weekly ? "2" : "1";
    case REINDEX_GROUP:
      return weekly ? "6" : "5";
    case REINDEX_FUND:
      return "3";
  }
  return "";
}

// The number handed to rpt_bundle_window for this pass. It is not the resume value as a number: a
// weekly group pass has type 5 but resumes with "6".
int request_type(ReindexFamilyKind kind, int weekly) {
  switch (kind) {
    case REINDEX_STOCK:
      return weekly ? 2 : 1;
    case REINDEX_GROUP:
      return weekly ? 5 : 4;
    case REINDEX_FUND:
      return 3;
  }
  return 0;
}

std::string window_title(ReindexFamilyKind kind, int weekly) {
  if (kind == REINDEX_FUND) return " Mutual Fund Report ";
  std::string title = weekly ? " Weekly" : " Daily";
  return title + (kind == REINDEX_STOCK ? " Reports " : " Group/Sector Reports ");
}

// Runs the family's build between drawing the box and putting back the screen it covered. The
// result is held while the tables close and the screen returns, so a failed build cleans up the
// same way as a good one.
int16_t index_under_window(const ReindexFamily& family, const ReindexRun& run, int table,
                           const ReportCriteria& criteria) {
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_scroll_window(0, text_fg(), text_bg(), kTop, kLeft, kBottom, kRight, 0);
  scr_draw_box(kTop, kBottom, kLeft, kRight, 3, frame_fg(), frame_bg(), frame_fg(),
               window_title(family.kind, run.weekly));
  scr_write_at(13, 34, text_fg() + 16, text_bg(), "Indexing.....");
  const int16_t result = family.build(run, table, criteria);
  tbl_close_all();
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
  return result;
}

}  // namespace

// Stock lines go through their own parser; group and fund lines go through a shared one, plus a
// check that the code belongs to the family. For a group run, weekly then comes from the code when
// interactive and from the stage in a batch.
bool reindex_parse_command(ReindexFamilyKind kind, int argc, char** argv, ReindexRun& run) {
  if (kind == REINDEX_STOCK) {
    StockCommand command;
    if (!rpt_stock_command(argc, argv, command)) return false;
    run.mode_word = argv[1];
    run.code = command.code;
    run.code_text = std::to_string(run.code);
    run.batch = command.batch;
    run.weekly = command.weekly;
    if (run.batch) {
      // Reading argv[3] and argv[4] relies on rpt_stock_command having refused a batch line
      // without them.
      run.request = argv[3];
      run.stage = argv[4];
    }
    return true;
  }
  if (!rpt_read_report_command(argc, argv, run) || !serves(kind, run.code)) return false;
  if (!run.batch) {
    run.weekly = interactive_weekly(kind, run.code);
    return true;
  }
  if (kind == REINDEX_GROUP) {
    // Stage "4" is the daily group pass; any other stage text, such as "6", counts as weekly.
    run.weekly = run.stage == "4" ? 0 : 1;
  }
  return true;
}

void reindex_run(const ReindexFamily& family, int argc, char** argv) {
  ReindexRun run;
  if (!reindex_parse_command(family.kind, argc, argv, run)) frame_refuse_start();

  rpt_message_file(1);
  // Set before the parameters are read, so that no dialog of an unattended
  // run waits for ever.
  if (run.batch) sys_batch_run = 1;
  prm_read_params(0);
  ReportCriteria criteria;
  // The group and fund builders ignore their criteria argument, so those families pass the
  // structure on unfilled and have nothing to free at the end.
  if (family.kind == REINDEX_STOCK) {
    rpt_alloc_criteria(criteria);
    rpt_load_criteria(run.weekly, criteria);
  }
  if (tbl_init(1, 1, 20, 1000, 0) != 0 || tbl_pool_limits(65536, 4096, 0, 4096, 0) != 0)
    mem_fatal_exit();
  scr_cursor_shape(1, 0, 0);

  const std::string path = family.table_path(run);
  const int table = tbl_open(path);
  int16_t error = ferr_check_negative_handle(table, path);
  bool empty = false;
  if (error == 0) {
    // Counted while the table is still open, because index_under_window closes all tables before
    // it returns. An empty table is indexed all the same; the flag matters only for where a batch
    // run goes next.
    empty = tbl_record_count() == 0;
    error = index_under_window(family, run, table, criteria);
  }
  const int shut = tbl_shutdown();
  // The first error stands: a clean shut-down after a failed build is no success.
  if (error == 0) error = static_cast<int16_t>(shut);
  if (family.kind == REINDEX_STOCK) rpt_free_criteria(criteria);
  rpt_message_file(0);

  const bool menu = !run.mode_word.empty() && run.mode_word[0] == RUN_MODE_MENU;
  // A failed run goes on neither to the report program nor to the batch driver: in menu mode it
  // returns to the menu, otherwise it ends here.
  if (error != 0) {
    if (menu) rpt_chain_to_menu(run.mode_word, run.code);
    plat_exit(0);
  }
  if (run.batch) {
    // Group and fund passes count as wanted whatever the request holds; a stock pass also needs
    // rpt_any_selected to find something requested for its own period.
    const bool wanted = family.kind != REINDEX_STOCK || rpt_any_selected(run.weekly, run.request);
    // An empty pass goes back to the driver: the report program would only
    // compute the same empty table again and come back here.
    if (empty || !wanted) {
      run_chain_program("QRMMOD3B.EXE", {run.mode_word, run.code_text,
                                         resume_value(family.kind, run.weekly)});
      plat_exit(0);
    }
    rpt_bundle_window(0);
    rpt_bundle_window(request_type(family.kind, run.weekly));
    run_chain_program(family.target, {run.mode_word, run.code_text, run.request, run.stage});
  } else {
    run_chain_program(family.target, {run.mode_word, run.code_text});
  }
  // The stock rebuilder ends after a failed start; the others go to the menu.
  if (menu && family.kind != REINDEX_STOCK) rpt_chain_to_menu(run.mode_word, run.code);
  plat_exit(0);
}
