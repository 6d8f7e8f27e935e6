// QRMMODBC: scan-file import and fundamental ranking.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/fundamentals/update_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(fundamentals_update_main(argc, argv));
}
