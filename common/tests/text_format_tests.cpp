// Text operations, the price and percent texts and the filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/text_format.h"

// Runs the text routines over tables of inputs and expected texts, and over short chains of calls
// on one buffer where each result feeds the next. The tables concentrate on rounding, clamping,
// signs and NaN; the chains check the return codes and what is left in the buffer after a refused
// or shortened call. The order within a chain matters, because later expectations build on earlier
// edits.
TEST(TextFormat, PriceTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  // The cases sit on both sides of the limits. 65535.999 rounds up to 65536.00, but 70000.75 is
  // clamped to 65535 and loses its fraction. A negative text of ten or more characters drops its
  // sign, as -1234567890 does.
  const struct {
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {12.997, "D", "13.00"},       {12.004, "D", "12.00"},     {0.05, "D", "0.05"},
      {-3.5, "D", "-3.50"},         {0, "D", "0.00"},           {65535.999, "D", "65536.00"},
      {70000.75, "D", "65535.00"},  {12.375, "F", "12 3/8"},    {12.99, "F", "13"},
      {0.5, "F", "1/2"},            {0, "F", ""},               {0.99, "F", "1"},
      {-2.25, "F", "-2 1/4"},       {70000.5, "F", "65535"},    {12.99996, "4", "13.0000"},
      {1.0001, "4", "1.0001"},      {123456.7, "I", "123456"},  {5e12, "I", "4294967295"},
      {-123456.7, "I", "-123456"},  {-1234567890.0, "I", "1234567890"},
      {1.2345675, "6", "1.234568"}, {0.0000004, "6", "0.000000"}, {9.9999996, "6", "10.000000"},
      {-65535.9999999, "6", "65536.000000"},  // too wide for its sign
      {12.5, "X", ""},              {12.5, "Dollars", "12.50"}, {-0.001, "D", "-0.00"},
      {std::nan(""), "D", "0.00"},  {inf, "F", "65535"},        {-inf, "I", "4294967295"},
  };
  for (const auto& c : cases) {
    char out[kPriceTextBytes];
    // The filler shows up in the comparison if a formatter fails to terminate its text or returns
    // without clearing the buffer.
    std::memset(out, '#', sizeof out);
    EXPECT_STREQ(txt_format_price(c.value, c.format, out), c.text) << c.value << " " << c.format;
  }
}

TEST(TextFormat, PercentTexts) {
  // A half percent is added away from zero before the cut: -0.1234 becomes -12.84 and prints as 12
  // in parentheses. Widths are minimums, so large values simply run longer.
  const struct {
    int layout;
    float value;
    const char* text;
  } cases[] = {
      {1, -0.1234f, " (12)"}, {0, 0.5f, " 50"},  {1, -0.001f, "   0"}, {1, 0.07f, "   7"},
      {0, -0.5f, "-50"},      {0, 12.345f, "1235"}, {1, -123.0f, "(12300)"},
      {0, std::nanf(""), "  0"}, {0, 1e30f, "2147483647"}, {1, -1e30f, "(2147483648)"},
  };
  for (const auto& c : cases) {
    char out[kPercentTextBytes];
    EXPECT_STREQ(txt_percent_text(c.layout, c.value, out), c.text) << c.value;
  }
}

TEST(TextFormat, IntegersAndPowers) {
  char out[kIntTextBytes] = "keep";
  // Five digits do not fit a width of 4, so the earlier text must survive.
  EXPECT_EQ(txt_int_to_text(out, 12345, 4), 0);
  EXPECT_STREQ(out, "keep");
  EXPECT_EQ(txt_int_to_text(out, -32768, 6), 6);
  EXPECT_STREQ(out, "-32768");
  // Each result is read before the next call, which overwrites the same storage.
  EXPECT_EQ(*txt_power(2.0f, 10), 1024.0);
  EXPECT_EQ(*txt_power(7.0f, 0), 1.0);
  EXPECT_EQ(*txt_power(7.0f, -2), -1.0);
  // The expected value is multiplied in single precision too; a double product would differ in its
  // low digits.
  EXPECT_EQ(*txt_power(1.1f, 2), static_cast<double>(1.1f * 1.1f));
}

