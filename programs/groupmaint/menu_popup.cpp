// The pop-up list: drawing, key handling and running a choice.
#include "programs/groupmaint/menu_popup.h"

#include <cstdint>

#include "common/dos_services.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "programs/groupmaint/menu_keys.h"
#include "programs/groupmaint/menu_screen.h"

namespace {

constexpr int kEnter = 13, kEsc = 27;
constexpr int kF1 = 59, kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79;

void draw_entry(const MenuListEntry* entry, int width, int highlighted) {
  scr_set_cursor(entry->row, entry->column);
  menu_draw_item(entry->text, width, highlighted);
}

// The save is taken with the list still showing, so the restore brings the list back whatever the
// callback drew.
void run_entry(MenuListEntry* entry, MenuCallback callback) {
  menu_save_screen();
  callback(entry->action, entry);
  menu_restore_screen();
}

int show_list(MenuListEntry** list, int row, int column, MenuCallback callback, bool in_bar) {
  int count = 0, width = 0;
  for (; list[count]; ++count) {
    const int w = menu_text_width(list[count]->text);
    if (w > width) width = w;
  }
  // The bottom frame stays on the screen.
  if (row + count + 1 > 24) row = 24 - count - 1;
  if (row < 0) row = 0;
  // The rows are written into the caller's entries, where draw_entry reads them. For example, 6
  // entries asked for at row 20 would end at row 27, so the top moves to 17, the entries take rows
  // 18 to 23 and the bottom frame row 24.
  for (int k = 0; k < count; ++k) list[k]->row = static_cast<int16_t>(row + 1 + k);
  const int bottom = row + count + 1;
  int left = column - 1 < 0 ? 0 : column - 1;
  int right = left + width + 1;
  // A box too wide for its place is shifted left to end at column 79: width 30 at column 60 gives
  // left 59 and right 90, changed to 48 and 79.
  if (right >= 80) {
    left = 78 - width;
    right = 79;
  }
  // Must be taken before the box is drawn; the loop is left only by breaking out of it, so the
  // restore and the free at the end are reached.
  auto* under = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(row, left, bottom, right)));
  scr_save_rect(row, left, bottom, right, under);
  scr_scroll_window(0, scr_color(kMenuAreaFg), scr_color(kMenuAreaBg), row, left, bottom, right,
                    0);
  scr_draw_box(row, bottom, left, right, 3, scr_color(kMenuFrameFg), scr_color(kMenuFrameBg),
               scr_color(kMenuTitleFg), "");
  for (int k = 0; k < count; ++k) {
    list[k]->column = static_cast<int16_t>(left + 1);
    draw_entry(list[k], width, 0);
  }

  int current = 0;
  // An empty list skips the loop: its box is drawn and removed at once.
  while (count > 0) {
    draw_entry(list[current], width, 1);
    int16_t code;
    const int flag = menu_read_key(code);
    const int was = current;
    // The flag has to be tested before the code, because the numbers overlap: 72 is Up with flag 1
    // but the letter H with flag 0.
    if (flag == 1) {
      switch (code) {
        case kF1:
          // 0 and below would open or close the message file instead.
          if (list[current]->help > 0) msg_show(list[current]->help);
          break;
        case kUp:
          if (current == 0) menu_push_key(0, kEsc);
          else --current;
          break;
        case kDown: current = current == count - 1 ? 0 : current + 1; break;
        case kHome: current = 0; break;
        case kEnd: current = count - 1; break;
        case kLeft:
        case kRight:
          // Keys left for a list used alone would close every later list at once.
          menu_push_key(0, kEsc);
          if (in_bar) {
            // The queue gives keys back in order: this list takes the Esc, and the arrow and Down
            // stay for the bar.
            menu_push_key(1, code);
            menu_push_key(1, kDown);
          }
          break;
        default: snd_beep(); break;
      }
      if (current != was) draw_entry(list[was], width, 0);
      continue;
    }
    if (code == kEsc) break;
    if (code == kEnter) {
      run_entry(list[current], callback);
      continue;
    }
    int found = -1;
    // The first match wins, so of two entries with the same hot key the later one is reached only
    // with the arrows, Home or End.
    for (int k = 0; k < count && found < 0; ++k)
      if (menu_hotkey_matches(list[k]->text, code)) found = k;
    if (found < 0) {
      snd_beep();
      continue;
    }
    // The highlight moves before the choice runs, so the screen that run_entry saves and restores
    // already shows the new entry lit.
    if (found != current) {
      draw_entry(list[current], width, 0);
      current = found;
      draw_entry(list[current], width, 1);
    }
    run_entry(list[current], callback);
  }

  scr_restore_rect(row, left, bottom, right, under);
  mem_free(under);
  return 0;
}

}  // namespace

int menu_popup_list(MenuListEntry** list, int row, int column, MenuCallback callback) {
  return show_list(list, row, column, callback, false);
}

int menu_popup_list_of_bar(MenuListEntry** list, int row, int column, MenuCallback callback) {
  return show_list(list, row, column, callback, true);
}
