// Day numbers, weekday indexes, user-order texts, layouts and validation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/day_numbers.h"

namespace {

// Changes the global date order for one scope. The member initialiser copies the old order before
// the constructor body overwrites it, and the destructor puts it back, so a test that returns
// early does not affect the next one.
struct OrderGuard {
  DateOrder saved = dt_date_order;
  OrderGuard(const char* fields, char separator) {
    // Copies exactly three characters and no terminator, so the argument must hold at least three.
    std::memcpy(dt_date_order.fields, fields, 3);
    dt_date_order.separator = separator;
  }
  ~OrderGuard() { dt_date_order = saved; }
};

// The text is rewritten in place and can grow, as "5/1/95" does to eight characters, so the buffer
// gets 16 spare NUL bytes. They also give an empty text a real buffer, and c_str() cuts them off
// the result again.
std::string normalized(const char* text) {
  std::string buffer(text);
  buffer.resize(buffer.size() + 16, '\0');
  return dt_normalize_text(buffer.data(), static_cast<int>(buffer.size())) == 0
             ? std::string(buffer.c_str())
             : "refused";
}

}  // namespace

TEST(DayNumber, CalendarDatesBothWays) {
  struct Case {
    int day, month, year, serial;
  } cases[] = {{5, 1, 1995, 5484},  {1, 1, 1980, 1},       {31, 12, 1979, 0},
               {13, 4, 1890, -32768}, {16, 9, 2069, 32767}, {31, 12, 1980, 366},
               {6, 1, 2025, 16443},  {1, 1, 1970, -3651},  {29, 2, 2000, 7365}};
  // The cases include both ends of the 16-bit range, 13 April 1890 at -32768 and 16 September 2069
  // at 32767, and both sides of the origin: 31 December 1979 is 0 and the next day 1.
  for (const Case& c : cases) {
    EXPECT_EQ(dt_serial_of_date(c.day, c.month, c.year), c.serial) << c.year;
    int d, m, y;
    EXPECT_EQ(dt_date_of_serial(static_cast<DayNumber>(c.serial), d, m, y), c.year);
    // Packs the three fields into one number to compare them together. Just the last two digits of
    // y count here, because the full year is already checked through the return value.
    EXPECT_EQ(d * 10000 + m * 100 + y % 100, c.day * 10000 + c.month * 100 + c.year % 100);
  }
  // Linear in the day: day 0 is the last day of the previous month.
  EXPECT_EQ(dt_serial_of_date(0, 3, 1996), dt_serial_of_date(29, 2, 1996));
  // Beyond the range the 16-bit value wraps.
  EXPECT_EQ(dt_serial_of_date(17, 9, 2069), -32768);
}

TEST(DayNumber, WeekdayIndex) {
  // Counts weekdays and leaves weekends out. Day 0 is a Monday, so Friday is 4, Saturday and
  // Sunday are 5, and so is the next Monday. Seven days move the index by five, also below zero:
  // Sunday -8 gives -5.
  const int cases[][2] = {{0, 0}, {4, 4}, {5, 5}, {6, 5}, {7, 5}, {-1, 0}, {-3, -1}, {-8, -5}};
  for (const auto& c : cases)
    EXPECT_EQ(dt_weekday_index(static_cast<DayNumber>(c[0])), c[1]) << c[0];
  // Monday is 0 in this numbering, whereas dt_day_of_week gives Monday 1.
  EXPECT_EQ(dt_weekday(1), 1);  // 1 January 1980 was a Tuesday
}

TEST(DayNumber, TwoDigitYearPivot) {
  // Years 0 to 69 go to the 2000s and 70 to 99 to the 1900s. From 100 to 1899 the value counts
  // from 1900, so 100 is 2000, and from 1900 on it is kept as it stands.
  const int cases[][2] = {{0, 2000}, {25, 2025}, {69, 2069}, {70, 1970}, {99, 1999},
                          {100, 2000}, {1899, 3799}, {1900, 1900}, {2005, 2005}};
  for (const auto& c : cases) EXPECT_EQ(dt_full_year(c[0]), c[1]) << c[0];
}

