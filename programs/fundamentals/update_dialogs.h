// The dialogs of the Process Scan File request: Add New Tickers with its
// telephone update estimate, and No Fields in Fundamental Fields List.
#pragma once
#include <cstdint>
#include <string>

#include "common/day_numbers.h"

// 1 go on (`add` set, with `start_date`, when the tickers are to be
// added), -1 do not process (ESC or 'N').
int fund_add_tickers_dialog(int unknown, DayNumber& start_date, int& add);

// 1 go on without values, -1 stop.
int fund_no_fields_dialog();

// The seconds a telephone update would take for the tickers from the start
// date to the data date at the baud rate and service number (32-bit).
int32_t fund_update_seconds(int32_t tickers, DayNumber start_date, DayNumber data_date, int baud, int service);

// "hh:mm:ss." with " plus  1 day" or " plus <n> days" before the '.' for
// whole days.
std::string fund_estimate_text(int32_t seconds);
