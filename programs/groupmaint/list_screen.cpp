// The Group/Sector List screen frame and its record lines.
#include "programs/groupmaint/list_screen.h"

#include <cstdlib>
#include <string>

#include "common/date_texts.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// Draws the list screen as two boxes, the list above and the entry line below, joined visually by
// a divider at one column, and paints a record's fields on a given row. Painting touches just the
// field cells, each padded to its full width, so the divider survives repeated repaints.
constexpr uint8_t kVertical = 179, kTeeDown = 194, kJoinUp = 207, kJoinDown = 209;

void put_cell(int row, int column, uint8_t ch) {
  scr_set_cursor(row, column);
  scr_put_cells(1, ch, scr_color(kFrameFg), scr_color(kFrameBg));
}

std::string fit(std::string_view text, size_t width) {
  // Cuts or pads to exactly the width, so a short value wipes what a longer one left: "AB" at
  // width 5 becomes "AB" and three blanks.
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

}  // namespace

void grp_draw_list_screen() {
  gm_clear_and_frame(0, 18, 0, 79, " Group/Sector List ");
  scr_draw_box(20, 22, 0, 79, 3, scr_color(kFrameFg), scr_color(kFrameBg), scr_color(kTitleFg), "");
  scr_separator_line(2, 0, 79, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(1, 2, "symbol");
  gm_label(1, 11, "name");
  gm_label(1, 50, " type    status       date");
  // Junction cells replace cells of lines already drawn, so they must follow the boxes and the
  // separator.
  put_cell(2, kDividerColumn, kTeeDown);
  for (int r = kListTop; r <= kListBottom; ++r) grp_draw_divider(r);
  put_cell(18, kDividerColumn, kJoinUp);
  put_cell(20, kDividerColumn, kJoinDown);
  grp_draw_divider(kEntryRow);
  put_cell(22, kDividerColumn, kJoinUp);
}

void grp_draw_divider(int row) { put_cell(row, kDividerColumn, kVertical); }

std::string grp_date_text(std::string_view day_text) {
  const std::string t(day_text);
  // Without this test atoi would turn a blank text into 0, and that would be converted as if it
  // were a day number.
  if (t.find_first_not_of(' ') == std::string::npos) return "";
  return dt_serial_to_text(static_cast<DayNumber>(std::atoi(t.c_str())));
}

void grp_paint_fields(int row, std::string_view symbol, std::string_view name,
                      std::string_view type, std::string_view status, std::string_view first_date) {
  gm_value(row, kSymbolColumn, fit(symbol, 5));
  gm_value(row, kNameColumn, fit(name, 35));
  gm_value(row, kTypeColumn, fit(type, 1));
  gm_value(row, kStatusColumn, fit(status, 1));
  gm_value(row, kDateColumn, fit(grp_date_text(first_date), 8));
}

void grp_paint_record(int row, const GroupListRecord& r) {
  grp_paint_fields(row, r.symbol, r.name, r.type, r.status, r.first_date);
}
