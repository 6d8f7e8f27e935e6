// Today's date and the time of day as texts in numbered formats; calendar
// dates in day (1-36), month (50-84) and quarter (98-128) formats; month and
// quarter arithmetic; weekdays.
#pragma once
#include <string>

// Time formats 1-21: 0; -1 format, -2 hour, -3 minute, -4 second, -5 hundredths.
int dt_format_time(std::string& out, int hour, int minute, int second, int hundredths, int format);
// 0; -1 format outside 1-36, 50-84, 98-128; -2 invalid date; -3 invalid month.
// A year of 100 or less is a two-digit year.
int dt_format_date(std::string& out, int year, int month, int day, int format);
// Month formats 50-84; formats 1-36 and 98-128 go on to the date formats.
int dt_format_month(std::string& out, int century, int year_in_century, int month, int day,
                    int format);
int dt_add_months(std::string& out, int year, int month, int day, int months, int format);
int dt_add_quarters(std::string& out, int year, int month, int day, int quarters, int format);

// Today from the DOS clock.
int dt_date_now_text(std::string& out, int format);
int dt_time_now_text(std::string& out, int format);

// Day count within the century (0 for an invalid date).
int dt_day_serial(int year, int month, int day);
// 1 Monday ... 7 Sunday; 0 for an invalid date.
int dt_day_of_week(int year, int month, int day);
