// The market calendar: trading days, and the ten holidays of a year kept in
// "holiday.idx" (one 222-byte record a year from 1970), filled by built-in
// rules when a year is first needed.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"

constexpr int kHolidays = 10;
constexpr int kHolidayNameBytes = 20;
constexpr int kHolidayRecordBytes = 222;
constexpr int kHolidayFirstYear = 1970;
constexpr const char* kHolidayFileName = "holiday.idx";

// One year's holidays; a day of 0 is an empty slot. Names are zero-padded
// and need no terminator.
struct HolidayTable {
  char names[kHolidays][kHolidayNameBytes];
  DayNumber days[kHolidays];
};
extern HolidayTable dt_holidays;
// The year dt_holidays belongs to; 0 until the first day is classified.
extern int dt_holiday_year;

// 0-6 weekday (0 Monday), or 7 for a holiday of its year.
int dt_market_weekday(DayNumber d);
// 1 when the table holds the year's record or its defaults.
int dt_load_holidays(int year);
// 1 when the table was written as the year's record; 0 and the table cleared.
int dt_save_holidays(int year);
void dt_default_holidays(int year);
void dt_clear_holidays();
