// QRMMOD2B's main: mode and code checks, the message file and parameters,
// the function, and the chain back to the menu.
#include "programs/groupmaint/groupmaint_main.h"

#include "common/dialog_wait.h"
#include "common/frame.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "programs/groupmaint/access_screen.h"
#include "programs/groupmaint/compute_screen.h"
#include "programs/groupmaint/group_reorganize.h"
#include "programs/groupmaint/list_editor.h"
#include "programs/groupmaint/rs_settings.h"

int groupmaint_main(int argc, char** argv) {
  // Fewer than two words are refused too: the code word is read below.
  if (!frame_args_ok(argc, argv, "T")) frame_refuse_start();
  sys_batch_run = 0;
  msg_set_file("ORVMOD2B.MSG");
  msg_show(0);
  prm_read_params(0);
  scr_cursor_shape(1, 0, 0);
  switch (frame_function_code(argv[2])) {
    case FC_GROUP_LIST:
      grp_list_editor();
      break;
    case FC_REORGANIZE_GROUP_LIST:
      grp_reorganize_list();
      break;
    case FC_COMPUTE_GROUP_INDICES:
      grp_compute_indices_screen();
      break;
    case FC_COMPUTE_ACCESS_INDEX:
      acc_index_screen();
      break;
    case FC_SET_RS_INDICATORS:
      rs_settings_screen();
      break;
    default:
      break;
  }
  kf_close_all();
  msg_show(-1);
  // The mode word goes back whole and the code word as it came.
  run_chain_program("QRM.EXE", {argv[1], argv[2], "0"});
  return 0;
}
