// The breakout reports' body lister.
#include "analysis/breakout_lister.h"

#include <string>

#include "common/keyboard.h"

namespace {

// The listing ends at the table's end or at the first record not marked.
bool on_breakout(const BreakoutRows& rows) {
  if (tbl_eof()) return false;
  std::string mark = tbl_text(rows.mark);
  while (!mark.empty() && mark.back() == ' ') mark.pop_back();
  return mark == "X";
}

bool step_to_breakout(const BreakoutRows& rows) {
  return tbl_skip(1) == TBL_OK && on_breakout(rows);
}

}  // namespace

int16_t rpt_list_breakout_rows(const BreakoutRows& rows, int print, int page, int limit,
                               int16_t& escape) {
  if (!on_breakout(rows)) {
    if (page == 1) rows.write_empty(print);
    return -1;
  }
  int16_t lines = 0;
  for (;;) {
    rows.write_row(print, rows.body_top + lines);
    ++lines;
    if (kbd_escape_pressed()) {
      escape = 1;
      return lines;
    }
    if (lines >= limit) break;
    if (!step_to_breakout(rows)) return -1;
  }
  // A further breakout? The next page starts after this one.
  if (!step_to_breakout(rows)) return -1;
  tbl_skip(-1);
  return lines;
}
