// Ticker data the fundamentals programs change: the cleared block, the
// header texts, group member tickers; the checks and the number text.
#include "programs/fundamentals/fund_checks.h"
#include "programs/fundamentals/fund_text.h"
#include "programs/fundamentals/tests/fund_fixture.h"
#include "programs/fundamentals/ticker_data.h"
#include "testsupport/testsupport.h"

namespace {

using Lines = std::vector<std::string>;
using TickerData = FundTest;

// Clearing is confined to block 2: the header before it and the price data after it must come back
// byte for byte.
TEST_F(TickerData, ClearingKeepsTheLastSplit) {
  std::string image = price_file("ABC", 'S', 'D', 5000, 5400, {});
  image.replace(512, 512, std::string(512, '\xFF'));
  write_file("T/ABC.DTA", image);
  EXPECT_EQ(fund_clear_block("ABC", 1), 1);
  std::string after = read_file("T/ABC.DTA");
  EXPECT_EQ(after.substr(0, 512), image.substr(0, 512));
  EXPECT_EQ(after.substr(512, 502), std::string(502, '\0'));
  EXPECT_EQ(after.substr(1014, 7), std::string(7, '\xFF'));
  EXPECT_EQ(after.substr(1021, 3), std::string(3, '\0'));
  EXPECT_EQ(after.substr(1024), image.substr(1024));

  // A file of one block grows to hold block 2.
  write_file("T/ONE.DTA", image.substr(0, 512));
  EXPECT_EQ(fund_clear_block("ONE", 1), 1);
  EXPECT_EQ(read_file("T/ONE.DTA").size(), 1024u);

  EXPECT_EQ(fund_clear_block("NONE", 1), -1);
  EXPECT_EQ(fund_clear_block("NONE", 0), -1);
  EXPECT_EQ(fund_clear_block("../ABC", 1), -1);
  EXPECT_TRUE(shown("FILE OPEN ERROR"));
  // The three calls fail alike with -1 but leave two log lines, since NONE is logged once for its
  // two calls, which differ in the last argument.
  EXPECT_EQ(log_lines(), (Lines{"NONE - cannot open file.", "../ABC - cannot open file."}));
}

TEST_F(TickerData, HeaderTextsReplaceTheirFieldsOnly) {
  std::string image = price_file("ABC", 'S', 'D', 5000, 5400, {});
  // The name field is filled to its full 35 bytes, so that letters left behind the shorter new
  // name would show.
  image.replace(8, 35, std::string(35, 'n'));
  image.replace(48, 6, "OLDRC1");
  // The length is given because the text holds zero bytes and would otherwise end after SPX. These
  // fields lie beyond the ones replaced and must survive.
  image.replace(80, 16, "SPX\0\0\0\0\0GRP1\0\0\0\0", 16);
  write_file("T/ABC.DTA", image);
  HeaderFieldTexts t;
  const char* const texts[] = {"ABC", "ABC Corp", "S", "D", "A", "NY", "", "N", "A", "4000", "XY"};
  // The texts are numbered from 1, so entry i takes item i - 1 of the array.
  for (int i = 1; i <= 11; ++i) t.text[i] = texts[i - 1];
  ASSERT_EQ(px_update_stock_header(t), 0);
  const std::string after = read_file("T/ABC.DTA");
  // The expected header is built field by field: 8 bytes of ticker, 35 of name, the 5 of SDANY, 6
  // zeros where OLDRC1 stood, NA, 8 for the date and 3 for XY. That makes 67, the offset from
  // which the file must be unchanged. An empty text therefore clears its field.
  EXPECT_EQ(after.substr(0, 67), std::string("ABC\0\0\0\0\0ABC Corp", 16) + std::string(27, '\0') +
                                     "SDANY" + std::string(6, '\0') + "NA4000" + std::string(4, '\0') +
                                     std::string("XY\0", 3));
  EXPECT_EQ(after.substr(67), image.substr(67));

  t.text[1] = "NONE";
  EXPECT_NE(px_update_stock_header(t), 0);
  t.text[1] = "A\\B";
  EXPECT_EQ(px_update_stock_header(t), -1);
}

TEST_F(TickerData, MemberTickersWithPriceData) {
  // Stocks with and without files; the 51st slot is never read.
  std::vector<std::string> members;
  for (int i = 0; i < 50; ++i) members.push_back(numbered("S", i));
  // The even-numbered stocks get data files, so half of the members must drop out of the result.
  for (int i = 0; i < 50; i += 2) write_stock("S" + std::to_string(i));
  members[3] = "  S4  ";  // blanks removed
  write_group("GRPA", 'G', 'A', members);
  std::string image = read_file("G/GRPA.IDD");
  // Member slots are 8 bytes wide from offset 90, so 90 + 50 * 8 is the first byte after the
  // fiftieth. S0 has a data file and would turn up once more at the end if that place were read.
  image.replace(90 + 400, 2, "S0");
  write_file("G/GRPA.IDD", image);
  std::vector<std::string> tickers;
  ASSERT_EQ(grp_read_member_tickers("GRPA", tickers, 1), 0);
  std::vector<std::string> expected;
  for (int i = 0; i < 50; i += 2) expected.push_back("S" + std::to_string(i));
  // Slot 3 now names S4 as well as slot 4. Both are returned in slot order, giving S0, S2, S4, S4,
  // S6: a group's repeated members are kept.
  expected.insert(expected.begin() + 2, "S4");
  EXPECT_EQ(tickers, expected);

  // A sector's members are groups: a stock of a member's symbol is no member.
  write_group("G1", 'G', 'A', {"S0"});
  write_stock("G2");
  write_group("SEC", 'S', 'A', {"G1", "G2", "../X", "", "G1"});
  ASSERT_EQ(grp_read_member_tickers("SEC", tickers, 1), 0);
  // The result replaces what the vector held from the group before. The second G1 stands behind an
  // empty slot and is not returned.
  EXPECT_EQ(tickers, (std::vector<std::string>{"G1"}));

  EXPECT_EQ(grp_read_member_tickers("NOPE", tickers, 1), -1);
  // A failed read also empties the vector, so a caller does not go on with the members of the
  // group before. The last argument decides whether the failure is shown: 1 keeps it quiet, 0 puts
  // it on the screen.
  EXPECT_TRUE(tickers.empty());
  EXPECT_FALSE(shown("NOPE"));
  EXPECT_NE(grp_read_member_tickers("NOPE", tickers, 0), 0);
  EXPECT_TRUE(shown("NOPE"));
}

// The same symbols are checked in both modes. With interactive 1 a refusal logs nothing, and NOPE
// gives no dialog here either; with 0 the dialog names the Master Sector and a log line is
// written.
TEST_F(TickerData, MasterSectorAndGroupDateChecks) {
  write_group("ZALL", 'S', 'A', {});
  write_group("OFFS", 'S', 'I', {});
  write_group("GRP", 'G', 'A', {});
  write_group("GOFF", 'G', 'I', {});
  const struct {
    const char* symbol;
    char wanted;
    int interactive;
    int result;
    const char* title;  // "" none
    const char* log;
  } cases[] = {
      {"ZALL", 'S', 1, 1, "", ""},
      {"GRP", 'S', 1, 0, "Not a Sector", ""},
      {"OFFS", 'S', 1, 0, "Sector Not Active", ""},
      {"NOPE", 'S', 1, 0, "", ""},
      {"A\\B", 'S', 1, 0, "", ""},
      {"GRP", 'S', 0, 0, "Master Sector Not a Sector",
       "The Master Sector in Fundamental Parameters is not a sector,"},
      {"OFFS", 'S', 0, 0, "Master Sector Not Active",
       "The Master Sector in Fundamental Parameters is not active."},
      {"NOPE", 'S', 0, 0, "Master Sector Not Found",
       "The Master Sector in Fundamental Parameters does not exist."},
      {"GRP", 'G', 0, 1, "", ""},
      {"ZALL", 'G', 1, 0, "Wrong Kind", ""},
      {"GOFF", 'G', 1, 0, "Group Not Active", ""},
  };
  for (const auto& c : cases) {
    start();
    std::filesystem::remove(kErrorLogName);
    EXPECT_EQ(fund_check_master_sector(c.symbol, c.wanted, c.interactive), c.result) << c.symbol;
    // The number of snapshots is checked as well as the title, so a second dialog, or one where
    // none is expected, fails the case.
    EXPECT_EQ(parse_snapshots(read_file("screen.log")).size(), *c.title ? 1u : 0u) << c.symbol;
    if (*c.title) {
      EXPECT_TRUE(shown(c.title)) << c.symbol;
    }
    EXPECT_EQ(log_lines(), *c.log ? Lines{c.log} : Lines{}) << c.symbol;
  }

  // The result and the warning are separate. An empty or blank date and 01/06/95 give 0; 01/05/95
  // and the earlier dates give 1. The warning comes with the nearer of those dates and stops
  // between 03/06/94 and 03/05/94.
  const struct {
    const char* date;
    int result;
    bool warned;
  } dates[] = {
      {"", 0, false},         {"  /  /  ", 0, false}, {"01/06/95", 0, false},
      {"01/05/95", 1, true},  {"12/05/94", 1, true},  {"03/06/94", 1, true},
      {"03/05/94", 1, false}, {"01/01/90", 1, false},
  };
  for (const auto& d : dates) {
    start();
    EXPECT_EQ(fund_check_group_date(d.date), d.result) << d.date;
    EXPECT_EQ(shown("Warning"), d.warned) << d.date;
  }
}

TEST(FundText, TwoDecimals) {
  // The cases cover a carry into the whole part, 12.996 to 13.00, and a small negative value that
  // keeps its sign as -0.00.
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.499, "12.50"}, {12.996, "13.00"}, {-0.001, "-0.00"}, {0, "0.00"},
               {5.05, "5.05"},    {-3.5, "-3.50"},   {1234567.891, "1234567.89"}, {0.999, "1.00"}};
  for (const auto& c : cases) EXPECT_STREQ(txt_two_decimals(c.value), c.text) << c.value;
}

}  // namespace
