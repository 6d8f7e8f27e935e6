// The Fundamental Analysis and Ticker Trendline Breakout Reports over
// fixture sets: headings, the empty texts, the budget's pages, names cut,
// printed pages of 52 lines, the report date check after the first page,
// the viewer's ways out and the printer bytes.
#include <cstdio>

#include "programs/stockreports/tests/stockreports_test_env.h"

namespace {

using FundamentalBreakoutPages = StockReportsEnv;

// Records with fundamental codes AB1nn, the highest code first in the order.
std::vector<StockFieldTexts> coded(int n) {
  // Counting from 100 keeps each code at three digits while n is at most 900, so text order and
  // number order agree. FURC carries the digits ahead of the letters, as in 129AB for URC AB129.
  std::vector<StockFieldTexts> records;
  for (int i = 0; i < n; ++i) {
    const std::string digits = std::to_string(100 + i);
    records.push_back({{"TICKER", "F" + digits}, {"URC", "AB" + digits}, {"FURC", digits + "AB"},
                       {"NAME", "Name " + digits}, {"WAL_VR", " 96"}, {"WAL_SIG", "UP"},
                       {"PRICE", "10.00"}});
  }
  return records;
}

// Counts the rows from top to 22 whose cell 9, the first letter of the ticker column, equals
// first. The length test skips rows too short to hold that cell.
int listed_on(const Snapshot& s, int top, char first) {
  int n = 0;
  for (int row = top; row <= 22; ++row) {
    const std::string cells = cells_of(s.rows[row]);
    n += cells.size() > 10 && cells[9] == first;
  }
  return n;
}

bool shows(const Snapshot& s, int row, const std::string& text) {
  return s.rows[row].find(text) != std::string::npos;
}

}  // namespace

