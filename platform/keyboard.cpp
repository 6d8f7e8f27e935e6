// Keys from the terminal or, headless, from the ORV_KEYS script.
#include "platform/keyboard.h"

#include <sys/time.h>

#include "platform/clock.h"
#include "platform/runtime.h"
#include "platform/runtime_state.h"
#include "platform/terminal.h"

// Serves keys from one of two sources, picked on each call by whether plat_state() holds a
// terminal: the live term_ calls, with the page presented first, or the script entries from
// script_position on. Here only bios_read_key moves that position; polling and waiting leave it
// alone, so a key reported as ready is still there to be read.
[[noreturn]] void plat_exit_script_used_up();

namespace {

double real_now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

double g_last_present = 0;
void (*g_key_wait_hook)() = nullptr;

void key_wait_snapshot() {
  plat_snapshot("key");
  if (g_key_wait_hook) g_key_wait_hook();
}

// Progress screens poll often: the terminal gets the page every 30 ms at most.
void present_paced() {
  double now = real_now();
  if (now - g_last_present >= 0.03) {
    plat_present();
    g_last_present = now;
  }
}

}  // namespace

BiosKey bios_read_key() {
  PlatformState& st = plat_state();
  if (st.terminal) {
    plat_present();
    return term_read_key();
  }
  key_wait_snapshot();
  if (st.script_position >= st.script.size()) plat_exit_script_used_up();
  return st.script[st.script_position++].key;
}

bool bios_key_ready() {
  PlatformState& st = plat_state();
  if (st.terminal) {
    present_paced();
    return term_key_ready(0);
  }
  // A scripted key shows up in a poll only when marked typed ahead; any other stays hidden until a
  // blocking read takes it.
  return st.script_position < st.script.size() && st.script[st.script_position].typed_ahead;
}

bool plat_wait_for_key(double seconds) {
  PlatformState& st = plat_state();
  if (st.terminal) {
    plat_present();
    double end = real_now() + seconds;
    for (;;) {
      double left = end - real_now();
      if (left <= 0) return term_key_ready(0);
      // Waits in slices of at most 50 ms. The + 1 keeps a rest such as 0.0004 s from being cut to
      // a 0 ms poll.
      int ms = left > 0.05 ? 50 : static_cast<int>(left * 1000) + 1;
      if (term_key_ready(ms)) return true;
    }
  }
  key_wait_snapshot();
  if (bios_key_ready()) return true;
  plat_clock_advance(seconds);
  return false;
}

void plat_test_on_key_wait(void (*hook)()) { g_key_wait_hook = hook; }
