// Shared screen and paper pieces of the stock report modules.
#include "programs/stockreports/report_screens.h"

#include <cfloat>
#include <cmath>

#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/text_format.h"
#include "programs/stockreports/report_values.h"

namespace {

constexpr int kBoxInside = 78;  // columns 1-78 inside the edges

int box_fg() { return scr_color(13); }
int box_bg() { return scr_color(14); }
int box_title_fg() { return scr_color(15); }

}  // namespace

std::string rpt_dated_title(std::string_view prefix, int weekly, std::string_view date_text,
                            std::string_view suffix) {
  std::string title(prefix);
  if (weekly) title += "Week Ending ";
  title += date_text;
  title += suffix;
  return title;
}

int rpt_page_fg() { return scr_color(0); }
int rpt_page_bg() { return scr_color(1); }

void rpt_show_stock_header(std::string_view box_title, int separator_row) {
  scr_clear_colors(rpt_page_fg(), rpt_page_bg());
  // The product line is 15 characters long, so column 32 centres it: (80 - 15) / 2 = 32.
  scr_write_at(0, 32, rpt_page_fg(), rpt_page_bg(), " ORV Lodestock ");
  scr_draw_box(1, 23, 0, 79, 3, box_fg(), box_bg(), box_title_fg(),
               box_title.substr(0, kBoxInside));
  scr_separator_line(separator_row, 0, 79, box_fg(), box_bg());
}

std::string rpt_phase_change_heading(const ReportCriteria& c, int first, int weekly) {
  // Reads criteria first to first + 3 in order: operator, threshold, then the two day counts. The
  // operator alone is not trimmed, so blanks in its text show in the heading.
  return std::string("VR ") + rpt_criterion_text(c, first) + " " +
         rpt_trimmed(rpt_criterion_text(c, first + 1)) + (weekly ? "   Weeks" : "   Days") +
         " since Phase Change/Vantor Rating  " + rpt_trimmed(rpt_criterion_text(c, first + 2)) +
         "/" + rpt_trimmed(rpt_criterion_text(c, first + 3));
}

void rpt_center_in_box(int row, std::string_view text) {
  text = text.substr(0, kBoxInside);
  if (text.empty()) return;
  // The 27-character empty-list text starts at column (80 - 27) / 2 = 26. A text cut to 78 starts
  // at column 1, so neither edge of the box is overwritten.
  scr_write_at(row, (80 - static_cast<int>(text.size())) / 2, rpt_page_fg(), rpt_page_bg(), text);
}

void rpt_clear_box_rows(int top, int bottom) {
  scr_scroll_window(0, rpt_page_fg(), rpt_page_bg(), top, 1, bottom, kBoxInside, 0);
}

void rpt_write_in_box(int row, int column, std::string_view text) {
  if (column < 1 || column > kBoxInside) return;
  // At column 72 there is room for 79 - 72 = 7 characters, columns 72 to 78.
  text = text.substr(0, static_cast<size_t>(kBoxInside + 1 - column));
  if (!text.empty()) scr_write_at(row, column, rpt_page_fg(), rpt_page_bg(), text);
}

// On paper the row is ignored: the texts are placed one by one and the line is ended once after
// the last, even when there are no columns.
void rpt_write_columns(int print, int row, std::span<const ColumnText> columns) {
  for (const ColumnText& c : columns) {
    if (print) prn_put_data_at_column(c.paper, c.text);
    else rpt_write_in_box(row, c.screen, c.text);
  }
  if (print) rpt_end_print_line();
}

// Both paper layouts take three lines, which is what a caller that counts lines has to add.
void rpt_write_no_ticker(int print, int body_top, bool after_two_blanks) {
  if (print) {
    rpt_print_blank_line();
    if (after_two_blanks) rpt_print_blank_line();
    rpt_print_centered_line(kNoTickerText);
    if (!after_two_blanks) rpt_print_blank_line();
  } else {
    rpt_center_in_box(body_top + 5, kNoTickerText);
  }
}

float rpt_single(double value) {
  // NaN has to be tested first, because it fails both range comparisons below and would reach the
  // cast. The clamps come before the cast because converting a double beyond the float range is
  // undefined.
  if (std::isnan(value)) return 0.0f;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

std::string rpt_scaled_percent(double value, int layout) {
  char out[kPercentTextBytes];
  return txt_percent_text(layout, rpt_single(value * 0.01), out);
}

const char* rpt_rating_marks(int rating, int star_from) {
  // The upper mark is tested first, so 98 gives " **" even when star_from is higher; 97 gives " *"
  // only when star_from is 97 or less.
  if (rating > 97) return " **";
  if (rating >= star_from) return " *";
  return "";
}
