// Menu choices and their texts: '&' marks the hot key, '\n' a second line.
#pragma once
#include <cstdint>

// One choice of a pop-up list; row and column are filled in when shown.
struct MenuListEntry {
  const char* text = "";
  int16_t action = 0;
  int16_t help = 0;  // message of the program's message file
  int16_t row = 0;
  int16_t column = 0;
};

// Runs a choice: (action code, entry or null); the result is not used.
using MenuCallback = int (*)(int16_t action, MenuListEntry* entry);

// Longest line of the text, '&' characters not counted.
int menu_text_width(const char* text);
// At the cursor, line by line: width blanks in the item colours, then the
// characters with the hot key in its colour.
void menu_draw_item(const char* text, int width, int highlighted);
// 1 when the text has a '&' whose next letter is the key in either case.
int menu_hotkey_matches(const char* text, int key);

// Colour settings of the menus (system parameter bytes 200 on).
inline constexpr int kMenuAreaFg = 0, kMenuAreaBg = 1;
inline constexpr int kMenuItemFg = 2, kMenuItemBg = 3, kMenuItemHotFg = 5;
inline constexpr int kMenuLitFg = 4, kMenuLitBg = 5, kMenuLitHotFg = 1;
inline constexpr int kMenuFrameFg = 6, kMenuFrameBg = 7, kMenuTitleFg = 8;
