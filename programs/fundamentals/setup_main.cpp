// QRMMOD4A's main: mode and code checks, parameters and the message file,
// the function, and the chain back to the menu.
#include "programs/fundamentals/setup_main.h"

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "programs/fundamentals/clear_screen.h"
#include "programs/fundamentals/fields_editor.h"
#include "programs/fundamentals/params_screen.h"

int fundamentals_setup_main(int argc, char** argv) {
  // Fewer than two words are refused too: the code word is read below.
  if (!frame_args_ok(argc, argv, "T")) frame_refuse_start();
  prm_read_params(0);
  // Started from the menu: every dialog waits for its key.
  sys_batch_run = 0;
  msg_set_file("ORVMOD4A.MSG");
  msg_show(0);
  const int code = frame_function_code(argv[2]);
  scr_clear();
  switch (code) {
    case FC_FUND_PARAMETERS: fund_parameters_screen(); break;
    case FC_FUND_FIELDS: fund_fields_editor(); break;
    case FC_CLEAR_FUND_DATA: fund_clear_data_screen(); break;
    default: break;
  }
  kf_close_all();
  msg_show(-1);
  // The mode word goes back whole and the code word as it came.
  run_chain_program("QRM.EXE", {argv[1], argv[2], "0"});
  return 0;
}
