// The Group Trendline Breakout Report: its headers, its lister and its
// entry on the shared page viewer and printer.
#include "programs/groupreports/group_breakout_report.h"

#include "analysis/row_lister.h"
#include "analysis/first_record.h"
#include "common/printer.h"
#include "common/screen.h"
#include "market/report_bindings.h"
#include "platform/tables/tables.h"
#include "programs/groupreports/group_report_rows.h"
#include "programs/groupreports/group_report_tables.h"
#include "market/report_checks.h"
#include "programs/groupreports/group_report_run.h"

namespace {

// Lays out the rows and headers of the breakout report and hands them to the shared page viewer
// and printer through kGroupBreakoutModule. The lister in that table passes its own row writer and
// empty-report writer on to rpt_list_breakout_rows. Each column has a screen and a printed
// position, so one row writer serves both outputs. The entry chooses between printing and viewing,
// and after G it recomputes the group table.
constexpr int kBodyTop = 6, kBodyBottom = 22, kEmptyRow = 11;
constexpr const char* kEmptyText = "(No trendline breakouts have occurred.)";

// Screen and printed columns of a row, in the order they are written: the
// later ones overwrite the end of the name.
struct BreakoutColumn {
  int screen, printed;
};
// The star cuts the name short: 42 - 13 = 29 characters remain on the screen and 43 - 16 = 27 on
// paper. The five weighted fields are 5 wide and stand 5 apart, so a wider cut would run into the
// next field.
constexpr BreakoutColumn kTicker{2, 5}, kType{11, 14}, kName{13, 16}, kStar{42, 43}, kTs{43, 44},
    kWtRsr{48, 49}, kWtMac{53, 54}, kWtDmi{58, 59}, kWtPvi{63, 64}, kWtVa{68, 69}, kDts{73, 74};

void put(int print, int row, BreakoutColumn column, std::string_view text) {
  rpt_place_text(print, row, print ? column.printed : column.screen, text);
}

}  // namespace

void rpt_put_group_breakout_row(int print, int row, const GroupRowTexts& r) {
  put(print, row, kTicker, rpt_field_cut(r.ticker, 8));
  put(print, row, kType, rpt_field_cut(r.type, 1));
  put(print, row, kName, rpt_field_cut(r.name, 36));
  put(print, row, kStar, rpt_field_cut(r.star, 1));
  put(print, row, kTs, rpt_group_score_text(r.ts));
  put(print, row, kWtRsr, rpt_field_cut(r.wt_rsr, 5));
  put(print, row, kWtMac, rpt_field_cut(r.wt_mac, 5));
  put(print, row, kWtDmi, rpt_field_cut(r.wt_dmi, 5));
  put(print, row, kWtPvi, rpt_field_cut(r.wt_pvi, 5));
  put(print, row, kWtVa, rpt_field_cut(r.wt_va, 5));
  put(print, row, kDts, rpt_group_score_text(r.dts));
  if (print) rpt_end_print_line();
}

namespace {

void show_header(std::string_view date_text, const ReportCriteria& criteria) {
  rpt_show_group_breakout_header(date_text, criteria);
}

}  // namespace

// The initialisers are positional and must keep the order of ReportModule's members. The date
// check is set to come before the listing, whereas the group analysis viewer makes its check after
// the first page is drawn.
const ReportModule kGroupBreakoutModule = {show_header,
                                           rpt_seek_first_breakout,
                                           rpt_list_group_breakouts,
                                           rpt_print_group_breakout_header,
                                           " Group Breakout Analysis Report ",
                                           RPT_DATE_CHECK_BEFORE_LIST,
                                           0};

void rpt_show_group_breakout_header(std::string_view date_text, const ReportCriteria& criteria) {
  // Clearing must come first, since it would wipe out anything already drawn.
  scr_clear_colors(rpt_screen_fg(), rpt_screen_bg());
  rpt_screen_centred(0, "ORV Lodestock");
  scr_draw_box(1, 23, 0, 79, 3, rpt_box_fg(), rpt_box_bg(), rpt_box_title_fg(),
               " Group Breakout Analysis Report for " + std::string(date_text) + " ");
  scr_separator_line(4, 0, 79, rpt_box_fg(), rpt_box_bg());
  rpt_screen_centred(2, rpt_breakout_period_text(criteria));
  rpt_screen_text(3, 2, "Symbol  Ty Name");
  rpt_screen_text(3, 45, "TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
}

void rpt_print_group_breakout_header(int page, std::string_view date_text,
                                     const ReportCriteria& criteria) {
  rpt_end_print_line();
  rpt_print_title_line(page);
  rpt_print_centered_line("Group Breakout Analysis Report for " + std::string(date_text));
  rpt_print_centered_line(rpt_breakout_period_text(criteria));
  rpt_end_print_line();
  prn_put_data_at_column(5, "Symbol  Ty Name");
  // The extra blank before DTS puts that heading at column 76 on paper, against 74 on the screen.
  prn_put_data_at_column(46, "TS  Rsr  Mac  Dmi  Pvi   Va   DTS");
  rpt_end_print_line();
}

namespace {

void write_breakout_row(int print, int row) {
  rpt_put_group_breakout_row(print, row, rpt_read_group_row());
}

void write_no_breakout(int print) {
  if (print) {
    // The header has already ended its last line, so this adds a blank line between the headings
    // and the message.
    rpt_end_print_line();
    rpt_print_centered_line(kEmptyText);
  } else {
    rpt_screen_centred(kEmptyRow, kEmptyText);
  }
}

}  // namespace

int16_t rpt_list_group_breakouts(int print, int page, int limit, int16_t& escape) {
  // Clears what the previous page left in the body. The window stops at columns 2 and 78, inside
  // the box edges at 0 and 79, so the frame survives.
  if (!print) scr_scroll_window(0, rpt_screen_fg(), rpt_screen_bg(), kBodyTop, 2, kBodyBottom, 78, 0);
  // Built anew on each call, so it takes the breakout field reference as it stands now. The group
  // fields must be bound before the first listing.
  const BreakoutRows rows{rpt_group_refs.bkout, write_breakout_row, write_no_breakout, kBodyTop};
  return rpt_list_breakout_rows(rows, print, page, limit, escape);
}

int16_t rpt_group_breakout_report(int interactive, int16_t& regenerated, std::string_view date_text,
                                  const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  int16_t result = 0;
  if (!interactive) {
    result = rpt_print_pages(kGroupBreakoutModule, date_text, criteria);
  } else {
    // A separate flag records the G key, so the caller's `regenerated` changes only once a
    // recompute has been run.
    int16_t again = 0;
    result = rpt_view_pages(kGroupBreakoutModule, date_text, again, criteria);
    // A nonzero viewer result is returned as it is, and the table is then neither closed nor
    // recomputed.
    if (again && result == 0) {
      tbl_close_all();
      // The first argument is fixed at 0, so this report always recomputes the daily table.
      result = rpt_compute_group_table(0, kGroupBreakoutReportCode, rpt_run_today(), criteria);
      regenerated = 1;
    }
  }
  // Both the printing and the viewing path come through here, so the cursor shape set at the start
  // is replaced whatever the result.
  scr_cursor_shape(0, 12, 13);
  return result;
}
