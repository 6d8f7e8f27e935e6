// The list reports' body lister.
#include "analysis/row_lister.h"

#include <string>

#include "common/keyboard.h"

namespace {

// The listing ends at the table's end or at the first record not listed.
bool on_row(const TableRows& rows) { return !tbl_eof() && rows.belongs(); }

bool step_to_row(const TableRows& rows) { return tbl_skip(1) == TBL_OK && on_row(rows); }

}  // namespace

int16_t rpt_list_table_rows(const TableRows& rows, int print, int page, int limit,
                            int16_t& escape) {
  if (!on_row(rows)) {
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
    if (!step_to_row(rows)) return -1;
  }
  // A further row? The next page starts after this one.
  if (!step_to_row(rows)) return -1;
  tbl_skip(-1);
  return lines;
}

int16_t rpt_list_breakout_rows(const BreakoutRows& rows, int print, int page, int limit,
                               int16_t& escape) {
  const TableFieldRef mark = rows.mark;
  const TableRows marked{[mark] {
                           std::string text = tbl_text(mark);
                           while (!text.empty() && text.back() == ' ') text.pop_back();
                           return text == "X";
                         },
                         rows.write_row, rows.write_empty, rows.body_top};
  return rpt_list_table_rows(marked, print, page, limit, escape);
}
