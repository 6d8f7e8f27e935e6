// The forms of two common services that the entry screens' programs carry:
// the video mode set with its colours, and the empty hook.
#pragma once

// Mode 0 sets mode 3, 1 sets 4; 2 sets mode 6 and returns; any other mode
// is set as given, then the background colour and palette (video 0Bh).
void scr_set_mode_colors(int mode, int palette, int background);

// Does nothing; stands where an empty hook is called.
int sys_noop();
