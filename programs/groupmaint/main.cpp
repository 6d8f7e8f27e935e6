// QRMMOD2B: group and sector list maintenance, group index computation,
// the Access Index and the relative-strength settings.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/groupmaint/groupmaint_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(groupmaint_main(argc, argv));
}
