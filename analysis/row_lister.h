// The body lister of the page viewer's contract that list reports share:
// the records of the selected order from the current one on, while they
// belong to the list; the trendline breakout reports list those marked "X".
#pragma once
#include <cstdint>
#include <functional>

#include "platform/tables/tables.h"

struct TableRows {
  std::function<bool()> belongs;               // the current record is listed
  void (*write_row)(int print, int row);       // the current record's line
  void (*write_empty)(int print);              // page 1 without a record
  int body_top;                                // screen row of the first line
};

// Up to `limit` lines, the lines written or -1 when the list ends on this
// page; the table stays on the page's last line, and `escape` is set when
// ESC was pressed.
int16_t rpt_list_table_rows(const TableRows& rows, int print, int page, int limit,
                            int16_t& escape);

struct BreakoutRows {
  TableFieldRef mark;                          // the record's breakout mark
  void (*write_row)(int print, int row);
  void (*write_empty)(int print);
  int body_top;
};

// The rows while their breakout mark is "X".
int16_t rpt_list_breakout_rows(const BreakoutRows& rows, int print, int page, int limit,
                               int16_t& escape);
