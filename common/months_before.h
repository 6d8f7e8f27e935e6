// A day some months before another, the day of the month kept.
#pragma once
#include "common/day_numbers.h"

// The month goes back by `months` (years borrowed as needed) and the day
// of the month stays, so 31 March less one month is 3 March (31 February).
// Kept within the day number range.
DayNumber dt_months_before(DayNumber day, int months);
