// The terminal backend over ncursesw.
#include "platform/terminal.h"

#include <cstdio>

// Placeholder until the ncursesw backend lands: refuses, so programs run
// headless without a screen log.
bool term_open() {
  std::fprintf(stderr, "terminal screen not available; set ORV_SCREEN\n");
  return false;
}
void term_draw(const uint8_t*, int, int, int, bool) {}
bool term_key_ready(int) { return false; }
BiosKey term_read_key() { return {}; }
std::string term_take_pending() { return {}; }
void term_put_pending(const std::string&) {}
void term_bell() {}
void term_suspend() {}
void term_resume() {}
void term_close() {}
