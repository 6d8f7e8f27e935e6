// QRMMOD2A's main: mode and code checks, the parameters and message file,
// the function's screen and the chain back to the menu.
#include "programs/datamaint/datamaint_main.h"

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/message_pager.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "programs/datamaint/reduce_screen.h"
#include "programs/datamaint/split_screen.h"
#include "programs/datamaint/status_screen.h"
#include "programs/datamaint/symbol_change_screen.h"

int datamaint_main(int argc, char** argv) {
  if (!frame_args_ok(argc, argv, "T")) frame_refuse_start();
  prm_read_params(0);
  sys_batch_run = 0;
  msg_set_file("ORVMOD2A.MSG");
  msg_show(0);
  switch (frame_function_code(argv[2])) {
    case FC_REDUCE_DATA_FILE: dm_reduce_screen(); break;
    case FC_STOCK_SPLIT: px_split_distribution_screen(0); break;
    case FC_FUND_DISTRIBUTION: px_split_distribution_screen(1); break;
    case FC_SYMBOL_CHANGE: dm_symbol_change_screen(); break;
    case FC_CHANGE_STATUS: dm_status_screen(); break;
    default: break;
  }
  kf_close_all();
  msg_show(-1);
  // The mode word goes back whole and the code word as it came.
  run_chain_program("QRM.EXE", {argv[1], argv[2], "0"});
  return 0;
}
