// The bar menu: drawing the bar and moving between its items.
#include "programs/groupmaint/menu_bar.h"

#include <cstring>

#include "common/dos_services.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "programs/groupmaint/menu_keys.h"
#include "programs/groupmaint/menu_popup.h"
#include "programs/groupmaint/menu_screen.h"

// Lays out a bar of items across the screen, then loops on keys, moving the highlight and opening
// an item's list or running its action until ESC. The positions are written into the caller's
// items, and drawing and pop-up placement both read them from there. This line count sets the
// height of the bar and how far below it a list opens.
int menu_bar_lines = 1;

namespace {

constexpr int kEnter = 13, kEsc = 27;
constexpr int kF1 = 59, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79;

void draw_item(const MenuBarItem& item, int highlighted) {
  scr_set_cursor(item.row, item.column);
  menu_draw_item(item.text, item.width, highlighted);
}

void act(MenuBarItem& item, MenuCallback callback) {
  if (item.kind == MENU_BAR_LIST && item.list) {
    // The item sits one row below the top border, so this is the row just under the bottom border:
    // for a one-line bar at row 0, the item is on row 1, the border on 2 and the list on 3.
    menu_popup_list_of_bar(item.list, item.row + menu_bar_lines + 1, item.column, callback);
  } else if (item.kind == MENU_BAR_ACTION && item.list && item.list[0]) {
    menu_save_screen();
    // The callback gets a null entry here, so it must work from the action number alone.
    callback(item.list[0]->action, nullptr);
    menu_restore_screen();
  } else {
    snd_beep();
  }
}

}  // namespace

int menu_bar(MenuBarItem* items, int row, int column, const char* title, MenuCallback callback) {
  scr_cursor_shape(1, 0, 0);
  int count = 0, sum = 0;
  for (; items[count].kind != MENU_BAR_END; ++count) {
    items[count].width = static_cast<int16_t>(menu_text_width(items[count].text));
    sum += items[count].width;
    if (std::strchr(items[count].text, '\n')) menu_bar_lines = 2;
  }
  if (count == 0) return 0;
  // A bar of one item has no gap to share out, nor one whose items do not fit.
  int gap = count > 1 ? (78 - column - sum) / (count - 1) : 0;
  if (gap < 0) gap = 0;
  for (int k = 0; k < count; ++k) {
    items[k].row = static_cast<int16_t>(row + 1);
    items[k].column = static_cast<int16_t>(
        k == 0 ? column + 1 : items[k - 1].column + items[k - 1].width + gap);
  }
  const int bottom = row + menu_bar_lines + 1;
  scr_scroll_window(0, scr_color(kMenuItemFg), scr_color(kMenuItemBg), row, column, bottom, 79,
                    0);
  scr_draw_box(row, bottom, column, 79, 3, scr_color(kMenuFrameFg), scr_color(kMenuFrameBg),
               scr_color(kMenuTitleFg), title ? title : "");
  for (int k = 0; k < count; ++k) draw_item(items[k], 0);

  int current = 0;
  while (true) {
    draw_item(items[current], 1);
    int16_t code;
    const int flag = menu_read_key(code);
    const int was = current;
    // Extended keys must be told apart first, as their codes overlap with letters: 80 is Down here
    // but "P" as a character.
    if (flag == 1) {
      switch (code) {
        case kF1:
          if (items[current].help > 0) msg_show(items[current].help);
          break;
        case kLeft: current = current == 0 ? count - 1 : current - 1; break;
        case kRight: current = current == count - 1 ? 0 : current + 1; break;
        case kHome: current = 0; break;
        case kEnd: current = count - 1; break;
        case kDown:
          // Queues an Enter, so the next pass opens the list through the same path as a typed one.
          // On an action item Down does nothing.
          if (items[current].kind != MENU_BAR_ACTION) menu_push_key(0, kEnter);
          break;
        default: snd_beep(); break;
      }
      if (current != was) draw_item(items[was], 0);
      continue;
    }
    if (code == kEsc) return 0;
    if (code == kEnter) {
      act(items[current], callback);
      continue;
    }
    int found = -1;
    // The first item whose hot key matches wins.
    for (int k = 0; k < count && found < 0; ++k)
      if (menu_hotkey_matches(items[k].text, code)) found = k;
    if (found < 0) {
      snd_beep();
      continue;
    }
    // The highlight moves before the item acts, so the bar shows the chosen item while its list is
    // open.
    if (found != current) {
      draw_item(items[current], 0);
      current = found;
      draw_item(items[current], 1);
    }
    act(items[current], callback);
  }
}
