// QRMMOD3H: the Market Log.
#include "common/frame.h"
#include "programs/marketlog/marketlog_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  marketlog_main(argc, argv);
}
