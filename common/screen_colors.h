// The screen colour settings by role and the display mode, held for the run.
#pragma once

constexpr int kColorSettings = 35;

// Setting n (0-34) comes from byte 200 + n of the system parameters.
int scr_color(int n);
void scr_set_color(int n, int value);
void scr_reset_colors();

inline int prompt_fg() { return scr_color(11); }
inline int prompt_bg() { return scr_color(12); }
inline int text_fg() { return scr_color(16); }
inline int text_bg() { return scr_color(17); }
inline int help_prompt_fg() { return scr_color(18); }
inline int help_prompt_bg() { return scr_color(19); }
inline int frame_fg() { return scr_color(20); }
inline int frame_bg() { return scr_color(21); }

// Text video mode of the system parameters; 3 until they are read.
extern int display_mode;
