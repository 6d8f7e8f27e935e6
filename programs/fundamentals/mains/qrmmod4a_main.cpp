// QRMMOD4A: fundamental parameters, the fundamental field list and the
// clearing of fundamental data.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/fundamentals/setup_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(fundamentals_setup_main(argc, argv));
}
