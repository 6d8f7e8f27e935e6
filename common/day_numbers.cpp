// Day numbers and calendar dates by the integer Julian day formulas.
#include "common/day_numbers.h"

// Converts between calendar dates and signed 16-bit day numbers by way of Julian days, and derives
// weekdays and month lengths. dt_serial_wide does the arithmetic, dt_serial_of_date wraps its
// result to 16 bits and dt_date_of_serial goes back. The conversions do not validate a date, so a
// caller checks it first, for instance against dt_month_length.
int dt_full_year(int year) {
  if (year >= 0 && year <= 69) return 2000 + year;
  if (year >= 70 && year <= 1899) return 1900 + year;
  return year;
}

long dt_serial_wide(int day, int month, int year) {
  // 64-bit so that any int arguments stay defined; truncating division as the
  // formulas are stated.
  const long long d = day, m = month, y = year;
  // -1 for January and February, 0 from March on: the year is counted from March, which puts the
  // leap day at its end.
  const long long a = (m - 14) / 12;
  const long long jd = (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                       (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
  return static_cast<long>(jd - kFirstDayNumberJulian);
}

DayNumber dt_serial_of_date(int day, int month, int year) {
  return static_cast<DayNumber>(static_cast<uint16_t>(dt_serial_wide(day, month, year) & 0xFFFF));
}

int dt_date_of_serial(DayNumber d, int& day, int& month, int& year) {
  long l = static_cast<long>(d) + kFirstDayNumberJulian + 68569;
  const long n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
  return year;
}

int dt_weekday(long d) {
  long w = d % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int dt_weekday_index(DayNumber d) {
  const int w = dt_weekday(d);
  const int k = (d - w) / 7;
  // Saturday 5 gives 5 * 0 + 5, the same index as Monday 7 with 5 * 1 + 0.
  return 5 * k + (w < 5 ? w : 5);
}

bool dt_is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int dt_month_length(int year, int month) {
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && dt_is_leap_year(year) ? 29 : kLengths[month - 1];
}
