// Time, day, month and quarter formats, month arithmetic and weekdays.
#include <gtest/gtest.h>

#include <string>

#include "common/date_time_text.h"
#include "testsupport/testsupport.h"

namespace {
// Folds the return code and the text into one string, so a refused date compares as "rc -2" in the
// same check that would compare its text. The text in out is ignored when the code is not zero.
std::string date_text(int year, int month, int day, int format) {
  std::string out;
  int rc = dt_format_date(out, year, month, day, format);
  return rc == 0 ? out : "rc " + std::to_string(rc);
}
}  // namespace

TEST(TimeText, EveryFormat) {
  // Indexed by the format number itself. Formats start at 1, so slot 0 is a placeholder and the
  // loop below must not reach it.
  const char* expected[22] = {nullptr,
                              "1305",          "0105",          "130509",        "010509",
                              "13050907",      "01050907",      "13:05",         "01:05",
                              "13:05:09",      "01:05:09",      "13:05:09:07",   "01:05:09:07",
                              "13:05:09.07",   "01:05:09.07",   "0105 PM",       "010509 PM",
                              "01050907 PM",   "01:05 PM",      "01:05:09 PM",   "01:05:09:07 PM",
                              "01:05:09.07 PM"};
  for (int format = 1; format <= 21; ++format) {
    std::string out;
    // Hour 13 makes the 24-hour forms (13) and the 12-hour forms (01) differ, and hour, minute,
    // second and hundredth are all distinct, so swapped fields show up.
    EXPECT_EQ(dt_format_time(out, 13, 5, 9, 7, format), 0);
    EXPECT_EQ(out, expected[format]) << format;
  }
  std::string out;
  // The 12-hour forms take 12 away from 13 onwards and leave the rest alone: midnight prints as 00
  // AM, not 12 AM, and noon stays 12 but turns to PM.
  EXPECT_EQ(dt_format_time(out, 0, 5, 9, 0, 19), 0);
  EXPECT_EQ(out, "00:05:09 AM");
  EXPECT_EQ(dt_format_time(out, 12, 0, 0, 0, 18), 0);
  EXPECT_EQ(out, "12:00 PM");
  // Each row breaks one argument, in the order format, hour, minute, second, hundredth. Row i must
  // return -1 - i, so an hour of 24 in row 1 gives -2 and a hundredth of 100 in row 4 gives -5.
  const int bad[][5] = {{13, 5, 9, 7, 22}, {24, 0, 0, 0, 1}, {0, 60, 0, 0, 1},
                        {0, 0, 60, 0, 1},  {0, 0, 0, 100, 1}};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(dt_format_time(out, bad[i][0], bad[i][1], bad[i][2], bad[i][3], bad[i][4]), -1 - i);
}

TEST(DateText, DayFormats) {
  const char* bases[13] = {nullptr,         "950105",       "19950105",   "01/05/95",
                           "01-05-95",      "January 5, 95", "January 5, 1995", "Jan 5, 1995",
                           "Jan 5, 95",     "5 Jan 95",     "5 Jan 1995", "5 January 95",
                           "5 January 1995"};
  // Twelve base layouts repeat in three blocks: plain, with the full weekday in front (+12) and
  // with the short weekday (+24). Base 3 is "01/05/95", so format 15 is "Thursday 01/05/95" and
  // format 27 is "Thu 01/05/95".
  for (int base = 1; base <= 12; ++base) {
    EXPECT_EQ(date_text(1995, 1, 5, base), bases[base]) << base;
    EXPECT_EQ(date_text(1995, 1, 5, base + 12), std::string("Thursday ") + bases[base]);
    EXPECT_EQ(date_text(1995, 1, 5, base + 24), std::string("Thu ") + bases[base]);
  }
  EXPECT_EQ(date_text(95, 1, 5, 2), "19950105");  // two-digit year argument
  EXPECT_EQ(date_text(5, 1, 5, 2), "20050105");
  // The code tells which argument failed: -2 for a day its month does not have, -1 for a format in
  // the gap between 36 and 50, -3 for a month outside 1 to 12. The month check also holds for the
  // month and quarter formats.
  EXPECT_EQ(date_text(1995, 2, 31, 3), "rc -2");
  EXPECT_EQ(date_text(1995, 1, 5, 40), "rc -1");
  EXPECT_EQ(date_text(1995, 13, 5, 62), "rc -3");
  EXPECT_EQ(date_text(1995, 0, 5, 98), "rc -3");
}

