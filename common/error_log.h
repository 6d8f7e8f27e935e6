// The error log COMM.ER: entries that name the function of the product that
// wrote them, the ticker, the date and the message, wrapped below 78 columns.
#pragma once
#include <string_view>

#include "common/day_numbers.h"

constexpr const char* kErrorLogName = "COMM.ER";

// LogSource codes 1-12 write their prefix; any other code none.
const char* log_source_prefix(int source);

// 0 when written; 1 after an open error dialog; the write error of the
// line writer; or the close result (28 after the out-of-disk-space dialog).
int log_append(int source, int ticker_flag, std::string_view ticker, DayNumber day,
               std::string_view message);
