// A small program of the frame library for end-to-end tests: refuses a bad
// start, else writes its words on row 0 and, when FRAME_PROBE_CHAIN names a
// program, chains to it with the words "T 1".
#include <cstdlib>
#include <string>

#include "common/frame.h"
#include "common/screen.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  if (!frame_args_ok(argc, argv, "TX")) frame_refuse_start();
  std::string words = std::string(argv[1]) + " " + std::to_string(frame_function_code(argv[2]));
  scr_write_at(0, 0, 7, 0, "probe " + words);
  for (int r = 1; r < 25; ++r) scr_write_at(r, r, 14, 1, "row " + std::to_string(r));
  if (const char* next = std::getenv("FRAME_PROBE_CHAIN")) run_chain_program(next, {"T", "1"});
  plat_exit(0);
}
