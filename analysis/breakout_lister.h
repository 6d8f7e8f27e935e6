// The body lister that the trendline breakout reports share: the records of
// the breakout order from the current one on, while their mark is "X".
#pragma once
#include <cstdint>

#include "platform/tables/tables.h"

struct BreakoutRows {
  TableFieldRef mark;                          // the record's breakout mark
  void (*write_row)(int print, int row);       // the current record's line
  void (*write_empty)(int print);              // page 1 without a breakout
  int body_top;                                // screen row of the first line
};

// The lister of the page viewer's contract: up to `limit` lines, the lines
// written or -1 when the breakouts end on this page; the table stays on the
// page's last line, and `escape` is set when ESC was pressed.
int16_t rpt_list_breakout_rows(const BreakoutRows& rows, int print, int page, int limit,
                               int16_t& escape);
