// The report batch driver's main: the command line, the seven steps, the
// Access Index update after them and the return to the menu.
#include "programs/batchdriver/batchdriver_main.h"

#include <vector>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/access_index.h"
#include "market/bundle_window.h"
#include "market/comm_settings.h"
#include "market/menu_followup.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_settings.h"
#include "platform/runtime.h"
#include "platform/tables/tables.h"
#include "programs/batchdriver/batch_steps.h"

namespace {

constexpr int kMenuBatchCode = 912;
constexpr int kUnattendedCode = 913;
constexpr int kLastBatchCode = 914;
constexpr int kNoRequestHelp = 28;
constexpr int kMarketLogStep = 6;

// Where the Access Index update shows its progress in the status window.
constexpr int kAccessTickerRow = 9, kAccessTickerColumn = 13;
constexpr int kAccessTimeRow = 9, kAccessTimeColumn = 24;
constexpr int kAccessBoxRow = 12;

struct Driver {
  BatchCommand command;
  std::vector<std::string> prefix;  // mode, code and request of the step programs
  bool layer_live = false;
  int last_shut = 0;  // result of the last shut-down of the table layer
  bool window_shown = false;
};

// The message file open clears the batch flag: every dialog of the batch
// still waits at most 60 seconds.
void open_messages() {
  rpt_message_file(1);
  sys_batch_run = 1;
}

void start_layer(Driver& d) {
  if (tbl_init(1, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  d.layer_live = true;
}

void shut_layer(Driver& d) {
  d.last_shut = tbl_shutdown();
  d.layer_live = false;
}

// Starts the step's program in place of the driver. Returns only when it
// could not be started; the failure screen has then replaced the status
// window, and the batch goes on with the next step.
void start_step_program(Driver& d, int step, const char* program, const char* stage) {
  if (step != kMarketLogStep) shut_layer(d);
  rpt_message_file(0);
  std::vector<std::string> words = d.prefix;
  words.push_back(stage);
  run_chain_program(program, words);
  open_messages();
  if (!d.layer_live) start_layer(d);
  d.window_shown = false;
}

void run_steps(Driver& d, int generate_all, const std::string& request) {
  const BatchCommand& c = d.command;
  bool reached = !c.resume;
  bool stopped = false;  // a list the recompute needs is missing
  for (int k = 1; k <= kBatchSteps; ++k) {
    const BatchStep& step = kBatchStepTable[k - 1];
    if (c.resume && c.resume_value == step.resume_value) reached = true;
    if (k == kMarketLogStep) stopped = false;
    if (!reached || stopped) continue;
    if (!d.window_shown) {
      rpt_bundle_window(0);
      d.window_shown = true;
    }
    rpt_bundle_window(k);
    const int test = step.test(c.code, generate_all, prm_params.data_date, request);
    if (test == STEP_OUTPUT) {
      start_step_program(d, k, step.output_program, step.output_stage);
    } else if (test == STEP_RECOMPUTE) {
      if (step.list_check != kNoListCheck && !rpt_check_master_lists(step.list_check)) {
        stopped = true;
        if (k == kBatchSteps) reached = false;
        continue;
      }
      start_step_program(d, k, step.recompute_program, step.recompute_stage);
    }
  }
}

void show_access_heads() {
  scr_write_at(2, 13, scr_color(0) + 16, scr_color(1), "Updating Access Index        ");
  scr_write_at(8, 13, scr_color(0), scr_color(1), "Ticker     Estimated time remaining");
}

// Brings the Access Index up to the day the batch ran for; a failure ends
// the update and nothing more is said.
void update_access_index(DayNumber data_date) {
  DayNumber e = 0, p = 0;
  int intraday = 0;
  cfg_expected_data_day(data_date, e, p, intraday);
  const DayNumber reach = intraday ? p : e;
  DayNumber first = 0, last = 0, complete = 0;
  AccessFile file;
  if (acc_open(reach, first, last, complete, file) != 0) return;
  if (acc_close(file) != 0) return;
  const int from = last == 0 ? 0 : (complete != 0 ? complete : last) + 1;
  if (from > reach) return;
  show_access_heads();
  int result = 0;
  if (from != 0) {
    result = acc_compute_access_index(0, reach, static_cast<DayNumber>(from), reach, intraday,
                                      kAccessTickerRow, kAccessTickerColumn, kAccessTimeRow,
                                      kAccessTimeColumn, kAccessBoxRow);
    scr_blank_run(kAccessTickerRow, kAccessTickerColumn, 65);
  }
  if (first > 0 && result == 0) {
    show_access_heads();
    const DayNumber through = reach == first ? reach : static_cast<DayNumber>(first - 1);
    acc_compute_access_index(1, reach, 0, through, intraday, kAccessTickerRow,
                             kAccessTickerColumn, kAccessTimeRow, kAccessTimeColumn,
                             kAccessBoxRow);
  }
}

[[noreturn]] void end_batch(const BatchCommand& c) {
  rpt_message_file(0);
  if (c.mode_word[0] == RUN_MODE_MENU) {
    rpt_chain_to_menu(c.mode_word, c.code);
  }
  scr_cursor_shape(0, 12, 13);
  scr_clear();
  plat_exit(0);
}

}  // namespace

bool batch_parse_command(int argc, char** argv, BatchCommand& c) {
  if (!frame_args_ok(argc, argv, "TXD")) return false;
  const int code = frame_function_code(argv[2]);
  if (code < kMenuBatchCode || code > kLastBatchCode) return false;
  c.mode_word = argv[1];
  c.code_word = argv[2];
  const int words = argc - 1;
  // The start after a communications run passes further words.
  const bool unattended = c.mode_word[0] == RUN_MODE_BATCH && words > 4;
  c.code = unattended ? kUnattendedCode : code;
  c.resume = !unattended && words >= 3;
  c.resume_value = c.resume ? frame_function_code(argv[3]) : 0;
  if (unattended) {
    c.child_mode.assign(1, 'X');
    c.child_code = "914";
  } else {
    // The step programs know no mode 'D': they run unattended and resume the
    // driver in 'X'.
    c.child_mode = c.mode_word;
    if (c.child_mode[0] == RUN_MODE_D) c.child_mode[0] = RUN_MODE_BATCH;
    c.child_code = c.code_word;
  }
  return true;
}

void batchdriver_main(int argc, char** argv) {
  Driver d;
  if (!batch_parse_command(argc, argv, d.command)) frame_refuse_start();
  const BatchCommand& c = d.command;
  open_messages();
  prm_read_params(0);
  scr_cursor_shape(1, 0, 0);
  if (!c.resume) {
    rpt_bundle_window(0);
    d.window_shown = true;
  }
  std::string request;
  rpt_read_selection(request);
  int generate_all = 0;
  if (c.code == kMenuBatchCode) {
    std::string option;
    if (rpt_genrpts_flags(0, option) != 0) end_batch(c);
    if (!option.empty() && option[0] == 'Y') {
      generate_all = 1;
    } else if (txt_char_index('Y', request.c_str()) < 0) {
      msg_show(kNoRequestHelp);
      end_batch(c);
    }
  }
  d.prefix = {c.child_mode, c.child_code, request};
  start_layer(d);
  run_steps(d, generate_all, request);
  if (d.layer_live) shut_layer(d);
  if (d.last_shut == 0 && c.code != kMenuBatchCode) {
    char flags[6];
    cfg_read_report_flags(flags);
    if (flags[2] == 'Y') update_access_index(prm_params.data_date);
  }
  end_batch(c);
}
