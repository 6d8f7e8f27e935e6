// The " Compute Group/Sector Indices " screen: which groups, sectors or
// portfolio groups to compute and how much, then the run.
#pragma once
#include <string_view>

#include "common/day_numbers.h"

// The screen and its cycles until ESC on the symbol.
void grp_compute_indices_screen();

// What the symbol field chose.
enum ComputeChoice { GRP_ALL = 1, GRP_ALL_PORTFOLIOS = 2, GRP_ONE = 3, GRP_ONE_PORTFOLIO = 4 };

// The chosen file's dates as the screen shows them.
struct ComputeFileDates {
  bool loaded = false;
  DayNumber first = 0, last = 0;
  bool up_to_date = false;
};

// Loads the header of the chosen group (states 3 and 4) and shows its dates
// against the current data day. 0 to start the cycle again (a group without
// its file), else the next field.
int grp_show_file_dates(int state, std::string_view symbol, DayNumber current,
                        ComputeFileDates& dates);
