// Reports 5 and 6: the Action List in record order, filtered by its
// rating, and the Weighted Action List by weighted signal strength.
#include <string>

#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/list_pages.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/report_values.h"

namespace {

// Rows 6 to 22 make 17 lines, the page_lines that list_of sets, so the bounds and that count have
// to change together.
constexpr int kBodyTop = 6, kBodyBottom = 22;
constexpr int kWeightedIndex = 8;

// The first of the four criteria of each list's heading: operator,
// threshold and the two day counts.
constexpr int kActionCriteria = 34, kWeightedCriteria = 38;

// The box over rows 0-23 with the rules between the column areas.
void show_frame(const std::string& title, const std::string& heading, const char* heads) {
  const int fg = rpt_page_fg(), bg = rpt_page_bg();
  scr_clear_colors(fg, bg);
  scr_draw_box(0, 23, 0, 79, 3, scr_color(13), scr_color(14), scr_color(15), title.substr(0, 78));
  rpt_center_in_box(2, heading);
  rpt_write_in_box(4, 1, "ticker  op");
  rpt_write_in_box(4, 12, "name");
  rpt_write_in_box(4, 41, heads);
  scr_separator_line(5, 0, 79, scr_color(13), scr_color(14));
  // Columns 11 and 53 divide the box into 1-10, 12-52 and 54-78, the windows clear_areas empties.
  // The loop runs after the separator and the box because it overwrites one character of each
  // where a rule meets them.
  for (int column : {11, 53}) {
    scr_write_at(5, column, scr_color(13), scr_color(14), "\xC2");
    for (int row = kBodyTop; row <= kBodyBottom; ++row)
      scr_write_at(row, column, scr_color(13), scr_color(14), "\xB3");
    scr_write_at(23, column, scr_color(13), scr_color(14), "\xCF");
  }
}

// Three windows rather than the whole body, so that the rules in columns 11 and 53 survive a page
// turn: the viewer draws the frame once, but clears before each page.
void clear_areas() {
  const int fg = rpt_page_fg(), bg = rpt_page_bg();
  scr_scroll_window(0, fg, bg, kBodyTop, 1, kBodyBottom, 10, 0);
  scr_scroll_window(0, fg, bg, kBodyTop, 12, kBodyBottom, 52, 0);
  scr_scroll_window(0, fg, bg, kBodyTop, 54, kBodyBottom, 78, 0);
}

void write_empty(int print) {
  if (print) {
    rpt_write_no_ticker(print, kBodyTop, true);
  } else {
    rpt_write_in_box(kBodyTop + 4, 18, kNoTickerText);
  }
}

// A null ratio leaves its line out. print_pages does not measure what is written here but adds
// header_lines to its count, so a line added or removed here needs the same change there.
void print_heads(int page, const std::string& title, const std::string& heading,
                 const std::string* ratio, int heads_column, const char* heads) {
  rpt_print_blank_line();
  rpt_print_title_line(page);
  rpt_print_centered_line(title);
  rpt_print_centered_line(heading);
  if (ratio) rpt_print_centered_line(*ratio);
  rpt_print_blank_line();
  prn_put_at_column(4, "Ticker  Op Name");
  prn_put_at_column(heads_column, heads);
  rpt_end_print_line();
  rpt_print_blank_line();
}

// The settings both lists share. The caller still has to set position, show_header, write_line and
// print_header, which the list code calls without testing them; belongs and ends may stay empty.
ListReport list_of(const StockReportRun& run) {
  ListReport report;
  report.body_top = kBodyTop;
  report.page_lines = 17;
  report.box = RPT_WIDE_PRINT_BOX;
  report.weekly = run.weekly;
  report.clear_body = clear_areas;
  report.write_empty = write_empty;
  return report;
}

}  // namespace

