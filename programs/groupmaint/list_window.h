// The list window of the group list editor: up to 15 records of the group
// list (open in slot 0) in key order on rows 3 to 17, scrolled, refilled and
// kept in step with the records stored and deleted.
#pragma once
#include <string>
#include <string_view>

constexpr int kWindowLines = 15;

struct ListWindow {
  std::string keys[kWindowLines];
  int count = 0;
};

// From the key (the first record at or after it), or from the first record
// when the key is empty.
void lst_win_fill(ListWindow& w, std::string_view key);
// The last 15 records.
void lst_win_fill_last(ListWindow& w);
// One record back (the one before the first line) or forward (the one after
// the last line, only when all lines are filled); false when there is none.
bool lst_win_scroll_up(ListWindow& w);
bool lst_win_scroll_down(ListWindow& w);
// Inserts the key's record at the line, the lines below moving down.
void lst_win_insert(ListWindow& w, int line, std::string_view key);
// Shows a just-stored record: its line repainted, inserted in order, or the
// window filled from it.
void lst_win_place(ListWindow& w, std::string_view key);
// Takes the key's line out; the record after the last line moves in.
void lst_win_remove(ListWindow& w, std::string_view key);
// The line showing the key, or -1.
int lst_win_line_of(const ListWindow& w, std::string_view key);
