// A group report row as the reports place it: its fields read from the
// current record, and the screen and print placement both reports share.
#pragma once
#include <string>
#include <string_view>

#include "analysis/report_pages.h"

struct GroupRowTexts {
  std::string ticker, name, type, wt_rsr, wt_mac, wt_dmi, wt_pvi, wt_va, up_vr, down_vr, number,
      pup_vr, pdown_vr, mdosc, dirmov, mfosc, star, bkout;
  double ts = 0, dts = 0;
};

// The current record of the group report table (bound references).
GroupRowTexts rpt_read_group_row();

// A score as the reports show it: score x 0.01 in whole percent, negatives
// in parentheses.
std::string rpt_group_score_text(double score);

// The report screens' colours: the full screen and the report box.
int rpt_screen_fg();
int rpt_screen_bg();
int rpt_box_fg();
int rpt_box_bg();
int rpt_box_title_fg();

// Writes the text at the cell, cut at the box's inner edge (column 78).
void rpt_screen_text(int row, int column, std::string_view text);
// The text centred on the row, cut to the box's inside first.
void rpt_screen_centred(int row, std::string_view text);
// Text up to `width` characters: a field placed in its column.
std::string rpt_field_cut(std::string_view text, size_t width);

// Places the text at the column of the printed line (or of the screen row
// when `print` is 0).
void rpt_place_text(int print, int row, int column, std::string_view text);
