// The DOS clock: real time, or ORV_CLOCK's fixed time moved only by waits.
#pragma once
#include <cstdint>

struct DosDateTime {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 = Sunday, as DOS gives it
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

DosDateTime plat_clock_now();
// Moves the virtual clock on (headless waits, tones).
void plat_clock_advance(double seconds);
// BIOS tick counter since midnight (about 18.2 a second).
uint32_t plat_tick_count();
// Parses "YYYY-MM-DD HH:MM:SS"; false when the text is not such a time.
bool plat_parse_clock(const char* text, DosDateTime& out);
