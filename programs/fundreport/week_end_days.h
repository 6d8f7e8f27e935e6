// The trading day that ends a week, and the one that ended the week before,
// by the market calendar.
#pragma once
#include "common/day_numbers.h"

// A trading Friday itself; else the Friday of the day's week (Saturday and
// Sunday: the next week's; a holiday Friday: the Friday after it), then
// back to the nearest trading day.
DayNumber dt_week_end_trading_day(DayNumber day);

// A Thursday before a holiday Friday itself; else the Friday before the
// day's week (Saturday and Sunday: that week's Friday, a Friday itself),
// then back to the nearest trading day.
DayNumber dt_previous_week_end_trading_day(DayNumber day);
