// Number texts and key expressions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/tables/key_expr.h"
#include "platform/tables/numeric_text.h"

namespace {
// Turns doubles into fixed-width text and text back into numbers, then compiles key expressions
// and runs them on one record held in memory. Record lays its values out one after another at
// fixed widths; parse compiles an expression against those positions, and key evaluates the result
// on the bytes. Numbers too wide for their field come back as asterisks, while an expression the
// language lacks is refused at parse time.
std::string format(double v, int width, int decimals) {
  std::string out(width, '?');
  num_format(v, width, decimals, out.data());
  return out;
}

// A record of VT_UP C6, FURC C6, WT_VOL C3, TS N11.5, TICKER C8.
struct Record {
  ExprField fields[5];
  std::string bytes;
  Record(const std::string& vt_up, const std::string& furc, const std::string& wt_vol,
         const std::string& ts, const std::string& ticker) {
    const char* names[] = {"VT_UP", "FURC", "WT_VOL", "TS", "TICKER"};
    const char types[] = {'C', 'C', 'C', 'N', 'C'};
    const int widths[] = {6, 6, 3, 11, 8};
    const std::string values[] = {vt_up, furc, wt_vol, ts, ticker};
    // The flag takes byte 0, so the fields start at offsets 1, 7, 13, 16 and 27 and the record is
    // 35 bytes long.
    bytes.assign(1, ' ');  // the deletion flag
    for (int i = 0; i < 5; ++i) {
      std::strcpy(fields[i].name, names[i]);
      fields[i].type = types[i];
      fields[i].offset = static_cast<int>(bytes.size());
      fields[i].width = widths[i];
      std::string v = values[i];
      v.resize(widths[i], ' ');
      bytes += v;
    }
  }
  bool parse(const std::string& text, KeyExpr& e) const {
    return key_expr_parse(text, fields, 5, e);
  }
  std::string key(const std::string& text) const {
    KeyExpr e;
    // A numeric expression also ends here, although it parses, because only text keys have
    // characters to compare.
    if (!parse(text, e) || !e.text) return "<fails>";
    std::string out(e.length, '?');
    key_expr_text(e, bytes.data(), out.data());
    return out;
  }
};
}  // namespace

TEST(NumericText, FormatRoundsPadsAndOverflows) {
  // Halves round away from zero, and 2.675 must give 2.68 although the nearest double lies just
  // below it. A value that rounds to zero loses its minus. The width must hold the rounded number:
  // -99.99 to one decimal becomes -100.0, six characters for a width of 5, hence asterisks.
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2.125, 6, 2, "  2.13"},     {-2.125, 6, 2, " -2.13"},  {2.675, 6, 2, "  2.68"},
      {0.5, 3, 0, "  1"},          {-0.5, 3, 0, " -1"},       {-0.004, 6, 2, "  0.00"},
      {-0.0, 4, 1, " 0.0"},        {1234.5, 6, 2, "******"},  {-99.99, 5, 1, "*****"},
      {100, 3, 0, "100"},          {1000, 3, 0, "***"},       {0.25, 5, 3, "0.250"},
      {-12.5, 10, 5, " -12.50000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format(c.value, c.width, c.decimals), c.text) << c.value;
  EXPECT_EQ(format(1e300 * 1e300, 4, 0), "****");
}

TEST(NumericText, ValReadsLikeDbase) {
  EXPECT_DOUBLE_EQ(num_val(" 95.50"), 95.5);
  EXPECT_DOUBLE_EQ(num_val("  **"), 0);
  EXPECT_DOUBLE_EQ(num_val("   "), 0);
  EXPECT_DOUBLE_EQ(num_val("-3.5x"), -3.5);
  EXPECT_DOUBLE_EQ(num_val("+7.1.2"), 7.1);
  EXPECT_DOUBLE_EQ(num_val("-"), 0);
  EXPECT_TRUE(num_is_overflow_mark("  **"));
  EXPECT_FALSE(num_is_overflow_mark("   "));
  EXPECT_FALSE(num_is_overflow_mark(" 1*"));
}

TEST(KeyExpression, EvaluatesTheReportKeys) {
  Record r(" 95.50", "123ABC", " 7", "   -10.00000", "ABC");
  EXPECT_EQ(r.key("STR(100-VAL(VT_UP),6,2)+TICKER"), "  4.50ABC     ");
  // VT_UP gives 100 - 95.5 = 4.5, rounded to "  5"; the first three characters of FURC give 999 -
  // 123 = 876.
  EXPECT_EQ(r.key("STR(100-VAL(VT_UP),3,0)+STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+"
                  "SUBSTR(FURC,4,3)+TICKER"),
            "  5876ABCABC     ");
  EXPECT_EQ(r.key("STR(99 - VAL(WT_VOL),6,2)+TICKER"), " 92.00ABC     ");
  EXPECT_EQ(r.key("STR(200-TS,10,5)+TICKER"), " 210.00000ABC     ");
  // Only two characters remain from position 5 of a field 6 wide, so the length of 9 is cut.
  EXPECT_EQ(r.key("SUBSTR(FURC,5,9)"), "BC");
  EXPECT_EQ(r.key("str(-5 * ts,4,0)"), "  50");
  EXPECT_EQ(r.key("STR(TS,3,0)"), "-10");
  EXPECT_EQ(r.key("STR(TS*TS*TS,4,0)"), "****");
  Record blank("  **", "", "", "", "X");
  EXPECT_EQ(blank.key("STR(100-VAL(VT_UP),6,2)"), "100.00");

  KeyExpr numeric;
  ASSERT_TRUE(r.parse("TS * -1", numeric));
  EXPECT_FALSE(numeric.text);
  // A numeric key is an 8-byte double whatever the width of its field.
  EXPECT_EQ(numeric.length, 8);
  EXPECT_DOUBLE_EQ(key_expr_number(numeric, r.bytes.data()), 10.0);
  KeyExpr lengths;
  ASSERT_TRUE(r.parse("MV + TICKER", lengths) == false);
  ASSERT_TRUE(r.parse("SUBSTR(FURC,1,3)+STR(TS,10,5)+TICKER", lengths));
  EXPECT_EQ(lengths.length, 21);
}

TEST(KeyExpression, RefusesWhatTheLanguageLacks) {
  Record r("", "", "", "", "");
  // SUBSTR positions count from 1 and must start inside the field. The long text fails on size
  // alone: thirteen tickers of 8 make 104 bytes.
  const char* bad[] = {
      "",              "TICKER+",        "TICKER+TS",        "TS+TS",      "TICKER-TICKER",
      "-TS",           "NOSUCH",         "UPPER(TICKER)",    "STR(TICKER,3,0)",
      "STR(TS,3)",     "STR(TS,0,0)",    "VAL(TS)",          "SUBSTR(TICKER,0,2)",
      "SUBSTR(TICKER,9,1)", "(TICKER)",  "TICKER TICKER",    "TS/2",       "1.5*TS",
      "STR(TS,3,0",    ("TICKER+TICKER+TICKER+TICKER+TICKER+TICKER+TICKER+TICKER+TICKER+"
                        "TICKER+TICKER+TICKER+TICKER"),  // one long text
  };
  for (const char* text : bad) {
    KeyExpr e;
    EXPECT_FALSE(r.parse(text, e)) << text;
  }
}
