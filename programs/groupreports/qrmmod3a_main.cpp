// QRMMOD3A: the group and sector report program.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/groupreports/groupreports_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(groupreports_main(argc, argv));
}
