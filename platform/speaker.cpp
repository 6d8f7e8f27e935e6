// The speaker stand-in.
#include "platform/speaker.h"

#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "platform/runtime.h"
#include "platform/runtime_state.h"
#include "platform/terminal.h"

// Sounds a tone and waits out its length, or when headless logs it and moves the clock on without
// sleeping.
void plat_tone(int frequency, int ticks) {
  if (ticks < 0) ticks = 0;
  PlatformState& st = plat_state();
  if (st.headless) {
    plat_log_line("=== beep " + std::to_string(frequency) + " " + std::to_string(ticks));
    // In seconds: 18 ticks come to about 0.99, the same tick length as the 54925 microseconds
    // below.
    plat_clock_advance(ticks * 65536.0 / 1193180.0);
    return;
  }
  if (frequency > 0) term_bell();
  usleep(static_cast<useconds_t>(ticks * 54925));
}
