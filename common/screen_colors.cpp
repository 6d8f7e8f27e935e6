// Screen colour settings.
#include "common/screen_colors.h"

namespace {
int g_colors[kColorSettings];
bool g_init = false;

void init() {
  if (g_init) return;
  g_init = true;
  scr_reset_colors();
}
}  // namespace

int display_mode = 3;

void scr_reset_colors() {
  g_init = true;
  for (int& c : g_colors) c = 0;
  g_colors[16] = 7;  // window text light grey on black
  g_colors[17] = 0;
  g_colors[20] = 0;  // frames black on light grey
  g_colors[21] = 7;
}

int scr_color(int n) {
  init();
  return (n >= 0 && n < kColorSettings) ? g_colors[n] : 0;
}

void scr_set_color(int n, int value) {
  init();
  if (n >= 0 && n < kColorSettings) g_colors[n] = value;
}
