// The page viewer and page printer that the report modules share, and the
// contract a module fills in: its screen header, first-record operation,
// body lister and printed page header.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/page_chain.h"
#include "analysis/report_criteria.h"

constexpr int RPT_SCREEN_PAGE_LINES = 17;
constexpr int RPT_PRINTED_PAGE_LINES = 59;
// Lines counted for a printed page header: six printed, one left empty.
constexpr int RPT_PRINT_HEADER_LINES = 7;

// When the viewer checks the report date against the data.
enum ReportDateCheck {
  RPT_DATE_CHECK_NONE = 0,
  RPT_DATE_CHECK_BEFORE_LIST = 1,  // before the first page is listed
  RPT_DATE_CHECK_AFTER_LIST = 2,   // after the first page
};

struct ReportModule {
  // Draws the fixed screen rows: title, criteria line, column heads.
  void (*show_header)(std::string_view date_text, const ReportCriteria& criteria);
  // 0 on the first record, 1 for an empty report, else a table error.
  int16_t (*first_record)();
  // Writes up to `limit` lines from the current record on, to the screen
  // (print 0) or the printer (1): the lines written, or -1 when the end of
  // the table was reached. Leaves the table on the page's last record and
  // sets `escape` when ESC was pressed during the listing.
  int16_t (*list_body)(int print, int page, int limit, int16_t& escape);
  // Prints the six page header lines with "Page" and the number.
  void (*print_header)(int page, std::string_view date_text, const ReportCriteria& criteria);
  const char* print_box_title;
  ReportDateCheck date_check;
  int weekly_date_check;  // 1: the date must fall in the data's week
};

// Scan codes of the paging keys.
constexpr int16_t RPT_KEY_PGUP = 73;
constexpr int16_t RPT_KEY_PGDN = 81;

// The PgUp or PgDn step of a viewer's page chain. PgUp on page 1 and PgDn
// on a page that is not `full` beep and give 0. Otherwise the step moves
// `node` and `page`: back, or on to a kept node, the table going to the
// node's record; past the last kept node `to_next_first` (one record
// forward when empty) puts the table on the new page's first record and an
// appended node keeps it. 1 when the caller is to list the page into `node`.
int rpt_turn_page(int16_t scan_code, int full, PageNode*& node, int& page,
                  const std::function<void()>& to_next_first = {});

// The row 24 prompt for a page: first or later, full or not.
const char* rpt_page_prompt(int page, int full);
void rpt_show_page_prompt(int page, int full);

// Pages through the report: 1 when the user left with ESC (also during a
// listing) or printed, 0 with `regenerate` 1 when the report is to be
// generated again.
int16_t rpt_view_pages(const ReportModule& module, std::string_view date_text, int16_t& regenerate,
                       const ReportCriteria& criteria);

// Where a report's print box stands: rows and columns of the saved area.
struct PrintBox {
  int top, left, bottom, right;
};
constexpr PrintBox RPT_PRINT_BOX = {10, 20, 15, 60};
constexpr PrintBox RPT_WIDE_PRINT_BOX = {10, 16, 15, 64};

// The frame of every report print: the area saved and cleared, the box with
// its title and "Printing......", the ready check when the parameters ask
// for it (giving up there sends nothing), the reset and for "HPL" the
// LaserJet set-up, then `pages` (0 done, 1 stopped with ESC), a form feed
// and for "HPL" ESC "E", the area restored. 0 when done, 1 when stopped or
// given up.
int16_t rpt_print_framed(const PrintBox& box, std::string_view title,
                         const std::function<int16_t()>& pages);

// A printed page's product line: "ORV Lodestock" centred and "Page" with
// the number ending at column 76; the line is printed.
void rpt_print_title_line(int page);

// Printed lines: the present print line ended (printed), a line of the
// text centred (placed as data), and a blank line.
void rpt_end_print_line();
void rpt_print_centered_line(std::string_view text);
void rpt_print_blank_line();

// Prints the whole report: 0 when done, 1 when ESC interrupted it or the
// printer was not ready.
int16_t rpt_print_pages(const ReportModule& module, std::string_view date_text,
                        const ReportCriteria& criteria);
