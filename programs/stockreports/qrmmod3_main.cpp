// QRMMOD3: shows and prints the stock reports.
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/stockreports/stockreports_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  plat_exit(stockreports_main(argc, argv));
}
