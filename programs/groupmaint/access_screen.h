// The " Compute Access Index " screen: how much of ACCESS.DAT to compute,
// then the computation of the market library.
#pragma once
#include "common/day_numbers.h"

// The screen and one run.
void acc_index_screen();

// What ACCESS.DAT holds, as the choices need it.
struct AccessFileDays {
  bool exists = false;
  DayNumber first = 0, last = 0;
};

// The choices: mode 0 (from a first day into the file) or 1 (a full or
// continued recompute), the range, and whether the file is to be deleted
// first. 1 when the user left with ESC, else 0.
int acc_ask_range(int& mode, DayNumber& first, DayNumber& last, bool& recompute,
                  DayNumber current, const AccessFileDays& file);
