// QRMMOD2A: data maintenance (file reduction, splits and distributions,
// ticker symbol changes and status codes).
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/datamaint/datamaint_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(datamaint_main(argc, argv));
}
