// Months back from a day number.
#include "common/months_before.h"

DayNumber dt_months_before(DayNumber day, int months) {
  int d = 0, m = 0, y = 0;
  dt_date_of_serial(day, d, m, y);
  // Worked on the full year, so a step back over 2000 keeps its century.
  long total = static_cast<long>(y) * 12 + (m - 1) - months;
  long year = total >= 0 ? total / 12 : (total - 11) / 12;
  int month = static_cast<int>(total - year * 12) + 1;
  long serial = dt_serial_wide(d, month, static_cast<int>(year));
  if (serial < kDayNumberMin) serial = kDayNumberMin;
  if (serial > kDayNumberMax) serial = kDayNumberMax;
  return static_cast<DayNumber>(serial);
}
