// Day numbers (1 = 1 January 1980) and their calendar dates, weekday
// indexes, and the century rule for two-digit years.
#pragma once
#include <cstdint>

using DayNumber = int16_t;

constexpr int kFirstDayNumberJulian = 2444239;  // Julian day of day number 0
constexpr DayNumber kDayNumberMin = -32768;      // 13 April 1890
constexpr DayNumber kDayNumberMax = 32767;       // 16 September 2069

// Full year of a year read from a text: 0-69 are 2000-2069, 70-99 are
// 1970-1999, 100-1899 get 1900 added; others stand.
int dt_full_year(int year);

// Day count of a calendar date without the 16-bit wrap (linear in the day).
long dt_serial_wide(int day, int month, int year);
// The same kept in 16 bits.
DayNumber dt_serial_of_date(int day, int month, int year);
// Calendar date of a day number; returns the year.
int dt_date_of_serial(DayNumber d, int& day, int& month, int& year);

// 0 Monday ... 6 Sunday.
int dt_weekday(long d);
// Position among weekdays only (Monday 31 December 1979 = 0); Saturday and
// Sunday take the next Monday's index.
int dt_weekday_index(DayNumber d);

// Gregorian leap year.
bool dt_is_leap_year(int year);
int dt_month_length(int year, int month);
