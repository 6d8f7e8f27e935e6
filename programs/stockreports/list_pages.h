// The single-list viewer and printer of the stock reports: one line per
// listed record, pages kept in a PageNode chain, an optional line budget
// for the whole report, and a look-ahead that marks the last page.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/report_pages.h"

// A budget of this many lines means no limit.
constexpr int RPT_NO_BUDGET = 999;

struct ListReport {
  std::function<void()> show_header;   // the fixed screen rows
  // Puts the table on the list's first record: 0, or a table error.
  std::function<int16_t()> position;
  // True when the current record is listed; empty: every record.
  std::function<bool()> belongs;
  // True when the current record ends the list; empty: only the order's end.
  std::function<bool()> ends;
  bool backward = false;  // the list walks its order backward
  std::function<void()> clear_body;    // before a screen page's first line
  // The current record's line: on the screen at the row, or on paper.
  std::function<void(int print, int row)> write_line;
  std::function<void(int print)> write_empty;  // page 1 lists nothing
  std::function<void(int page)> print_header;
  int body_top = 7;      // screen row of the first line
  int page_lines = 16;   // lines of a screen page
  int header_lines = RPT_PRINT_HEADER_LINES;  // counted for a printed header
  int budget = RPT_NO_BUDGET;
  PrintBox box = RPT_PRINT_BOX;
  std::string print_title;
  int weekly = 0;        // the report date check's kind
};

// Selects the table in the order and puts it on the list's first record
// with `first` (rpt_go_first_record, rpt_seek_first_breakout): 0, also for
// an empty list, else the table error.
int16_t rpt_position_list(int table, int index, int16_t (*first)());

// The viewer: 0 when left with ESC or after printing, 0 with `regenerate`
// 1 for G.
int16_t rpt_view_list(const ListReport& report, std::string_view date_text, int16_t& regenerate);
// The whole report on paper: 0, or 1 when stopped or given up.
int16_t rpt_print_list(const ListReport& report);
