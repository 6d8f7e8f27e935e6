// The date digit rules, the date mask, the number display and the clamp.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/date_texts.h"
#include "forms/entry_field.h"

namespace {

struct DateOrderGuard {
  ~DateOrderGuard() { dt_date_order = DateOrder{}; }
};

TEST(DateDigits, RulesAndCorrections) {
  DateOrderGuard guard;
  // The text holds the key at the position, as the editor passes it.
  const struct {
    const char* order;
    const char* text;
    int position;
    int result;
    const char* after;
  } cases[] = {
      {"MDY", "13", 1, 1, "13"},              // no month 13
      {"MDY", "00", 1, 1, "00"},              // no month 00
      {"MDY", "00/15/99", 0, 2, "01/15/99"},  // '0' over '0' gives 01
      {"MDY", "13/15/99", 0, 2, "10/15/99"},  // '1' over '3' gives 10
      {"MDY", "02/3", 3, 1, "02/3"},          // no February 3x
      {"MDY", "04/3", 3, 0, "04/3"},
      {"MDY", "04/31", 4, 1, "04/31"},
      {"MDY", "05/32", 4, 1, "05/32"},
      {"MDY", "05/00", 4, 1, "05/00"},
      {"MDY", "05/35/99", 3, 2, "05/31/99"},  // a '3' over a 5
      {"MDY", "04/35/99", 3, 2, "04/30/99"},
      {"MDY", "05/00/99", 3, 2, "05/01/99"},
      {"MDY", "02/29", 4, 0, "02/29"},        // no year yet: a leap year
      {"MDY", "02/29/9", 4, 0, "02/29/9"},
      {"MDY", "02/29/99", 4, 1, "02/29/99"},
      {"MDY", "02/29/99", 7, 2, "02/28/99"},  // the year decides
      {"MDY", "02/29/96", 7, 0, "02/29/96"},
      {"MDY", "02/29/00", 7, 0, "02/29/00"},  // 2000 is a leap year
      {"MDY", "02/31/99", 1, 2, "02/21/99"},  // month changed to February
      {"MDY", "02/29/98", 1, 2, "02/28/98"},
      {"MDY", "09/31/99", 1, 2, "09/30/99"},
      {"MDY", "11/31/99", 1, 2, "11/30/99"},
      {"MDY", "12/31/99", 0, 0, "12/31/99"},
      {"MDY", "02/14/99", 5, 1, "02/14/99"},  // separator position
      {"DMY", "31/04", 4, 2, "30/04"},
      {"DMY", "3", 0, 0, "3"},
      {"YMD", "99/02/29", 7, 1, "99/02/29"},
      {"YMD", "96/02/29", 7, 0, "96/02/29"},
      {"YMD", "99/02/29", 4, 2, "99/02/28"},
  };
  for (const auto& c : cases) {
    dt_date_order.fields[0] = c.order[0];
    dt_date_order.fields[1] = c.order[1];
    dt_date_order.fields[2] = c.order[2];
    char text[9] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(fld_check_date_digit(text[c.position], c.position, text), c.result)
        << c.order << " " << c.text << " @" << c.position;
    EXPECT_STREQ(text, c.after) << c.order << " " << c.text << " @" << c.position;
  }
  char text[9] = "1";
  EXPECT_EQ(fld_check_date_digit('/', 1, text), 1);
  EXPECT_EQ(fld_check_date_digit('a', 0, text), 1);
}

TEST(DateDigits, MaskFollowsTheDateOrder) {
  DateOrderGuard guard;
  char mask[9];
  fld_date_mask(mask);
  EXPECT_STREQ(mask, "MM/DD/YY");
  dt_date_order = DateOrder{{'Y', 'M', 'D'}, '-'};
  fld_date_mask(mask);
  EXPECT_STREQ(mask, "YY-MM-DD");
}

TEST(NumberDisplay, Thousands) {
  const struct {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"-1234567", 12, " -1,234,567"}, {"1234", 6, "1,234"},       {"0", 4, "  0"},
      {"0.00", 6, " 0.00"},           {"007", 4, "  7"},           {"000", 4, "  0"},
      {"1234.56", 10, " 1,234.56"},   {"-123", 5, "-123"},         {"", 4, "   "},
      {"999", 1, ""},
      // Too wide with commas: the plain value, sign and all.
      {"-1234", 6, "-1234"},          {"-1234.5", 8, "-1234.5"},   {"1234", 5, "1234"},
      {"01234567", 9, " 1234567"},    {"123456789", 6, "12345"},  // longer than its buffer
  };
  for (const auto& c : cases) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    fld_format_thousands(text, c.width);
    EXPECT_STREQ(text, c.shown) << c.text << " " << c.width;
  }
}

TEST(NumberClamp, RangeTexts) {
  const struct {
    const char* maximum;
    const char* minimum;
    const char* text;
    int size;
    const char* after;
    double value;
  } cases[] = {
      {"100", "", "250", 16, "100", 100},
      {"", "5", "3", 16, "5", 5},
      {"", "", "42", 16, "42", 42},
      {"", "-5", "-7", 16, "-5", -5},
      {"10.5", "", "10.25", 16, "10.25", 10.25},
      {nullptr, nullptr, "7", 16, "7", 7},
      // A range text longer than the buffer is cut to it.
      {"", "123456789", "5", 5, "1234", 1234},
  };
  for (const auto& c : cases) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(fld_clamp_number(c.maximum, c.minimum, text, c.size), c.value) << c.text;
    EXPECT_STREQ(text, c.after) << c.text;
  }
  EXPECT_EQ(fld_text_value("  -12.5x"), -12.5);
  EXPECT_EQ(fld_text_value("1e5"), 1.0);
  EXPECT_EQ(fld_text_value(""), 0.0);
}

}  // namespace
