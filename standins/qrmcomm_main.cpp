// QRMCOMM: the communications program stand-in. No service exists here: it
// shows one line and ends with the exit code of ORV_QRMCOMM_EXIT (default 0).
#include <cstdlib>

#include "common/frame.h"
#include "common/screen.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  const char* setting = std::getenv("ORV_QRMCOMM_EXIT");
  int code = setting ? frame_function_code(setting) & 0xFF : 0;
  scr_write_at(24, 0, 7, 0, "QRMCOMM: no communications service on this system.");
  plat_exit(code);
}
