// The trend score line of the crossover, status and breakout reports:
// ticker, option, name with its report code, star, trend score, the five
// weighted indicators and the change of the trend score.
#pragma once

#include "platform/tables/tables.h"

// Where a report puts the line's columns, on the screen and on paper. The
// columns from the star on keep their distances: trend score 1 after the
// star, the weights 6, 11, 16, 21 and 26 after it, the change 31.
struct TrendLineLayout {
  int option_screen, option_paper;
  int name_screen, name_paper, name_width_screen, name_width_paper;
  int star_screen, star_paper;
  int direction_screen = 0, direction_paper = 0;  // the crossover direction's
};

// The current record's line at the row (screen) or printed; a `direction`
// field goes last, at the layout's direction columns.
void rpt_write_trend_line(int print, int row, const TrendLineLayout& layout,
                          const TableFieldRef* direction = nullptr);
