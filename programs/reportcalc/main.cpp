// QRMMOD3C: computes the daily or weekly stock report table.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/reportcalc/calc_stage.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(reportcalc_main(argc, argv));
}
