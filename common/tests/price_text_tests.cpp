// Price texts and months back from a day.
#include "common/price_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/months_before.h"
#include "common/screen_colors.h"
#include "common/tests/screen_capture.h"
#include "testsupport/testsupport.h"

// Price texts are parsed from a table of good and bad entries, checking both the value and the
// error number, and dates are moved back by whole months. A rejected price also writes a message
// on the bottom screen row, so the platform is reset before each test.
struct PriceTextTest : ::testing::Test {
  void SetUp() override { reset_platform(); }
};

// Error 1 is a misplaced character, 2 more than four whole digits, 3 an unfinished fraction, and 4
// a complete fraction that is not accepted, such as 1/3, 2/2 or 1/0. An empty text is a valid 0.
TEST_F(PriceTextTest, ValuesAndErrors) {
  struct Case {
    const char* text;
    double value;
    int error;
  } cases[] = {
      {"12 1/2", 12.5, 0}, {"  12.25", 12.25, 0}, {"9999 31/32", 9999 + 31 / 32.0, 0},
      {"7", 7, 0},         {"7 ", 7, 0},          {"", 0, 0},
      {".5", 0.5, 0},      {"12a", 0, 1},         {"12.5x", 0, 1},
      {"1/2", 0, 1},       {"12345", 0, 2},       {"12 1/", 0, 3},
      {"12 1", 0, 3},      {"12 1/3", 0, 4},      {"12 2/2", 0, 4},
      {"12 1/0", 0, 4},    {"12.5  ", 12.5, 0},   {"12 3/2", 0, 4},
      {"1234567890123456789012345678901234567890", 0, 2},
      {"-5", 0, 1},        {"12 1 ", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Neither start value is expected by any row, so both results must be written, with the value
    // set to 0 on an error.
    double value = -1;
    int error = -1;
    txt_parse_price(value, c.text, error);
    EXPECT_EQ(error, c.error);
    EXPECT_NEAR(value, c.value, 1e-9);
  }
  double value;
  int error;
  txt_parse_price(value, "12 3/2", error);
  std::string msg = "Fraction portion of transaction is an invalid entry.";
  const std::vector<uint8_t> page = current_page();
  // The message has 52 characters, so it is centred with 14 blanks on either side and fills the
  // row.
  EXPECT_EQ(text_at(page, 24, 0, 80), std::string((80 - msg.size()) / 2, ' ') + msg +
                         std::string(80 - (80 - msg.size()) / 2 - msg.size(), ' '));
  for (int column : {0, 40, 79})
    EXPECT_EQ(attr_at(page, 24, column), prompt_bg() * 16 + prompt_fg()) << column;
}

// A day the target month lacks runs over into the next: 31 March 1995 less one month would be 31
// February, which becomes 3 March. Results before 13 April 1890 are held at that day.
TEST_F(PriceTextTest, MonthsBeforeKeepTheDayOfTheMonth) {
  struct Case {
    int d, m, y, months, want_d, want_m, want_y;
  } cases[] = {
      {5, 1, 1995, 48, 5, 1, 1991},  {15, 1, 2000, 1, 15, 12, 1999},
      {31, 3, 1995, 1, 3, 3, 1995},  {5, 1, 1995, 10, 5, 3, 1994},
      {5, 1, 1995, 0, 5, 1, 1995},   {1, 2, 1980, 1200, 13, 4, 1890},  // held at the range
      {15, 2, 2000, 12, 15, 2, 1999}, {10, 1, 1970, 1, 10, 12, 1969},
      {5, 1, 1995, 32767, 13, 4, 1890},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    DayNumber got = dt_months_before(dt_serial_of_date(c.d, c.m, c.y), c.months);
    EXPECT_EQ(got, dt_serial_of_date(c.want_d, c.want_m, c.want_y));
  }
}
