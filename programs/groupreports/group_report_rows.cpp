// Reading a group report row and placing texts on the report screens and
// the printed line.
#include "programs/groupreports/group_report_rows.h"

#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/text_format.h"
#include "market/report_bindings.h"
#include "platform/tables/tables.h"

namespace {

// Reads the current record of the group report table into texts and places texts on the screen or
// the printed line. A caller positions the table, takes the row with rpt_read_group_row and sends
// its pieces through rpt_place_text. Column 78 is the last one screen text may use.
constexpr int kInnerRight = 78;

}  // namespace

GroupRowTexts rpt_read_group_row() {
  const GroupReportFieldRefs& f = rpt_group_refs;
  GroupRowTexts r;
  r.ticker = tbl_text(f.ticker);
  r.name = tbl_text(f.name);
  r.type = tbl_text(f.type);
  r.wt_rsr = tbl_text(f.wt_rsr);
  r.wt_mac = tbl_text(f.wt_mac);
  r.wt_dmi = tbl_text(f.wt_dmi);
  r.wt_pvi = tbl_text(f.wt_pvi);
  r.wt_va = tbl_text(f.wt_va);
  r.up_vr = tbl_text(f.up_vr);
  r.down_vr = tbl_text(f.down_vr);
  r.number = tbl_text(f.number);
  r.pup_vr = tbl_text(f.pup_vr);
  r.pdown_vr = tbl_text(f.pdown_vr);
  r.mdosc = tbl_text(f.mdosc);
  r.dirmov = tbl_text(f.dirmov);
  r.mfosc = tbl_text(f.mfosc);
  r.star = tbl_text(f.star);
  r.bkout = tbl_text(f.bkout);
  r.ts = tbl_number(f.ts);
  r.dts = tbl_number(f.dts);
  return r;
}

// The text routine takes a fraction, so a score of 62 is passed as 0.62.
std::string rpt_group_score_text(double score) {
  char text[kPercentTextBytes];
  return txt_percent_text(1, static_cast<float>(score * 0.01), text);
}

int rpt_screen_fg() { return scr_color(0); }
int rpt_screen_bg() { return scr_color(1); }
int rpt_box_fg() { return scr_color(13); }
int rpt_box_bg() { return scr_color(14); }
int rpt_box_title_fg() { return scr_color(15); }

void rpt_screen_text(int row, int column, std::string_view text) {
  if (column > kInnerRight) return;
  // Cuts the text at the inner edge: from column 75 at most 78 + 1 - 75 = 4 characters are shown.
  scr_write_at(row, column, rpt_screen_fg(), rpt_screen_bg(),
               text.substr(0, static_cast<size_t>(kInnerRight + 1 - column)));
}

void rpt_screen_centred(int row, std::string_view text) {
  text = text.substr(0, kInnerRight);
  if (text.empty()) return;
  // An 11-character text starts at column (80 - 11) / 2 = 34.
  rpt_screen_text(row, (80 - static_cast<int>(text.size())) / 2, text);
}

std::string rpt_field_cut(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}

void rpt_place_text(int print, int row, int column, std::string_view text) {
  // When printing, the row is ignored and the text is not cut here.
  if (print)
    prn_put_data_at_column(column, text);
  else
    rpt_screen_text(row, column, text);
}

