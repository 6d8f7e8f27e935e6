// The list editor's window of records on the group list.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/list_window.h"

#include <cstring>

#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/list_screen.h"

namespace {

constexpr int kListSlot = 0;

// The record of a key; false when it is not in the list.
// The record next to a key in key order (after or before it).
bool neighbour(std::string_view key, bool after, GroupListRecord& r) {
  char text[KF_TEXT_SIZE] = {};
  std::memcpy(text, key.data(), std::min<size_t>(key.size(), KF_MAX_KEY));
  ml_call(kListSlot, 0, 'G', text, r);  // lands on the key or where it would be
  return ml_call(kListSlot, 0, after ? 'N' : 'P', text, r) > 0;
}

void paint(int line, const GroupListRecord& r) { grp_paint_record(kListTop + line, r); }

void paint_key(int line, std::string_view key) {
  GroupListRecord r{};
  if (grp_get_record(key, r) > 0) paint(line, r);
}

void blank(int line) {
  const int row = kListTop + line;
  scr_scroll_window(0, scr_color(kScreenFg), scr_color(kScreenBg), row, 1, row, kDividerColumn - 1, 0);
  scr_scroll_window(0, scr_color(kScreenFg), scr_color(kScreenBg), row, kDividerColumn + 1, row, 78, 0);
}

// Scrolls lines [from, last] one line up (direction 0) or down (1), both
// sides of the divider.
void scroll(int from, int direction) {
  const int top = kListTop + from, bottom = kListBottom;
  if (top >= bottom) {
    blank(from);
    return;
  }
  scr_scroll_window(1, scr_color(kScreenFg), scr_color(kScreenBg), top, 1, bottom, kDividerColumn - 1,
                    direction);
  scr_scroll_window(1, scr_color(kScreenFg), scr_color(kScreenBg), top, kDividerColumn + 1, bottom, 78,
                    direction);
}

void clear_all(ListWindow& w) {
  for (int i = 0; i < kWindowLines; ++i) {
    w.keys[i].clear();
    blank(i);
  }
  w.count = 0;
}

}  // namespace

int lst_win_line_of(const ListWindow& w, std::string_view key) {
  for (int i = 0; i < w.count; ++i)
    if (w.keys[i] == key) return i;
  return -1;
}

void lst_win_fill(ListWindow& w, std::string_view key) {
  clear_all(w);
  GroupListRecord r{};
  char text[KF_TEXT_SIZE] = {};
  bool have;
  if (key.empty()) {
    have = ml_call(kListSlot, 0, 'F', text, r) > 0;
  } else {
    have = grp_get_record(key, r) > 0 || neighbour(key, true, r);
  }
  while (have && w.count < kWindowLines) {
    w.keys[w.count] = r.symbol;
    paint(w.count++, r);
    have = ml_call(kListSlot, 0, 'N', text, r) > 0;
  }
}

void lst_win_fill_last(ListWindow& w) {
  clear_all(w);
  GroupListRecord r{};
  char text[KF_TEXT_SIZE] = {};
  for (bool have = ml_call(kListSlot, 0, 'L', text, r) > 0; have && w.count < kWindowLines;
       have = ml_call(kListSlot, 0, 'P', text, r) > 0) {
    // Each record read backwards comes in at the top.
    if (w.count > 0) scroll(0, 1);
    for (int i = w.count; i > 0; --i) w.keys[i] = w.keys[i - 1];
    w.keys[0] = r.symbol;
    ++w.count;
    paint(0, r);
  }
}

bool lst_win_scroll_up(ListWindow& w) {
  if (w.count == 0) return false;
  GroupListRecord r{};
  if (!neighbour(w.keys[0], false, r)) return false;
  lst_win_insert(w, 0, r.symbol);
  return true;
}

bool lst_win_scroll_down(ListWindow& w) {
  if (w.count < kWindowLines) return false;
  GroupListRecord r{};
  if (!neighbour(w.keys[kWindowLines - 1], true, r)) return false;
  scroll(0, 0);
  for (int i = 0; i + 1 < kWindowLines; ++i) w.keys[i] = w.keys[i + 1];
  w.keys[kWindowLines - 1] = r.symbol;
  paint(kWindowLines - 1, r);
  return true;
}

void lst_win_insert(ListWindow& w, int line, std::string_view key) {
  if (line < 0 || line >= kWindowLines) return;
  if (line < w.count) scroll(line, 1);
  const int last = w.count < kWindowLines ? w.count : kWindowLines - 1;
  for (int i = last; i > line; --i) w.keys[i] = w.keys[i - 1];
  w.keys[line] = std::string(key);
  if (w.count < kWindowLines) ++w.count;
  paint_key(line, key);
}

void lst_win_place(ListWindow& w, std::string_view key) {
  const int at = lst_win_line_of(w, key);
  if (at >= 0) {
    paint_key(at, key);
    return;
  }
  const bool within = w.count > 0 && key > std::string_view(w.keys[0]) &&
                      key < std::string_view(w.keys[w.count - 1]);
  if (within || w.count < kWindowLines) {
    int line = 0;
    while (line < w.count && std::string_view(w.keys[line]) < key) ++line;
    // A key past a full window's last line has no line to take.
    if (line < kWindowLines) {
      lst_win_insert(w, line, key);
      return;
    }
  }
  lst_win_fill(w, key);
}

void lst_win_remove(ListWindow& w, std::string_view key) {
  const int at = lst_win_line_of(w, key);
  if (at < 0) return;
  scroll(at, 0);
  for (int i = at; i + 1 < w.count; ++i) w.keys[i] = w.keys[i + 1];
  --w.count;
  w.keys[w.count].clear();
  GroupListRecord r{};
  // The record after the last line moves in (the removed one is gone already).
  const std::string& last = w.count > 0 ? w.keys[w.count - 1] : std::string();
  if (w.count > 0 && neighbour(last, true, r)) {
    w.keys[w.count] = r.symbol;
    paint(w.count++, r);
  }
}
