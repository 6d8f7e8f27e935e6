// The PC speaker: the terminal bell, or a "=== beep" line headless.
#pragma once

// Sounds frequency (0 = silence) for `ticks` clock ticks.
void plat_tone(int frequency, int ticks);
