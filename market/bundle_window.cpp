// Report batch status window.
#include "market/bundle_window.h"

#include "common/screen.h"
#include "common/screen_colors.h"

namespace {

// Colour settings by role: full screen 0/1, report boxes 13/14/15.
int full_fg() { return scr_color(0); }
int full_bg() { return scr_color(1); }
int box_fg() { return scr_color(13); }
int box_bg() { return scr_color(14); }
int box_title_fg() { return scr_color(15); }

// Indexed by window type; type 0 only draws the frame, so its entry is null.
const char* const kStepNames[8] = {nullptr,
                                   "Daily Reports",
                                   "Weekly Reports",
                                   "Mutual Fund Report",
                                   "Daily Group/Sector Reports",
                                   "Weekly Group/Sector Reports",
                                   "Market Log",
                                   "Ledgerwise Reports"};

// Cells of the status and request lines from column 13.
constexpr int kNameCells = 54;

}  // namespace

void rpt_bundle_window(int type) {
  // The other types neither clear the screen nor draw the box, so a batch starts with type 0.
  if (type == 0) {
    scr_clear_colors(full_fg(), full_bg());
    scr_cursor_shape(1, 0, 0);
    scr_draw_box(1, 23, 0, 79, 3, box_fg(), box_bg(), box_title_fg(), " Output Bundled Reports ");
  }
  scr_write_at(2, 2, full_fg(), full_bg(), "Status:");
  scr_write_at(4, 2, full_fg(), full_bg(), "Request:");
  for (int row : {3, 7, 21}) scr_separator_line(row, 0, 79, box_fg(), box_bg());
  // Blanking first keeps the tail of a longer name from showing behind a shorter one. The request
  // line is emptied too, so a report name has to be written after the step's call.
  scr_blank_run(2, 13, kNameCells);
  scr_blank_run(4, 13, kNameCells);
  // The range check keeps the null entry and indexes past the table from being used.
  if (type >= 1 && type <= 7) scr_write_at(2, 13, full_fg(), full_bg(), kStepNames[type]);
}

void rpt_bundle_report_name(std::string_view name) {
  scr_blank_run(4, 13, kNameCells);
  // A shorter name is written whole; substr only limits the length.
  scr_write_at(4, 13, full_fg(), full_bg(), name.substr(0, kNameCells));
}
