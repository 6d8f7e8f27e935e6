// CQRM: the product's start command stand-in. It shows the words it was
// given on one line and ends; it starts nothing.
#include <string>

#include "common/frame.h"
#include "common/screen.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  std::string line = "CQRM:";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  scr_write_at(24, 0, 7, 0, line.substr(0, 80));
  plat_exit(0);
}
