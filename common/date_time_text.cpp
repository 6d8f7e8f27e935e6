// Date and time texts in the numbered formats.
#include "common/date_time_text.h"

#include <cstdio>

#include "common/day_numbers.h"
#include "common/dos_services.h"

namespace {

// Turns dates and clock times into text by format number, returning 0 or a negative code for a
// refused argument. Formats 1-36 are laid out in dt_format_date, 50-84 in dt_format_month and
// 98-128 in format_quarter, and the date functions pass a number outside their own range on to one
// another. Month and quarter shifts move the year and month through step_months first and format
// afterwards. The functions for the present moment read the clock once and use the same
// formatters.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
// The trailing blank is part of each name: formats 13-24 put the date text straight after it, and
// short_name cuts it off for 25-36.
const char* const kWeekdayNames[7] = {"Monday ", "Tuesday ",  "Wednesday ", "Thursday ",
                                      "Friday ", "Saturday ", "Sunday "};

std::string two_digits(long v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02ld", v);
  return buffer;
}

std::string short_name(const char* name) { return std::string(name, 3); }

// A year of 100 or less goes through the century rule, so 85 becomes 1985 and 100 becomes 2000.
// From 101 up the year stands, so applying this again to such a year changes nothing.
int full_year_of(int year) { return year <= 100 ? dt_full_year(year) : year; }

// Year as four or two digits.
std::string year_text(int full_year, bool four) {
  return four ? two_digits(full_year / 100) + two_digits(full_year % 100)
              : two_digits(full_year % 100);
}

bool format_accepted(int format) {
  return (format >= 1 && format <= 36) || (format >= 50 && format <= 84) ||
         (format >= 98 && format <= 128);
}

// Mostly parity picks the year width and the range picks the order, with neighbouring numbers
// sharing a separator. For August 2024, format 103 gives pair 1 and "Q3-2024", and format 120
// gives ((120 - 112) % 6) / 2 = 1 and "24-3Q". Needs a month of 1-12.
int format_quarter(std::string& out, int full_year, int month, int format) {
  const int quarter = (month - 1) / 3 + 1;
  const std::string digit(1, static_cast<char>('0' + quarter));
  std::string q;
  if ((format >= 100 && format <= 105) || (format >= 112 && format <= 117) || format == 124 ||
      format == 125 || format == 127)
    q = "Q" + digit;
  else if (format == 128)
    q = digit;
  else
    q = digit + "Q";
  const std::string y = year_text(full_year, format % 2 == 1 || format == 125);
  if (format >= 126) {
    out = q;
    return 0;
  }
  if (format <= 111) {
    static const char kSeparators[] = {' ', '-', '/'};  // pairs from 100 and from 106
    if (format <= 99) {
      out = q + y;
    } else {
      const int pair = ((format - 100) % 6) / 2;
      out = q + kSeparators[pair] + y;
    }
    return 0;
  }
  if (format >= 124) {
    out = y + q;
    return 0;
  }
  static const char kSeparators[] = {' ', '-', '/'};  // pairs from 112 and from 118
  out = y + kSeparators[((format - 112) % 6) / 2] + q;
  return 0;
}

// Moves year and month by a number of months.
void step_months(int& year, int& month, long long months) {
  long long total = static_cast<long long>(year) * 12 + (month - 1) + months;
  // Rounds down for negative totals too, so that the remainder stays 0-11: a total of -1 gives
  // year -1, month 12, where plain division would give month 0.
  long long y = total >= 0 ? total / 12 : -((-total + 11) / 12);
  year = static_cast<int>(y);
  month = static_cast<int>(total - y * 12) + 1;
}

}  // namespace

int dt_format_time(std::string& out, int hour, int minute, int second, int hundredths,
                   int format) {
  if (format < 1 || format > 21) return -1;
  if (hour < 0 || hour > 23) return -2;
  if (minute < 0 || minute > 59) return -3;
  if (second < 0 || second > 59) return -4;
  if (hundredths < 0 || hundredths > 99) return -5;
  const bool pm = hour >= 12;
  const bool twelve = format >= 15 || format % 2 == 0;
  const int h = twelve && hour > 12 ? hour - 12 : hour;
  // Formats 1-14 are seven layouts in pairs, the even one on the 12-hour clock without a suffix;
  // 15-21 repeat the seven with AM or PM. At 15:04:05, format 10 gives "03:04:05" and format 19
  // "03:04:05 PM".
  const int base = format >= 15 ? format - 14 : (format + 1) / 2;
  const std::string hh = two_digits(h), mm = two_digits(minute), ss = two_digits(second),
                    cs = two_digits(hundredths);
  switch (base) {
    case 1: out = hh + mm; break;
    case 2: out = hh + mm + ss; break;
    case 3: out = hh + mm + ss + cs; break;
    case 4: out = hh + ":" + mm; break;
    case 5: out = hh + ":" + mm + ":" + ss; break;
    case 6: out = hh + ":" + mm + ":" + ss + ":" + cs; break;
    default: out = hh + ":" + mm + ":" + ss + "." + cs; break;
  }
  if (format >= 15) out += pm ? " PM" : " AM";
  return 0;
}

