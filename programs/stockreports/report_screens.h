// What the stock report modules share on the screen and on paper: the
// titles with their dates, the common screen header, lines centred inside
// the box, the printed lines and the texts of an empty list.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "analysis/report_criteria.h"
#include "analysis/report_pages.h"

inline constexpr char kNoTickerText[] = "(No ticker meets criteria.)";

// prefix + "Week Ending " (weekly) + date + suffix.
std::string rpt_dated_title(std::string_view prefix, int weekly, std::string_view date_text,
                            std::string_view suffix = " ");

// Colours of the report pages by role.
int rpt_page_fg();
int rpt_page_bg();

// The common screen header: a cleared screen, the product line centred on
// row 0, a style-3 box over rows 1-23 titled, the separator on its row.
void rpt_show_stock_header(std::string_view box_title, int separator_row = 4);
// The heading of the signal lists and reviews from four criteria from
// `first` on: "VR " + operator + " " + threshold + "   Days" ("   Weeks") +
// " since Phase Change/Vantor Rating  " + the two day counts, "/" between.
std::string rpt_phase_change_heading(const ReportCriteria& criteria, int first, int weekly);

// Centred on a row inside the box, cut to the 78 columns within its edges.
void rpt_center_in_box(int row, std::string_view text);
// Rows inside the box (columns 1-78) cleared in the page colours.
void rpt_clear_box_rows(int top, int bottom);
// A text at a row and column, cut at column 78 (inside the box).
void rpt_write_in_box(int row, int column, std::string_view text);

// One body line: each text at its screen column (cut inside the box) or,
// printing, placed as data at its paper column and the line printed.
struct ColumnText {
  std::string text;
  int screen, paper;
};
void rpt_write_columns(int print, int row, std::span<const ColumnText> columns);
inline void rpt_write_columns(int print, int row, std::initializer_list<ColumnText> columns) {
  rpt_write_columns(print, row, std::span<const ColumnText>(columns.begin(), columns.size()));
}

// The text of an empty list: centred 5 rows below the body's first row, or
// printed centred between blank lines (or after two).
void rpt_write_no_ticker(int print, int body_top, bool after_two_blanks = false);

// A double held to single precision: NaN 0, beyond the range the largest.
float rpt_single(double value);
// The whole-percent text of value times 0.01 (layout 0: three columns;
// 1: four, negatives in parentheses in five).
std::string rpt_scaled_percent(double value, int layout);

// " **" above 97, " *" from `star_from` to 97, else nothing.
const char* rpt_rating_marks(int rating, int star_from);
