// QRMMOD3F: the mutual fund report program.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/fundreport/fundreport_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(fundreport_main(argc, argv));
}
