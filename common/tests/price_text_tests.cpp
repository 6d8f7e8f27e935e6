// Price texts and months back from a day.
#include "common/price_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/months_before.h"
#include "common/tests/screen_capture.h"
#include "testsupport/testsupport.h"

struct PriceTextTest : ::testing::Test {
  void SetUp() override { reset_platform(); }
};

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
      {"12 1/0", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -1;
    int error = -1;
    txt_parse_price(value, c.text, error);
    EXPECT_EQ(error, c.error);
    EXPECT_NEAR(value, c.value, 1e-9);
  }
  double value;
  int error;
  txt_parse_price(value, "12 1/3", error);
  std::string msg = "Fraction portion of transaction is an invalid entry.";
  EXPECT_EQ(text_at(current_page(), 24, 0, 80), std::string((80 - msg.size()) / 2, ' ') + msg +
                         std::string(80 - (80 - msg.size()) / 2 - msg.size(), ' '));
}

TEST_F(PriceTextTest, MonthsBeforeKeepTheDayOfTheMonth) {
  struct Case {
    int d, m, y, months, want_d, want_m, want_y;
  } cases[] = {
      {5, 1, 1995, 48, 5, 1, 1991},  {15, 1, 2000, 1, 15, 12, 1999},
      {31, 3, 1995, 1, 3, 3, 1995},  {5, 1, 1995, 10, 5, 3, 1994},
      {5, 1, 1995, 0, 5, 1, 1995},   {1, 2, 1980, 1200, 13, 4, 1890},  // held at the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    DayNumber got = dt_months_before(dt_serial_of_date(c.d, c.m, c.y), c.months);
    EXPECT_EQ(got, dt_serial_of_date(c.want_d, c.want_m, c.want_y));
  }
}