TEST(TextFormat, Padding) {
  char s[32] = "abc";
  EXPECT_EQ(txt_pad_left(2, '*', s), 2);
  EXPECT_STREQ(s, "**abc");
  EXPECT_EQ(txt_pad_right(3, '.', s), 3);
  EXPECT_STREQ(s, "**abc...");
  EXPECT_EQ(txt_pad_left(-1, '*', s), -1);
  EXPECT_EQ(txt_pad_right(-1, '*', s), -1);
  char t[16] = "42";
  EXPECT_STREQ(txt_align_right(t, '0', 5), "00042");
  // A width below the present length changes nothing.
  EXPECT_STREQ(txt_align_right(t, '0', 3), "00042");
  EXPECT_EQ(txt_insert_chars(2, 2, '-', t), 2);
  EXPECT_STREQ(t, "00--042");
  EXPECT_EQ(txt_insert_chars(-1, 2, '-', t), -2);
  EXPECT_EQ(txt_insert_chars(0, -2, '-', t), -1);
  // The text is seven characters long: position 8 lies beyond its end, while 7 is the end itself
  // and appends.
  EXPECT_EQ(txt_insert_chars(8, 1, '-', t), -3);
  EXPECT_EQ(txt_insert_chars(7, 1, '!', t), 1);
  EXPECT_STREQ(t, "00--042!");
  char u[16] = "world";
  EXPECT_EQ(txt_prepend("hello ", u), 6);
  EXPECT_STREQ(u, "hello world");
}

TEST(TextFormat, SubstringAndOverwrite) {
  char d[8] = "";
  EXPECT_EQ(txt_substring("abcdef", d, 2, 3, 8), 3);
  EXPECT_STREQ(d, "cde");
  // A count of 7 is the most an 8-byte destination takes; one more is refused with -5, even though
  // the source is shorter.
  EXPECT_EQ(txt_substring("abcdef", d, 4, 7, 8), 2);  // stops at the source's end
  EXPECT_STREQ(d, "ef");
  EXPECT_EQ(txt_substring("abcdef", d, 0, 8, 8), -5);
  EXPECT_EQ(txt_substring("abcdef", d, 7, 1, 8), -3);
  EXPECT_EQ(txt_substring("abcdef", d, -1, 1, 8), -1);
  EXPECT_EQ(txt_substring("abcdef", d, 0, 1, 0), -2);
  EXPECT_EQ(txt_substring("abcdef", d, 0, -1, 8), -4);

  char o[8] = "abcdef";
  // The tail "def" stays, since the write ends before the old terminator.
  EXPECT_EQ(txt_overwrite("XY", o, 1, 5, 8), 2);
  EXPECT_STREQ(o, "aXYdef");
  // Writing starts at index 4 of 8 bytes, so three characters fit and index 7 takes the
  // terminator.
  EXPECT_EQ(txt_overwrite("1234567", o, 4, 9, 8), 3);  // stops before index 7
  EXPECT_STREQ(o, "aXYd123");
  char p[8] = "ab";
  EXPECT_EQ(txt_overwrite("xyz", p, 1, 3, 8), 3);  // the old end was overwritten
  EXPECT_STREQ(p, "axyz");
  EXPECT_EQ(txt_overwrite("x", p, 5, 1, 8), -3);
  EXPECT_EQ(txt_overwrite("x", p, -1, 1, 8), -1);
  EXPECT_EQ(txt_overwrite("x", p, 0, 1, 0), -2);
  EXPECT_EQ(txt_overwrite("x", p, 0, -1, 8), -4);
}

TEST(TextFormat, CopyFromPosition) {
  char out[4];
  EXPECT_EQ(txt_copy_from_position("ABCDEF", out, 1, 4), 3);
  EXPECT_STREQ(out, "BCD");
  // A start equal to the length is valid and gives an empty text; one further is an error.
  EXPECT_EQ(txt_copy_from_position("AB", out, 2, 4), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(txt_copy_from_position("AB", out, -1, 4), -1);
  EXPECT_EQ(txt_copy_from_position("AB", out, 0, 0), -2);
  EXPECT_EQ(txt_copy_from_position("AB", out, 3, 4), -3);
}

TEST(TextFormat, Filter) {
  // Mask 56 is both trims plus the squeeze (8 + 16 + 32). Byte 0xE9 counts as neither letter nor
  // digit and has no case. The literals are split after it because a following "d" would be read
  // as another hex digit.
  const struct {
    const char* in;
    int mask;
    const char* out;
  } cases[] = {
      {"  a  b  ", 56, "a b"},
      {" a b ", 1, "ab"},
      {"A1 b2\xE9-", 2, "A b"},
      {"A1 b2\xE9-9", 4, "1 29"},
      {"  x ", 8, "x "},
      {"  x  ", 16, "  x"},
      {"mIx\xE9" "d", 64, "MIX\xE9" "D"},
      {"MiX\xC9" "D", 128, "mix\xC9" "d"},
      {" ibm corp ", 1 + 64, "IBMCORP"},
      {"", 255, ""},
  };
  for (const auto& c : cases) {
    char out[32];
    EXPECT_STREQ(txt_filter(out, c.in, c.mask), c.out) << c.in << " " << c.mask;
  }
  // Source and destination are the same buffer here, which the filter must support.
  char same[] = "  in  place ";
  EXPECT_STREQ(txt_filter(same, same, 56), "in place");
}