// Thirty coded records meet a budget of 20 lines, so AB129 down to AB110 are listed and the rest
// fall away. NOCODE checks that a record whose URC does not end in digits stays out of the list.
TEST_F(FundamentalBreakoutPages, FundamentalHeadingBudgetAndNames) {
  std::vector<StockFieldTexts> records = coded(30);
  records[29]["NAME"] = std::string(30, 'N') + "0123456789";  // 40 characters, listed first
  records.push_back({{"TICKER", "NOCODE"}, {"URC", "SP"}, {"FURC", "SP"}});
  write_set(0, records);
  // Entry 50 of the criteria is the line budget. The test without codes below writes no criteria
  // and gets the heading with 50 lines.
  write_criteria(0, {{50, "20"}});
  const RunResult r = run({"T", "25"}, "PGDN PGDN ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(shows(shots[0], 1, " Fundamental Analysis Report for 01/05/95 "));
  EXPECT_TRUE(shows(shots[0], 5, "20 lines of ALL fundamental user report codes"));
  // Rows 7 to 22 hold 16 lines, so the budget of 20 splits into pages of 16 and 4.
  EXPECT_EQ(listed_on(shots[0], 7, 'F'), 16);
  EXPECT_NE(shots[0].rows[24].find("Press PgDn to view"), std::string::npos);
  EXPECT_EQ(listed_on(shots[1], 7, 'F'), 4);
  EXPECT_NE(shots[1].rows[24].find("Press PgUp to view,"), std::string::npos);
  // The second PGDN finds no further page: it beeps once and leaves the screen as it was.
  EXPECT_EQ(shots[2].rows, shots[1].rows);
  EXPECT_EQ(beeps(r), 1);
  const std::string first = cells_of(shots[0].rows[7]);
  EXPECT_EQ(first.substr(2, 16), "AB129  F129     ");
  // The screen column shows 33 characters of the 40, thirty N and 012, and then a blank before the
  // next column.
  EXPECT_EQ(first.substr(18, 34), std::string(30, 'N') + "012 ");
  // A WAL_VR of 96 earns a single star here.
  EXPECT_EQ(first.substr(58, 16), "UP  96 *  10.00 ");

  const auto pages = pages_of(print_report(8));
  ASSERT_EQ(pages.size(), 1u);
  // Six heading lines come before the 20 listed ones, all on one printed page.
  ASSERT_EQ(pages[0].size(), 6u + 20);
  EXPECT_EQ(pages[0][2], std::string(19, ' ') + " Fundamental Analysis Report for 01/05/95" +
                             std::string(19, ' '));
  EXPECT_EQ(pages[0][5].substr(5, 20), "URC    Ticker   Name");
  // Paper has less room for the name than the screen: only 30 of its 40 characters are printed
  // before the blank.
  EXPECT_EQ(pages[0][6].substr(21, 31), std::string(30, 'N') + " ");
  EXPECT_EQ(pages[0][6].substr(58, 16), "UP  96 *  10.00 ");
  EXPECT_EQ(pages[0].back().substr(5, 12), "AB110  F110 ");
}

// The only record has URC SP, which is no fundamental code, so the screen and the paper must both
// show the explaining texts instead of a list.
TEST_F(FundamentalBreakoutPages, FundamentalWithoutCodes) {
  write_set(0, {{{"TICKER", "AAA"}, {"URC", "SP"}, {"FURC", "SP"}}});
  const RunResult r = run({"T", "25"}, "ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shows(shots[0], 5, "50 lines of ALL fundamental user report codes"));
  const char* texts[] = {"No ticker meets criteria.",
                         "A Fundamental URC is generated through the Fundamental  ",
                         "Interface and must be present in the Master Ticker List."};
  const int rows[] = {12, 14, 15};
  for (int i = 0; i < 3; ++i) {
    const std::string text = texts[i];
    // Each text is centred over 80 cells: the first has 25 characters and starts at (80 - 25) / 2
    // = 27, the other two have 56 and start at 12.
    EXPECT_EQ(cells_of(shots[0].rows[rows[i]]).substr((80 - text.size()) / 2, text.size()), text);
  }
  const auto pages = pages_of(print_report(8));
  ASSERT_EQ(pages.size(), 1u);
  // Six heading lines, then a blank line, the first text, another blank line and the two
  // explaining lines make 11.
  ASSERT_EQ(pages[0].size(), 11u);
  EXPECT_EQ(pages[0][6], std::string(79, ' '));
  // Printed lines are 79 characters wide: 27 + 25 + 27.
  EXPECT_EQ(pages[0][7], std::string(27, ' ') + texts[0] + std::string(27, ' '));
  EXPECT_EQ(pages[0][8], std::string(79, ' '));
  EXPECT_EQ(pages[0][9].substr(12, 56), texts[1]);
  EXPECT_EQ(pages[0][10].substr(12, 56), texts[2]);
}

namespace {

// The AAAA record has no BKOUT mark and would sort ahead of the B tickers, so it shows up at once
// if the filter fails. With n = 0 the set still holds a record but no breakout.
std::vector<StockFieldTexts> breakouts(int n) {
  std::vector<StockFieldTexts> records = {{{"TICKER", "AAAA"}, {"TS", "99"}}};
  for (int i = 0; i < n; ++i) {
    char ticker[16];
    std::snprintf(ticker, sizeof ticker, "B%03d", i);
    records.push_back({{"TICKER", ticker}, {"BKOUT", "X"}, {"TS", "10"}});
  }
  return records;
}

// NONE lacks the BKOUT mark and must be left out between its neighbours. BBB has control
// characters in its name, and CCC leaves DTS and most weights unset to show how absent values
// print.
const std::vector<StockFieldTexts> kBreakouts = {
    {{"TICKER", "AAA"}, {"OPTION", "Y"}, {"NAME", "Alpha Corp"}, {"URC", "SP"}, {"STAR", "*"},
     {"BKOUT", "X"}, {"TS", "45.6"}, {"DTS", "-12.4"}, {"WT_RSR", " 11"}, {"WT_MAC", " 10"},
     {"WT_DMI", " (5)"}, {"WT_PVI", "  3"}, {"WT_VA", " 44"}},
    {{"TICKER", "NONE"}, {"TS", "99"}},
    {{"TICKER", "BBB"}, {"OPTION", "N"}, {"NAME", "Bad\x1b" "E\nName"}, {"BKOUT", "X"},
     {"TS", "-3"}, {"DTS", "2"}, {"WT_MAC", "(12)"}},
    {{"TICKER", "CCC"}, {"NAME", "Gamma Holdings"}, {"URC", "DJ"}, {"BKOUT", "X"}, {"TS", "20"},
     {"WT_RSR", "  **"}},
};

// Builds the expected paper by hand from kBreakouts, so a change to those records must be carried
// over here. TS 45.6 prints as 46, DTS -12.4 as (12) in brackets, and the unset DTS of CCC as 0.
std::string breakout_pages() {
  Paper p;
  p.blank().title(1).centred("Ticker Breakout Analysis Report for 01/05/95");
  p.centred("Breakout Period 1 Day").blank();
  p.put(5, "Ticker   Op Name").put(35, "Urc        TS  Rsr  Mac  Dmi  Pvi   Va   DTS").end();
  // The order is the ticker's within the breakouts.
  p.put(5, "AAA").put(14, "Y").put(16, "Alpha Corp" + std::string(13, ' ') + "SP").put(43, "*");
  p.put(44, "  46").put(49, " 11").put(54, " 10").put(59, " (5)").put(64, "  3").put(69, " 44");
  p.put(74, " (12)").end();
  // The escape and newline characters in the name come out as question marks, so record text
  // cannot send commands to the printer or break the line.
  p.put(5, "BBB").put(14, "N").put(16, "Bad?E?Name").put(44, "  (3)").put(54, "(12)").put(74, "   2");
  p.end();
  // Name and code together fill 25 characters with the code at the right end: 14 + 9 + 2 here, 10
  // + 13 + 2 for AAA.
  p.put(5, "CCC").put(16, "Gamma Holdings" + std::string(9, ' ') + "DJ").put(44, "  20");
  p.put(49, "  **").put(74, "   0").end();
  return p.bytes + "\f";
}

}  // namespace

// The page bytes are the same for both printers; only what is sent before and after them differs.
// The printer is cleared in between so that the second comparison sees one report alone.
TEST_F(FundamentalBreakoutPages, BreakoutReportPlainAndLaserJet) {
  write_set(0, kBreakouts);
  EXPECT_EQ(print_report(11), "\x1b@" + breakout_pages());
  clear_printer();
  set_printer("HPL", true);
  EXPECT_EQ(print_report(11), "\x1b&l60fl2E\x1b@" + std::string(kLaserSetup) + breakout_pages() +
                                  "\x1b" "E");
}

// Period 1 must give the singular Day and period 5 the plural Days, on screen and on paper. The
// single page also makes PGDN beep.
TEST_F(FundamentalBreakoutPages, BreakoutHeadingsAndTheEmptyReport) {
  write_set(0, breakouts(0));
  const struct {
    const char* period;
    const char* heading;
  } cases[] = {{"1", "Breakout Period 1 Day"}, {"5", "Breakout Period 5 Days"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    write_criteria(0, {{54, c.period}});
    const RunResult r = run({"T", "849"}, "PGDN ESC");
    const std::vector<Snapshot> shots = waits(r);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(shows(shots[0], 1, " Ticker Breakout Analysis Report for 01/05/95 "));
    EXPECT_TRUE(shows(shots[0], 2, c.heading));
    EXPECT_EQ(cells_of(shots[0].rows[11]).substr(20, 39), "(No trendline breakouts have occurred.)");
    EXPECT_TRUE(shows(shots[0], 24, "Press P key to print report"));
    EXPECT_EQ(beeps(r), 1);
    EXPECT_EQ(start_lines(r.log).back(), "QRM T 849");
    clear_printer();
    const auto pages = pages_of(print_report(11));
    ASSERT_EQ(pages.size(), 1u);
    // Six heading lines are followed by a blank line, the text and another blank line.
    ASSERT_EQ(pages[0].size(), 9u);
    EXPECT_EQ(pages[0][3].find(c.heading), (80 - std::string(c.heading).size()) / 2);
    EXPECT_EQ(pages[0][7].substr(20, 39), "(No trendline breakouts have occurred.)");
    EXPECT_EQ(pages[0][8], std::string(79, ' '));
  }
}

// One record more than a printed page holds: 52 go on the first page and B052 alone on the second,
// under a full set of six heading lines.
TEST_F(FundamentalBreakoutPages, BreakoutPagesOnScreenAndPaper) {
  write_set(0, breakouts(53));
  const auto pages = pages_of(print_report(11));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 6u + 52);
  EXPECT_EQ(pages[0].back().substr(5, 4), "B051");
  ASSERT_EQ(pages[1].size(), 7u);
  EXPECT_EQ(pages[1][1].substr(71), "Page 2  ");
  EXPECT_EQ(pages[1][6].substr(5, 4), "B052");
  EXPECT_EQ(printed().substr(printed().size() - 1), "\f");

  // ESC or printing from the viewer returns to the menu.
  for (const char* keys : {"PGDN PGDN PGDN PGUP ESC", "P"}) {
    SCOPED_TRACE(keys);
    clear_printer();
    const RunResult r = run({"T", "849"}, keys);
    // Both ways out end in the same two starts: the report program, then the menu with the same
    // code.
    EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 849", "QRM T 849"}));
    const bool prints = std::string(keys) == "P";
    EXPECT_EQ(printed().empty(), !prints);
    if (prints) continue;
    const std::vector<Snapshot> shots = waits(r);
    ASSERT_EQ(shots.size(), 5u);
    // Rows 6 to 22 hold 17 lines, so three full pages take B000 to B050 and the fourth starts at
    // B051 with the last two.
    const int lines[] = {17, 17, 17, 2};
    for (int p = 0; p < 4; ++p) {
      int n = 0;
      for (int row = 6; row <= 22; ++row) n += cells_of(shots[p].rows[row]).substr(2, 1) == "B";
      EXPECT_EQ(n, lines[p]) << p;
    }
    EXPECT_EQ(cells_of(shots[3].rows[6]).substr(2, 4), "B051");
    // The fifth snapshot follows PGUP from the fourth page, so it must equal the third.
    EXPECT_EQ(shots[4].rows, shots[2].rows);
  }
}

// A report date before the expected day: help message 1 over the first page.
TEST_F(FundamentalBreakoutPages, BreakoutDateCheckAfterTheFirstPage) {
  // The first ESC closes the help window and the second leaves the viewer, which gives one
  // snapshot with the window and one without.
  write_set(0, breakouts(3), stock_summary("19950104"));
  const RunResult r = run({"T", "849"}, "ESC ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].rows, shots[1].rows);
  EXPECT_EQ(cells_of(shots[1].rows[6]).substr(2, 4), "B000");
  EXPECT_TRUE(shows(shots[1], 1, " Ticker Breakout Analysis Report for 01/04/95 "));
  // The page stands under the help window.
  EXPECT_EQ(shots[0].rows[2], shots[1].rows[2]);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 849");
}
