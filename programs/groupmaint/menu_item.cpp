// Menu item texts: width, drawing and hot keys.
#include "programs/groupmaint/menu_item.h"

#include <cctype>

#include "common/screen.h"
#include "common/screen_colors.h"

// The running count restarts at each '\n' and the largest one is kept: "&Save\nall" counts 4, then
// 3, and gives 4.
int menu_text_width(const char* text) {
  int widest = 0, line = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      line = 0;
    } else if (*p != '&') {
      ++line;
      if (line > widest) widest = line;
    }
  }
  return widest;
}

// Blanks are laid over the full width before the characters, so a shorter text leaves nothing of
// an earlier one on its line.
void menu_draw_item(const char* text, int width, int highlighted) {
  const int fg = scr_color(highlighted ? kMenuLitFg : kMenuItemFg);
  const int bg = scr_color(highlighted ? kMenuLitBg : kMenuItemBg);
  const int hot_fg = scr_color(highlighted ? kMenuLitHotFg : kMenuItemHotFg);
  int16_t row, column;
  scr_get_cursor(row, column);
  bool hot_seen = false;
  const char* p = text;
  while (true) {
    scr_set_cursor(row, column);
    scr_put_cells(width, ' ', fg, bg);
    for (; *p && *p != '\n'; ++p) {
      if (*p == '&') continue;
      // Just the first marked letter takes the hot colour, in step with menu_hotkey_matches, which
      // also decides at the first '&'. The p != text test keeps p[-1] inside the string.
      const bool hot = !hot_seen && p != text && p[-1] == '&';
      if (hot) hot_seen = true;
      scr_put_cells(1, static_cast<uint8_t>(*p), hot ? hot_fg : fg, bg);
      scr_cursor_advance();
    }
    if (!*p) break;
    ++p;
    ++row;
  }
}

int menu_hotkey_matches(const char* text, int key) {
  for (const char* p = text; *p; ++p) {
    if (*p == '&') {
      // A '&' at the very end yields letter 0, which matches no key.
      const int letter = static_cast<unsigned char>(p[1]);
      return letter && std::toupper(letter) == std::toupper(key & 0xFF) ? 1 : 0;
    }
  }
  return 0;
}
