// Reduce Data File Size: price files cut to a new first date, one symbol or
// every ticker and/or group of the lists.
#pragma once
#include <string>

#include "common/day_numbers.h"

// What the dialog chose.
enum ReduceMode { DM_REDUCE_ONE = 0, DM_REDUCE_BOTH, DM_REDUCE_TICKERS, DM_REDUCE_GROUPS };
enum ReduceKind { DM_REDUCE_STOCK = 0, DM_REDUCE_GROUP = 1 };

// The screen's fields until Y on the continue field: 0 with the choice, or
// 1 when left by ESC.
int dm_reduce_dialog(int& mode, int& kind, DayNumber& first_day, std::string& symbol);

// Reduces the chosen files: each list record not an index ticker, active,
// whose file holds the day, gets it as its first date in the list and the
// file. false when stopped by ESC or a reduction that failed.
bool dm_reduce_files(int mode, int kind, DayNumber first_day, const std::string& symbol);

// The screen until ESC.
void dm_reduce_screen();
