// QRMMODBC's main: mode and code, the request, then the menu with its
// follow-up code, or CQRM with the report batch, or the end.
#include "programs/fundamentals/update_main.h"

#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/comm_settings.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "platform/process.h"
#include "programs/fundamentals/update_screens.h"

namespace {

// The menu's words after the mode word, by the code that ran.
std::vector<std::string> menu_words(int code, const std::string& word2) {
  switch (code) {
    case FC_RANK_FUND_1718: return {"1440", "0"};
    case FC_RANK_FUND_1719: return {"913", "1"};
    case FC_RANK_FUND_1720: return {"1312", "0"};
    case FC_RANK_FUND_1721: return {"914", "1"};
    case FC_RANK_FUND_1722: return {"1392", "0"};
    default: break;
  }
  if (code < FC_RANK_FUND_1718) return {word2, "0"};
  return {word2};
}

}  // namespace

int fundamentals_update_main(int argc, char** argv) {
  if (!frame_args_ok(argc, argv, "TX")) frame_refuse_start();
  const std::string mode = argv[1];
  const std::string word2 = argv[2];
  // Three words or fewer: the code of word 2, as from the menu.
  const bool automatic = mode[0] == RUN_MODE_BATCH && argc - 1 > 3;
  prm_read_params(0);
  msg_set_file("ORVMOD4A.MSG");
  msg_show(0);
  int code = 0;
  if (automatic) {
    char flags[6] = {};
    cfg_read_report_flags(flags);
    code = flags[4] == 'Y' ? FC_RANK_FUND_1721 : FC_RANK_FUND_1722;
  } else {
    code = frame_function_code(word2);
  }
  sys_batch_run = code >= FC_RANK_FUND_1719 ? 1 : 0;
  scr_clear_colors(text_fg(), text_bg());
  scr_cursor_shape(0, 12, 13);
  if (code == FC_PROCESS_SCAN_FILE)
    fund_process_scan_screen();
  else if (code == FC_RERANK_FUND_TELEPHONE)
    fund_rerank_screen();
  else if (code >= FC_RANK_FUND_1718 && code <= FC_RANK_FUND_1722)
    fund_ranking_after_update();
  kf_close_all();
  msg_show(-1);
  if (!automatic) {
    std::vector<std::string> words = {mode};
    for (std::string& w : menu_words(code, word2)) words.push_back(std::move(w));
    run_chain_program("QRM.EXE", words);
  } else if (code == FC_RANK_FUND_1721) {
    // The product's start command runs the report batch; when it cannot
    // start there is nothing to tell in an unattended run.
    plat_exec("CQRM", {"QRMMOD3B.EXE"});
  }
  scr_cursor_shape(0, 12, 13);
  scr_clear();
  return 0;
}