// The callbacks hold run by reference and the last two lambdas hold report the same way, so both
// must outlive the rpt_run_stock_module call. Viewer and printer each call position again and so
// start at the list's top, wherever the table was left.
int16_t rpt_action_list(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string op = rpt_criterion_text(c, kActionCriteria);
  const int16_t threshold = rpt_criterion_number(c, kActionCriteria + 1);
  const std::string heading = rpt_phase_change_heading(c, kActionCriteria, run.weekly);
  const int table = run.table;
  ListReport report = list_of(run);
  report.print_title = " Action List Report ";
  report.position = [table]() -> int16_t {
    tbl_select(table);
    tbl_index_select(-1);
    const int top = tbl_go_top();
    // An empty table is an empty list, not an error: at the table's end list_page writes no line
    // and calls write_empty. The same happens when the loop below finds nothing but blank ratings.
    if (top == TBL_EOF) return 0;
    if (top != TBL_OK) return static_cast<int16_t>(top);
    while (!tbl_eof() && rpt_field_blank(rpt_stock_refs.al_vr)) tbl_skip(1);
    return 0;
  };
  // The blank test comes first, so a missing rating never reaches the comparison. In record order
  // a match can follow a miss, so ends stays empty and list_page steps over misses without using
  // up a line.
  report.belongs = [op, threshold] {
    const TableFieldRef& vr = rpt_stock_refs.al_vr;
    return !rpt_field_blank(vr) &&
           rpt_criterion_holds(op, threshold, rpt_number_text(tbl_text(vr))) != 0;
  };
  report.show_header = [&run, heading] {
    show_frame(rpt_dated_title(run.weekly ? " Weekly Action List for " : " Action List for ", 0,
                               run.date_text),
               heading, "urc    group  sig   er     price");
  };
  report.write_line = [](int print, int row) {
    const ReportFieldRefs& f = rpt_stock_refs;
    // Each entry holds a text, its screen column and its paper column. They follow the headings:
    // "group" starts 7 characters into the heads, giving 41 + 7 = 48 on the screen and 43 + 7 = 50
    // on paper.
    rpt_write_columns(print, row,
                      {{tbl_text(f.ticker), 1, 4},
                       {tbl_text(f.option), 10, 13},
                       {rpt_join_columns(f.name, f.urc, print ? 34 : 35), 12, 15},
                       {tbl_text(f.group), 48, 50},
                       {tbl_text(f.al_sig), 55, 56},
                       {rpt_marked_rating(f.al_vr, 96), 60, 61},
                       {tbl_text(f.price), 68, 68}});
  };
  report.print_header = [&run, heading](int page) {
    print_heads(page, std::string(run.weekly ? "Weekly " : "") + "Action List for " + run.date_text,
                heading, nullptr, 43, "Urc    Group Sig   VR    Price");
  };
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}

int16_t rpt_weighted_action_list(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string heading = rpt_phase_change_heading(c, kWeightedCriteria, run.weekly);
  const int table = run.table, index = run.indexes[kWeightedIndex];
  ListReport report = list_of(run);
  report.print_title = " Weighted Action List Report ";
  // The ratio line makes this header 8 lines long, which leaves 59 - 8 = 51 lines for records on a
  // printed page.
  report.header_lines = 8;
  // From the first record whose weighted strength is at most 100: those
  // above, the "101" of tickers without a signal among them, sort first.
  report.position = [table, index]() -> int16_t {
    tbl_select(table);
    if (const int selected = tbl_index_select(index)) return static_cast<int16_t>(selected);
    const int top = tbl_go_top();
    if (top == TBL_EOF) return 0;
    if (top != TBL_OK) return static_cast<int16_t>(top);
    // With strengths 101, 97 and 80 the list starts at 97. TBL_EOF means that no record is at or
    // below 100, which makes an empty list rather than an error.
    const int found = tbl_seek("100");
    return found == TBL_OK || found == TBL_AFTER || found == TBL_EOF ? 0
                                                                      : static_cast<int16_t>(found);
  };
  report.show_header = [&run, heading] {
    show_frame(rpt_dated_title(run.weekly ? " Weekly Weighted Action List for "
                                          : " Weighted Action List for ",
                               0, run.date_text),
               heading, "urc    group  wt  sig er     price");
    rpt_write_in_box(3, 24, run.ratio_text);
  };
  report.write_line = [](int print, int row) {
    const ReportFieldRefs& f = rpt_stock_refs;
    rpt_write_columns(print, row,
                      {{tbl_text(f.ticker), 1, 4},
                       {tbl_text(f.option), 10, 13},
                       {rpt_join_columns(f.name, f.urc, print ? 33 : 35), 12, 15},
                       {tbl_text(f.group), 48, 49},
                       {rpt_rating_text(tbl_text(f.wal_pwt)), 54, 54},
                       {tbl_text(f.wal_sig), 59, 58},
                       {rpt_marked_rating(f.wal_vr, 95), 62, 61},
                       {tbl_text(f.price), 69, 68}});
  };
  report.print_header = [&run, heading](int page) {
    print_heads(page,
                std::string(run.weekly ? "Weekly " : "") + "Weighted Action List for " +
                    run.date_text,
                heading, &run.ratio_text, 42, "Urc    Group Wt Sig VR    Price");
  };
  // A failed positioning is returned before any page.
  const int16_t positioned = report.position();
  // rpt_view_list returns 0 even when positioning fails, so without this check the table error
  // would be lost on the way to the screen.
  if (positioned != 0) return positioned;
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}
