// QRM: the menu stand-in. Shows the words it was started with, offers the
// functions of the built programs and starts the chosen one with mode 'T'.
#include <cstdio>
#include <string>

#include "common/frame.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "platform/runtime.h"
#include "standins/menu_table.h"

namespace {

constexpr int kTop = 2, kLeft = 10, kRight = 69;
constexpr int kFirstItemRow = kTop + 4;
// Rows of items the window shows; past them it scrolls with the selection,
// so that its frame never goes below row 23.
constexpr int kVisibleItems = 16;

int visible_items() { return kMenuFunctionCount < kVisibleItems ? kMenuFunctionCount : kVisibleItems; }

// Keeps the selection inside the shown rows.
int first_shown(int first, int selected) {
  if (selected < first) return selected;
  if (selected >= first + kVisibleItems) return selected - kVisibleItems + 1;
  return first;
}

void draw(const std::string& started_with, int selected, int first) {
  scr_clear_colors(7, 1);
  scr_write_at(0, 31, 15, 1, "ORV Lodestock");
  const int bottom = kFirstItemRow + visible_items() + 1;
  scr_open_window(kLeft, kTop, kRight, bottom, 2, 15, 1, 14, " Menu ");
  scr_write_at(kTop + 1, kLeft + 2, 7, 1, "Started with: " + started_with);
  scr_separator_line(kTop + 2, kLeft, kRight - kLeft, 15, 1);
  scr_write_at(kTop + 2, kLeft, 15, 1, "\xC7");
  scr_write_at(kTop + 2, kRight, 15, 1, "\xB6");
  for (int row = 0; row < visible_items(); ++row) {
    const int i = first + row;
    char line[80];
    std::snprintf(line, sizeof line, " %-44s %5d ", kMenuFunctions[i].title, kMenuFunctions[i].code);
    bool on = i == selected;
    scr_write_at(kFirstItemRow + row, kLeft + 2, on ? 0 : 7, on ? 7 : 1, line);
  }
  scr_write_at(24, 0, 0, 7,
               " Up/Down choose   Enter start   ESC leave                                       ");
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  std::string started_with;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) started_with += ' ';
    started_with += argv[i];
  }
  if (started_with.empty()) started_with = "(no words)";
  int selected = 0, first = 0;
  for (;;) {
    first = first_shown(first, selected);
    draw(started_with, selected, first);
    int16_t code;
    int kind = kbd_read_key(code);
    if (kind == 0 && code == 27) break;
    if (kind == 1 && code == 72 && selected > 0) --selected;
    if (kind == 1 && code == 80 && selected + 1 < kMenuFunctionCount) ++selected;
    if (kind == 1 && code == 71) selected = 0;
    if (kind == 1 && code == 79) selected = kMenuFunctionCount - 1;
    if (kind == 0 && code == 13 && kMenuFunctionCount > 0) {
      const MenuFunction& f = kMenuFunctions[selected];
      run_chain_program(f.program, {"T", std::to_string(f.code)});
    }
  }
  scr_clear();
  plat_exit(0);
}