TEST(DateText, MonthFormats) {
  // January 1995 in formats 50-84.
  const char* expected[35] = {
      "95 01", "1995 01", "01 95", "01 1995", "January 95", "January 1995", "95 January",
      "1995 January", "Jan 95", "Jan 1995",
      "95/01", "1995/01", "01/95", "01/1995", "January/95", "January/1995", "95/January",
      "1995/January", "Jan/95", "Jan/1995",
      "95-01", "1995-01", "01-95", "01-1995", "January-95", "January-1995", "95-January",
      "1995-January", "Jan-95", "Jan-1995",
      "01", "Jan", "January", "95", "1995"};
  // Formats 50 to 79 are three blocks of ten that differ in the separator: blank, slash, dash.
  // Format 62 is entry 12, "01/95". The last five print a single field.
  for (int format = 50; format <= 84; ++format)
    EXPECT_EQ(date_text(1995, 1, 5, format), expected[format - 50]) << format;
}

TEST(DateText, QuarterFormats) {
  // First quarter of 1995 in formats 98-128.
  const char* expected[31] = {
      "1Q95",    "1Q1995",  "Q1 95",   "Q1 1995", "Q1-95",   "Q1-1995", "Q1/95",   "Q1/1995",
      "1Q 95",   "1Q 1995", "1Q-95",   "1Q-1995", "1Q/95",   "1Q/1995", "95 Q1",   "1995 Q1",
      "95-Q1",   "1995-Q1", "95/Q1",   "1995/Q1", "95 1Q",   "1995 1Q", "95-1Q",   "1995-1Q",
      "95/1Q",   "1995/1Q", "95Q1",    "1995Q1",  "1Q",      "Q1",      "1"};
  for (int format = 98; format <= 128; ++format)
    EXPECT_EQ(date_text(1995, 1, 5, format), expected[format - 98]) << format;
  // November falls in the fourth quarter. Format 125 is entry 27 of the table, the year followed
  // directly by the quarter.
  EXPECT_EQ(date_text(1995, 11, 5, 125), "1995Q4");
}

TEST(DateText, MonthAndQuarterArithmetic) {
  std::string out;
  // December plus one month must carry into the year. Format 84 prints the year alone, so the
  // carry is all that is compared.
  EXPECT_EQ(dt_add_months(out, 1999, 12, 1, 1, 84), 0);
  EXPECT_EQ(out, "2000");
  EXPECT_EQ(dt_add_months(out, 2000, 1, 15, -1, 3), 0);
  EXPECT_EQ(out, "12/15/99");
  // The day is carried over unchanged and not pulled back to the month's end, so a day missing
  // from the target month is refused.
  EXPECT_EQ(dt_add_months(out, 1995, 1, 31, 1, 3), -2);  // 31 February
  EXPECT_EQ(dt_add_months(out, 1995, 13, 1, 1, 3), -3);
  // A negative step may cross several years: 24 months back from March 1995 is March 1993, and
  // three more give December 1992.
  EXPECT_EQ(dt_add_months(out, 1995, 3, 5, -27, 62), 0);
  EXPECT_EQ(out, "12/92");
  // A quarter counts as three months: November 1995 becomes February 1996, which lies in the first
  // quarter.
  EXPECT_EQ(dt_add_quarters(out, 1995, 11, 5, 1, 101), 0);
  EXPECT_EQ(out, "Q1 1996");
  EXPECT_EQ(dt_add_quarters(out, 1995, 2, 5, -1, 3), 0);
  EXPECT_EQ(out, "11/05/94");
}

TEST(DateText, Weekdays) {
  // Monday is 1 and Saturday 6, while 0 reports a date that does not exist. 29 February is
  // accepted for 2000 and refused for 1900, which the Gregorian rule for century years requires.
  const int cases[][4] = {{1995, 1, 2, 1}, {2005, 1, 1, 6}, {2000, 2, 29, 2}, {1900, 2, 29, 0},
                          {1900, 3, 1, 4}, {2069, 9, 16, 1}, {1995, 4, 31, 0}, {95, 1, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(dt_day_of_week(c[0], c[1], c[2]), c[3]) << c[0];
  // This count has another origin than the 16-bit day numbers, where the same day is 5481, so the
  // two must not be mixed. An invalid date gives 0.
  EXPECT_EQ(dt_day_serial(1995, 1, 2), 34732);
  EXPECT_EQ(dt_day_serial(1995, 2, 30), 0);
}

TEST(DateText, TodayFromTheClock) {
  // The clock is set to a fixed moment, so the texts for "now" can be compared exactly. Format 18
  // below is base layout 6 with the full weekday in front.
  reset_platform({{"ORV_CLOCK", "2025-01-06 13:05:09"}});
  std::string out;
  EXPECT_EQ(dt_date_now_text(out, 3), 0);
  EXPECT_EQ(out, "01/06/25");
  EXPECT_EQ(dt_date_now_text(out, 18), 0);
  EXPECT_EQ(out, "Monday January 6, 2025");
  EXPECT_EQ(dt_time_now_text(out, 9), 0);
  EXPECT_EQ(out, "13:05:09");
}