int dt_day_serial(int year, int month, int day) {
  const int full = full_year_of(year);
  if (month < 1 || month > 12 || day < 1 || day > dt_month_length(full, month)) return 0;
  const int century = full / 100;
  if (century < 10 || century > 99) return 0;
  const int in_century = full % 100;
  int serial = day;
  // The truncated month term steps 30 days from February to March; adding 1 or 2 to the earlier
  // months cuts that to 29 or 28. In 1985, 1 January gives 1 + 2 + 31046 + 30 = 31079 and 1 March
  // 31138, 59 days later.
  if (month <= 2) serial += dt_is_leap_year(full) ? 1 : 2;
  serial += static_cast<int>(in_century * 365.2501);
  serial += static_cast<int>(month * 30.56);
  return serial;
}

int dt_day_of_week(int year, int month, int day) {
  if (dt_day_serial(year, month, day) == 0) return 0;
  return dt_weekday(dt_serial_wide(day, month, full_year_of(year))) + 1;
}

int dt_format_date(std::string& out, int year, int month, int day, int format) {
  if (!format_accepted(format)) return -1;
  const int full = full_year_of(year);
  // The quarter and month branches leave before the day is checked, so 31 February passes there
  // but gives -2 in formats 1-36.
  if (format >= 98) return dt_add_quarters(out, full, month, day, 0, format);
  if (format >= 50) return dt_format_month(out, full / 100, full % 100, month, day, format);
  const int weekday = dt_day_of_week(full, month, day);
  if (weekday == 0) return -2;
  // Twelve layouts repeat three times: bare, after the full weekday and after its first three
  // letters. Format 31 reduces to 7 and gives "Thu Jul 4, 1985".
  const int base = (format - 1) % 12 + 1;
  const std::string dd = base <= 4 ? two_digits(day) : std::to_string(day);
  const char* name = kMonthNames[month - 1];
  // Of 7 and 8 the lower number has the long year, the reverse of 5/6, 9/10 and 11/12, so a parity
  // test would not do.
  const bool four = base == 2 || base == 6 || base == 7 || base == 10 || base == 12;
  const std::string yy = year_text(full, four);
  const std::string mm = two_digits(month);
  std::string text;
  switch (base) {
    case 1: text = yy + mm + dd; break;
    case 2: text = yy + mm + dd; break;
    case 3: text = mm + "/" + dd + "/" + yy; break;
    case 4: text = mm + "-" + dd + "-" + yy; break;
    case 5: case 6: text = std::string(name) + " " + dd + ", " + yy; break;
    case 7: case 8: text = short_name(name) + " " + dd + ", " + yy; break;
    case 9: case 10: text = dd + " " + short_name(name) + " " + yy; break;
    default: text = dd + " " + name + " " + yy; break;
  }
  if (format >= 25)
    text = short_name(kWeekdayNames[weekday - 1]) + " " + text;
  else if (format >= 13)
    text = kWeekdayNames[weekday - 1] + text;
  out = text;
  return 0;
}

int dt_format_month(std::string& out, int century, int year_in_century, int month, int day,
                    int format) {
  const int full = century * 100 + year_in_century;
  if ((format >= 1 && format <= 36) || (format >= 98 && format <= 128))
    return dt_format_date(out, full, month, day, format);
  if (format < 50 || format > 84) return -1;
  if (month < 1 || month > 12) return -3;
  const char* name = kMonthNames[month - 1];
  switch (format) {
    case 80: out = two_digits(month); return 0;
    case 81: out = short_name(name); return 0;
    case 82: out = name; return 0;
    case 83: out = two_digits(year_in_century); return 0;
    case 84: out = year_text(full, true); return 0;
    default: break;
  }
  // For formats 50-79 the tens pick the separator, the last digit the month form and the order,
  // and parity the year width. March 2024 is "2024/March" in format 67 and "03 24" in format 52.
  const int k = format % 10;
  const char separator = format < 60 ? ' ' : format < 70 ? '/' : '-';
  const std::string y = year_text(full, format % 2 == 1);
  const std::string m = k <= 3 ? two_digits(month) : k <= 7 ? std::string(name) : short_name(name);
  const bool year_first = k == 0 || k == 1 || k == 6 || k == 7;
  out = year_first ? y + separator + m : m + separator + y;
  return 0;
}

int dt_add_months(std::string& out, int year, int month, int day, int months, int format) {
  // step_months would quietly carry month 13 into the next year, so a bad month must be refused
  // before it runs.
  if (month < 1 || month > 12) return -3;
  int full = full_year_of(year);
  step_months(full, month, months);
  // The day is kept as given: 31 January plus one month returns -2 in formats 1-36, while month
  // and quarter formats ignore it.
  return dt_format_date(out, full, month, day, format);
}

int dt_add_quarters(std::string& out, int year, int month, int day, int quarters, int format) {
  if (month < 1 || month > 12) return -3;
  int full = full_year_of(year);
  step_months(full, month, 3LL * quarters);
  // Quarter formats must end here, because dt_format_date sends them back to this function.
  if (format >= 98 && format <= 128) return format_quarter(out, full, month, format);
  return dt_format_month(out, full / 100, full % 100, month, day, format);
}

int dt_date_now_text(std::string& out, int format) {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  return dt_format_date(out, year, month, day, format);
}

int dt_time_now_text(std::string& out, int format) {
  int16_t hours, minutes, seconds, hundredths;
  sys_get_time(hours, minutes, seconds, hundredths);
  return dt_format_time(out, hours, minutes, seconds, hundredths, format);
}