TEST(DateTexts, UserOrderReadAndWrite) {
  {
    OrderGuard order("MDY", '/');
    EXPECT_EQ(dt_text_to_serial("01/06/25"), 16443);
    EXPECT_EQ(dt_text_to_serial("01/01/70"), -3651);
    // Reading is looser than writing: another separator, one-digit fields and a four-digit year
    // are accepted although the order in force writes "01/05/95".
    EXPECT_EQ(dt_text_to_serial("1-5-1995"), 5484);
    EXPECT_EQ(dt_text_to_serial("01/05"), dt_serial_of_date(5, 1, 2000));  // year 0
    EXPECT_STREQ(dt_serial_to_text(5484), "01/05/95");
    EXPECT_STREQ(dt_serial_to_text(dt_serial_of_date(5, 1, 2005)), "01/05/05");
    EXPECT_EQ(dt_text_to_serial(dt_serial_to_text(dt_serial_of_date(5, 1, 2005))),
              dt_serial_of_date(5, 1, 2005));
  }
  // The first guard has ended with its block, so this one saves the original order and not the
  // month-first one.
  OrderGuard order("DMY", '.');
  EXPECT_STREQ(dt_serial_to_text(5484), "05.01.95");
  EXPECT_EQ(dt_text_to_serial("05.01.95"), 5484);
}

TEST(DateTexts, Layouts) {
  const DayNumber d1995 = 5484, d2005 = dt_serial_of_date(5, 1, 2005);
  // Layouts 0 to 5 put the month before the day, and layout 6 puts the day first: 5 January is
  // "010595" in layout 2 but "050195" in layout 6.
  const char* expected[7] = {"01/05/95", "950105", "010595", "01/05/1995",
                             "19950105", "01051995", "050195"};
  for (int layout = 0; layout <= 6; ++layout) {
    EXPECT_STREQ(dt_serial_to_layout_text(layout, d1995), expected[layout]) << layout;
    EXPECT_EQ(dt_layout_text_to_serial(layout, expected[layout]), d1995) << layout;
  }
  EXPECT_STREQ(dt_serial_to_layout_text(4, d2005), "20050105");
  EXPECT_EQ(dt_layout_text_to_serial(4, "  20050105 "), d2005);
  EXPECT_EQ(dt_layout_text_to_serial(1, "050105"), d2005);
  // An unknown layout writes an empty text and reads as 0. As 0 is also the number of 31 December
  // 1979, a caller cannot tell that date from a failure.
  EXPECT_STREQ(dt_serial_to_layout_text(7, d1995), "");
  EXPECT_EQ(dt_layout_text_to_serial(7, "01/05/95"), 0);
  EXPECT_EQ(dt_layout_text_to_serial(-2, "01/05/95"), 0);
  // Short texts read missing fields as 0.
  EXPECT_EQ(dt_layout_text_to_serial(3, "01/05"), dt_serial_of_date(5, 1, 2000));
}

TEST(DateTexts, NormalizeInUserOrder) {
  OrderGuard order("DMY", '/');
  // The result is month first even when the user's order is day first: "05/01/95" is 5 January and
  // becomes "01/05/95". With one-digit fields the two are not exchanged, so "5/1/95" becomes
  // "05/01/95".
  const char* cases[][2] = {
      {"05/01/95", "01/05/95"}, {"5/1/95", "05/01/95"}, {"95/1/5", "01/05/95"},
      {"02/30/95", "refused"},  {"00/00/00", "refused"}, {"", "refused"},
      {"31/12/69", "refused"},  {"ab/cd/ef", "refused"}, {"19950105", "01/05/95"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized(c[0]), c[1]) << c[0];
  // Layout -1 reads by the user's order, so this is 5 January. A text that normalising refuses
  // gives 0.
  EXPECT_EQ(dt_layout_text_to_serial(-1, "05/01/95"), 5484);
  EXPECT_EQ(dt_layout_text_to_serial(-1, "02/30/95"), 0);
}

TEST(DateTexts, NormalizeMonthFirstAndRange) {
  OrderGuard order("MDY", '/');
  EXPECT_EQ(normalized("01/06/25"), "01/06/25");
  // The year 69 means 2069, and day numbers end at 16 September 2069. That day passes in the next
  // check, while 31 December lies beyond it.
  EXPECT_EQ(normalized("12/31/69"), "refused");
  EXPECT_EQ(normalized("09/16/69"), "09/16/69");
  EXPECT_EQ(normalized("04/13/90"), "04/13/90");
  EXPECT_EQ(normalized("1/5/95"), "01/05/95");
  EXPECT_EQ(normalized("11021969"), "refused");  // layout 0 would read 2069
  EXPECT_EQ(normalized("01011970"), "01/01/70");
}

TEST(DateTexts, OddInputNeverBreaks) {
  OrderGuard order("MDY", '/');
  // A run far longer than a date must be refused. The calls whose results are discarded below
  // check just that odd text returns at all, not which value it gives.
  const std::string long_run(500, '9');
  EXPECT_EQ(normalized(long_run.c_str()), "refused");
  (void)dt_text_to_serial(long_run);
  (void)dt_text_to_serial("//");
  for (int layout = -1; layout <= 6; ++layout) (void)dt_layout_text_to_serial(layout, "1");
}
