// QRMMOD3B: the report batch driver.
#include "common/frame.h"
#include "programs/batchdriver/batchdriver_main.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  batchdriver_main(argc, argv);
}
