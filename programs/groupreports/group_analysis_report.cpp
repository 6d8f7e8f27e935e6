// The Group and Sector Analysis Reports: screen and printed headers, the
// row lister of one kind, its own viewer key loop and its printer.
#include "programs/groupreports/group_analysis_report.h"

#include <string>

#include "analysis/first_record.h"
#include "analysis/page_chain.h"
#include "analysis/report_pages.h"
#include "common/keyboard.h"
#include "common/printer.h"
#include "common/screen.h"
#include "market/report_bindings.h"
#include "market/report_checks.h"
#include "platform/tables/tables.h"
#include "programs/groupreports/group_report_rows.h"
#include "programs/groupreports/group_report_run.h"

namespace {

// Shows or prints the rows of one kind, groups or sectors, from a table that is already open and
// ordered. The entry either prints at once or runs the viewer, and after G it closes the tables
// and recomputes. Screen and paper both go through rpt_list_group_rows, which keeps its place in
// nothing but the table's current record. A caller that wants the next page must therefore move
// the table on before listing again.
constexpr int kBodyTop = 6, kBodyBottom = 22;
constexpr int kBarColumns[] = {50, 58, 66};
constexpr int kNameWidth = 27;
constexpr int16_t kEsc = 27, kCtrlP = 16;

constexpr const char* kHeadLeft = "Symbol T Name";
constexpr const char* kHeadRight = "TS  DTS num    er   up% dn% mdo dmi mfo";

// Null and all-blank text both give an empty string, so an unset criterion slot is harmless to the
// line built from it. Only spaces are stripped.
std::string trimmed(const char* text) {
  std::string_view s = text ? text : "";
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string criterion(const ReportCriteria& criteria, int position) {
  const char* text = criteria.slot[position];
  return text ? text : "";
}

// The trailing blank is needed because the titles append "Analysis" directly.
std::string kind_word(int kind) { return kind == GROUP_KIND_GROUPS ? "Group " : "Sector "; }

// Slot 46 goes in as stored, while slot 47 and the lookback are trimmed of padding. In a daily
// report a lookback of 10 reads "10 Days" and one of 1 reads "1 Day".
std::string criteria_text(int weekly, const ReportCriteria& criteria) {
  std::string text = "VR " + criterion(criteria, 46) + " " +
                     trimmed(criteria.slot[47]) + "    " + trimmed(criteria.slot[CRIT_GROUP_LOOKBACK]);
  if (weekly)
    text += " Weeks";
  else
    text += rpt_criterion_number(criteria, CRIT_GROUP_LOOKBACK) > 1 ? " Days" : " Day";
  return text + " since Vantor Rating";
}

void draw_bars(int row, uint8_t ch) {
  for (int column : kBarColumns) {
    scr_set_cursor(row, column);
    scr_put_cells(1, ch, rpt_box_fg(), rpt_box_bg());
  }
}

}  // namespace

void rpt_put_group_analysis_row(int print, int row, const GroupRowTexts& r) {
  // The order of the writes matters: a ticker of 8 characters from column 2 reaches column 9, so
  // the type at column 8 must come after it to stay visible.
  rpt_place_text(print, row, 2, rpt_field_cut(r.ticker, 8));
  rpt_place_text(print, row, 8, rpt_field_cut(r.type, 1));
  rpt_place_text(print, row, 10, rpt_field_cut(r.name, kNameWidth));
  rpt_place_text(print, row, 37, rpt_group_score_text(r.ts));
  rpt_place_text(print, row, 42, rpt_group_score_text(r.dts));
  rpt_place_text(print, row, 48, rpt_field_cut(r.number, 2));
  rpt_place_text(print, row, 51, rpt_field_cut(r.up_vr, 3));
  rpt_place_text(print, row, 55, rpt_field_cut(r.down_vr, 3));
  rpt_place_text(print, row, 59, rpt_field_cut(r.pup_vr, 3));
  rpt_place_text(print, row, 63, rpt_field_cut(r.pdown_vr, 3));
  rpt_place_text(print, row, 67, rpt_field_cut(r.mdosc, 3));
  rpt_place_text(print, row, 71, rpt_field_cut(r.dirmov, 3));
  // Fund groups have no money flow of their own.
  rpt_place_text(print, row, 75, r.type == "M" ? " **" : rpt_field_cut(r.mfosc, 3));
  if (print) rpt_end_print_line();
}

namespace {

// Reads the type of the current record, so the table must not be at its end.
bool current_of_kind(int kind) {
  return rpt_group_row_of_kind(tbl_text(rpt_group_refs.type), kind);
}

// A failed skip and the end of the table both give false, so callers treat either one as having no
// more rows.
bool step_forward() { return tbl_skip(1) == TBL_OK && !tbl_eof(); }

struct PrintJob {
  int weekly, kind;
  std::string_view date_text, summary, title;
  const ReportCriteria* criteria;
};

int16_t print_pages(const PrintJob& job) {
  rpt_go_first_record();
  int16_t escape = 0;
  int page = 1, used = 0;
  while (!tbl_eof()) {
    // `used` is zero only at the top of a page, so the header is printed once per page. An empty
    // table never gets here and prints nothing.
    if (used == 0) {
      rpt_print_group_analysis_header(job.weekly, page, job.title, job.date_text, job.summary,
                                      *job.criteria);
      used = RPT_PRINT_HEADER_LINES;
    }
    const int limit = RPT_PRINTED_PAGE_LINES - used;
    const int16_t lines = rpt_list_group_rows(1, page, limit, escape, job.kind);
    // This test must come before the line count: an interrupted page is usually short too, and
    // would otherwise end the job as a normal 0.
    if (escape) return 1;
    // The lister's -1 for the last page is below any limit, so it stops here and is never added to
    // `used`.
    if (lines < limit) break;
    used += lines;
    if (used >= RPT_PRINTED_PAGE_LINES) {
      // The lister stopped one record before the next row of the kind. This step lands on that
      // row, so a form feed is sent only when the new page has something to show.
      if (!step_forward()) break;
      prn_form_feed();
      used = 0;
      ++page;
    }
  }
  return 0;
}

}  // namespace

// Trailing blanks are dropped first, so "G " counts as "G". The letters G, B, M and U must stand
// alone, while any type starting with A is a group and any starting with S is a sector. An empty
// type is neither.
bool rpt_group_row_of_kind(std::string_view type, int kind) {
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  if (kind == GROUP_KIND_SECTORS) return !type.empty() && type[0] == 'S';
  if (!type.empty() && type[0] == 'A') return true;
  return type == "G" || type == "B" || type == "M" || type == "U";
}

void rpt_group_criteria_line(int weekly, int print, int row, const ReportCriteria& criteria) {
  const std::string text = criteria_text(weekly, criteria);
  if (print)
    rpt_print_centered_line(text);
  else
    rpt_screen_centred(row, text);
}

void rpt_show_group_analysis_header(int weekly, int kind, std::string_view date_text,
                                    std::string_view summary, const ReportCriteria& criteria) {
  scr_clear_colors(rpt_screen_fg(), rpt_screen_bg());
  rpt_screen_centred(0, "ORV Lodestock");
  const std::string title = std::string(weekly ? " Weekly " : " Daily ") + kind_word(kind) +
                            "Analysis Report for " + (weekly ? " Week Ending " : "") +
                            std::string(date_text) + " ";
  scr_draw_box(1, 23, 0, 79, 3, rpt_box_fg(), rpt_box_bg(), rpt_box_title_fg(), title);
  scr_separator_line(5, 0, 79, rpt_box_fg(), rpt_box_bg());
  // The bars come after the box and the separator because they replace cells which those calls
  // have drawn in rows 5 and 23.
  draw_bars(5, 194);
  draw_bars(23, 207);
  rpt_group_criteria_line(weekly, 0, 2, criteria);
  // Centres the summary on column 41: 53 characters start at 41 - 26 = 15. The cast keeps the
  // subtraction signed. More than 83 characters would give a negative column.
  rpt_screen_text(3, 41 - static_cast<int>(summary.size()) / 2, summary);
  rpt_screen_text(4, 1, kHeadLeft);
  rpt_screen_text(4, 39, kHeadRight);
}

void rpt_print_group_analysis_header(int weekly, int page, std::string_view print_title,
                                     std::string_view date_text, std::string_view summary,
                                     const ReportCriteria& criteria) {
  // This call and the ones below make seven lines, blank ones included. print_pages counts them as
  // RPT_PRINT_HEADER_LINES, so the two must change together.
  rpt_end_print_line();
  rpt_print_title_line(page);
  rpt_print_centered_line(std::string(print_title) + (weekly ? "for Week Ending " : "for") + " " +
                   std::string(date_text));
  rpt_group_criteria_line(weekly, 1, 0, criteria);
  rpt_print_centered_line(summary);
  rpt_end_print_line();
  prn_put_data_at_column(1, kHeadLeft);
  prn_put_data_at_column(39, kHeadRight);
  rpt_end_print_line();
}

int16_t rpt_list_group_rows(int print, int page, int limit, int16_t& escape, int kind) {
  (void)page;
  if (!print) {
    // The old page is cleared before the test for the end of the table, so an empty table shows an
    // empty body with its bars.
    scr_scroll_window(0, rpt_screen_fg(), rpt_screen_bg(), kBodyTop, 2, kBodyBottom, 78, 0);
    for (int row = kBodyTop; row <= kBodyBottom; ++row) draw_bars(row, 179);
  }
  if (tbl_eof()) return -1;
  int16_t lines = 0;
  for (;;) {
    // The current record is tested before any step, so the caller must already stand on or before
    // the first row wanted.
    if (current_of_kind(kind)) {
      rpt_put_group_analysis_row(print, kBodyTop + lines, rpt_read_group_row());
      ++lines;
      // ESC is polled after each row. The return skips the look-ahead, leaving the table on the
      // row just written.
      if (kbd_escape_pressed()) {
        escape = 1;
        return lines;
      }
      if (lines >= limit) break;
    }
    if (!step_forward()) return -1;
  }
  // The page is the last unless another row of the kind follows.
  for (;;) {
    // With types G, S, S, G in table order and a limit of 1, the search after the first G runs to
    // the second G and goes back to the second S. A single step then reaches the next page's first
    // row.
    const int32_t before = tbl_recno();
    if (!step_forward()) return -1;
    if (current_of_kind(kind)) {
      tbl_go(before);
      return lines;
    }
  }
}

int16_t rpt_view_group_analysis(int weekly, int kind, std::string_view date_text,
                                std::string_view summary, int16_t& regenerated,
                                const ReportCriteria& criteria) {
  rpt_show_group_analysis_header(weekly, kind, date_text, summary, criteria);
  regenerated = 0;
  PageNode* first = nullptr;
  rpt_new_page_chain(&first);
  rpt_go_first_record();
  // The first page's starting record is kept in its node, before listing moves the table.
  first->record = tbl_recno();
  PageNode* node = first;
  int page = 1;
  int16_t escape = 0;
  // `escape` is captured by reference, so ESC pressed while a page is being listed also ends the
  // key loop.
  auto list = [&](int on_page) {
    return rpt_list_group_rows(0, on_page, RPT_SCREEN_PAGE_LINES, escape, kind);
  };
  node->lines = list(page);
  rpt_check_data_date(weekly, date_text);

  int16_t result = 0;
  while (!escape) {
    // The last page holds -1 in `lines`, so the comparison is false and no further page is
    // offered, even if the screen is full.
    rpt_show_page_prompt(page, node->lines >= RPT_SCREEN_PAGE_LINES);
    int16_t code = 0;
    const int key_kind = kbd_read_key(code);
    if (key_kind == 0) {
      if (code == 'P' || code == 'p' || code == kCtrlP) {
        // Printing moves the table through all its rows, so the viewer ends here rather than
        // returning to its page.
        result = rpt_print_group_analysis(weekly, kind, date_text, summary, criteria);
        break;
      }
      if (code == 'G' || code == 'g') {
        regenerated = 1;
        break;
      }
      if (code == kEsc) break;
    } else if (rpt_turn_page(code, node->lines >= RPT_SCREEN_PAGE_LINES, node, page)) {
      // The lister left the table before the next page's first row.
      node->lines = list(page);
    }
  }
  rpt_free_page_chain(&first);
  return result;
}

int16_t rpt_print_group_analysis(int weekly, int kind, std::string_view date_text,
                                 std::string_view summary, const ReportCriteria& criteria) {
  // `job` holds only views and a pointer, so the title needs a named variable that lives until
  // printing is over.
  const std::string title =
      std::string(weekly ? " Weekly " : " Daily ") + kind_word(kind) + "Analysis Report ";
  const PrintJob job{weekly, kind, date_text, summary, title, &criteria};
  return rpt_print_framed(RPT_PRINT_BOX, title, [&] { return print_pages(job); });
}

int16_t rpt_group_analysis_report(int interactive, int weekly, int kind, std::string_view date_text,
                                  std::string_view summary, int16_t& regenerated,
                                  const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  int16_t result = 0;
  if (!interactive) {
    result = rpt_print_group_analysis(weekly, kind, date_text, summary, criteria);
  } else {
    int16_t again = 0;
    result = rpt_view_group_analysis(weekly, kind, date_text, summary, again, criteria);
    if (again && result == 0) {
      // This closes the report table the viewer was reading as well, so no row may be listed after
      // it.
      tbl_close_all();
      const int code = weekly ? (kind == GROUP_KIND_GROUPS ? 833 : 834)
                              : (kind == GROUP_KIND_GROUPS ? 817 : 818);
      result = rpt_compute_group_table(weekly, code, rpt_run_today(), criteria);
      // Set even when the computation fails, so the caller must look at the result too. Without a
      // recompute the caller's value stays untouched.
      regenerated = 1;
    }
  }
  scr_cursor_shape(0, 12, 13);
  return result;
}
