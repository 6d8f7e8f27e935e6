// The stock reports on paper and on the screen over fixture sets: printer
// bytes against streams written here from the reports' columns, the
// Vantor Analysis sections, the list reports' filters, marks, budgets and
// last pages.
#include <set>

#include "programs/stockreports/tests/stockreports_test_env.h"
#include "testsupport/testsupport.h"

namespace {

using StockReportPages = StockReportsEnv;

// Weights of 90, 50 and 70 are out of order here, so the expected paper order AAA, CCC, BBB shows
// sorting by descending WT_VOL. BBB's name holds an escape and a newline to test how control bytes
// are printed; its literal is split because "\x1bE" would be read as a single hex escape.
const std::vector<StockFieldTexts> kVolatility = {
    {{"TICKER", "AAA"}, {"OPTION", "Y"}, {"NAME", "Alpha Corp"}, {"URC", "SP"}, {"STAR", "*"},
     {"WT_VOL", " 90"}, {"VOL_C", "57.6"}, {"TS", "-12.4"}, {"WT_MAC", " 10"},
     {"WT_DMI", " (5)"}, {"WT_PVI", "  3"}, {"WT_VA", " 44"}},
    {{"TICKER", "BBB"}, {"OPTION", "N"}, {"NAME", "Bad\x1b" "E\nName"}, {"WT_VOL", " 50"},
     {"VOL_C", "-0.7"}, {"TS", "45.6"}, {"WT_MAC", "(12)"}},
    {{"TICKER", "CCC"}, {"OPTION", "N"}, {"NAME", "Gamma Holdings"}, {"URC", "DJ"},
     {"WT_VOL", " 70"}, {"VOL_C", "12"}, {"TS", "0"}},
};

// Holds just the page body, without printer setup or reset, so that the plain and the LaserJet
// expectations can wrap the same text.
std::string volatility_pages() {
  Paper p;
  // The 15 in the heading is the line budget, not the number of records printed, which is three
  // here.
  p.blank().title(1).centred(" Volatility Report for 01/05/95").centred("15 lines of 24 day Volatility");
  p.blank().put(5, "Ticker  Op Name").put(36, "Urc       Wt  Vol   TS  Mac  Dmi  Pvi   Va").end();
  p.put(5, "AAA").put(14, "Y").put(16, "Alpha Corp" + std::string(14, ' ') + "SP").put(43, "*").put(45, " 90");
  // Fractions are rounded for print: 57.6 becomes 58 and -12.4 becomes 12, in parentheses because
  // TS shows negatives that way. VOL_C keeps a minus sign instead, as BBB's -0.7 printed as -1
  // shows.
  p.put(50, " 58").put(54, " (12)").put(59, " 10").put(64, " (5)").put(69, "  3").put(74, " 44").end();
  p.put(5, "CCC").put(14, "N").put(16, "Gamma Holdings" + std::string(10, ' ') + "DJ").put(45, " 70").put(50, " 12");
  p.put(54, "   0").end();
  // Control bytes of a name reach paper as '?'.
  p.put(5, "BBB").put(14, "N").put(16, "Bad?E?Name").put(45, " 50").put(50, " -1").put(54, "  46");
  p.put(59, "(12)").end();
  // The form feed closes the page. pages_of relies on it, since it takes only text that a form
  // feed ends.
  return p.bytes + "\f";
}

}  // namespace

TEST_F(StockReportPages, VolatilityReportPlainAndLaserJet) {
  write_set(0, kVolatility);
  EXPECT_EQ(print_report(1), "\x1b@" + volatility_pages());

  // printed() returns the whole printer file, so removing it leaves only the second run's bytes to
  // compare.
  clear_printer();
  set_printer("HPL", true);
  // The LaserJet stream has setup bytes in front of the usual reset and a closing escape E after
  // the last form feed. That closing literal is split in two because E is a hex digit and would
  // otherwise join the escape.
  EXPECT_EQ(print_report(1), "\x1b&l60fl2E\x1b@" + std::string(kLaserSetup) + volatility_pages() +
                                 "\x1b" "E");
}

TEST_F(StockReportPages, WeightedActionListPrintsItsEightLineHeader) {
  // NOSIG has the highest weight and rating but no WAL_SIG, and it must not appear in the expected
  // page. The other three are stored out of order and come out by falling weight: 100, 90, 55.50.
  write_set(0,
            {{{"TICKER", "NOSIG"}, {"WAL_PWT", "101"}, {"WAL_VR", " 99"}},
             {{"TICKER", "MID"}, {"NAME", "Middle Inc"}, {"URC", "SPX"}, {"GROUP", "GRP1"},
              {"WAL_PWT", " 55.50"}, {"WAL_SIG", "DN"}, {"WAL_VR", " 94"}, {"PRICE", "12.50"}},
             {{"TICKER", "TOP"}, {"OPTION", "Y"}, {"NAME", "Top Co"}, {"WAL_PWT", "100.00"},
              {"WAL_SIG", "UP"}, {"WAL_VR", " 95"}, {"PRICE", "101.25"}},
             {{"TICKER", "NEXT"}, {"WAL_PWT", " 90.00"}, {"WAL_SIG", "UP"}, {"WAL_VR", " 98"}}},
            stock_summary(kDataDate, 30, 10));
  Paper p;
  p.raw("\x1b@").blank().title(1).centred("Weighted Action List for 01/05/95");
  p.centred("VR GE 90   Days since Phase Change/Vantor Rating  3/10");
  // The ratio follows from the 30 and 10 given to stock_summary: 30 of 40 is 75 percent, which
  // leaves 25.
  p.centred("Up - Down Signal Ratio  75 -  25").blank();
  p.put(4, "Ticker  Op Name").put(42, "Urc    Group Wt Sig VR    Price").end().blank();
  // In this list a rating of 95 already earns one star and 98 earns two, while MID's 94 gets none.
  // The plain action list marks differently: there 95 has no star.
  p.put(4, "TOP").put(13, "Y").put(15, "Top Co").put(54, "100").put(58, "UP").put(61, " 95 *");
  p.put(68, "101.25").end();
  p.put(4, "NEXT").put(54, " 90").put(58, "UP").put(61, " 98 **").end();
  // The name field is 30 wide, so ten letters and twenty blanks put SPX right behind it. The
  // weight 55.50 is rounded up to 56.
  p.put(4, "MID").put(15, "Middle Inc" + std::string(20, ' ') + "SPX").put(49, "GRP1").put(54, " 56");
  p.put(58, "DN").put(61, " 94").put(68, "12.50").end();
  EXPECT_EQ(print_report(5), p.bytes + "\f");
}

TEST_F(StockReportPages, ActionListMarksAndTheEmptyList) {
  write_set(0, {{{"TICKER", "R95"}, {"AL_SIG", "UP"}, {"AL_VR", " 95"}},
                {{"TICKER", "BLANK"}, {"AL_SIG", "UP"}},
                {{"TICKER", "R96"}, {"AL_SIG", "DN"}, {"AL_VR", " 96"}},
                {{"TICKER", "R98"}, {"AL_SIG", "UP"}, {"AL_VR", " 98"}}});
  std::vector<std::vector<std::string>> pages = pages_of(print_report(4));
  ASSERT_EQ(pages.size(), 1u);
  // Seven lines come before the records, so ten lines mean three listed records: BLANK has a
  // signal but no rating and is dropped.
  ASSERT_EQ(pages[0].size(), 10u);
  // The title is 24 characters long, and (80 - 24) / 2 gives column 28.
  EXPECT_EQ(pages[0][2].find("Action List for 01/05/95"), 28u);
  // The ratings sit on both sides of the mark limits: 95 has no star, 96 has one and 98 has two.
  // Trailing blanks are part of the comparison, so a stray star would fail it.
  const char* marks[] = {" 95   ", " 96 * ", " 98 **"};
  const char* tickers[] = {"R95", "R96", "R98"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[0][7 + i].substr(4, 5), std::string(tickers[i]) + "  ");
    EXPECT_EQ(pages[0][7 + i].substr(61, 6), marks[i]);
  }

  // No rating at all: the text on paper after two blank lines and on the screen.
  write_set(0, {{{"TICKER", "BLANK1"}}, {{"TICKER", "BLANK2"}, {"AL_VR", "   "}}});
  clear_printer();
  pages = pages_of(print_report(4));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 10u);
  EXPECT_EQ(pages[0][7], std::string(79, ' '));
  EXPECT_EQ(pages[0][8], std::string(79, ' '));
  // The text is 27 characters long, so centring puts it at column 26 and leaves 26 blanks up to
  // the 79-column line end.
  EXPECT_EQ(pages[0][9], std::string(26, ' ') + "(No ticker meets criteria.)" + std::string(26, ' '));
  const RunResult r = run({"T", "21"}, "ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 1u);
  // cells_of makes string offsets equal screen columns, which raw UTF-8 rows would not guarantee.
  EXPECT_EQ(cells_of(shots[0].rows[10]).substr(18, 27), "(No ticker meets criteria.)");
  EXPECT_NE(shots[0].rows[24].find("Press P key to print report"), std::string::npos);
}

// Exactly 17 lines make one page: the only-page prompt, and PgDn beeps.
TEST_F(StockReportPages, ListsOfExactlyOnePage) {
  // The same records carry the fields for both action lists and the volatility report, so one set
  // serves all three screens.
  std::vector<StockFieldTexts> records;
  for (int i = 0; i < 17; ++i)
    records.push_back({{"TICKER", "T" + std::to_string(10 + i)}, {"AL_VR", " 50"},
                       {"WAL_PWT", " 50.00"}, {"WT_VOL", " 10"}, {"VOL_C", "1"}});
  write_set(0, records);
  for (const char* code : {"21", "22"}) {
    // A snapshot is taken at each key wait, so two keys give two: the first page, and the screen
    // after PgDn. Equal rows plus one beep prove that the key was refused without a redraw that
    // changes anything.
    const RunResult r = run({"T", code}, "PGDN ESC");
    const std::vector<Snapshot> shots = waits(r);
    ASSERT_EQ(shots.size(), 2u) << code;
    EXPECT_NE(shots[0].rows[24].find("Press P key to print report"), std::string::npos) << code;
    EXPECT_EQ(shots[1].rows, shots[0].rows) << code;
    EXPECT_EQ(beeps(r), 1) << code;
    int listed = 0;
    // Rows 6 to 22 are exactly the 17 body rows. Tickers start with T in column 1, so the sum
    // counts the filled rows.
    for (int row = 6; row <= 22; ++row) listed += cells_of(shots[0].rows[row]).substr(1, 1) == "T";
    EXPECT_EQ(listed, 17) << code;
  }
  // The volatility page holds 16: 16 passing with no budget is one page too.
  records.pop_back();
  write_set(0, records);
  // A budget of 999 is far above the 16 records, so only the page size can limit the listing.
  write_criteria(0, {{27, "999"}});
  const RunResult r = run({"T", "18"}, "PGDN ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].rows[24].find("Press P key to print report"), std::string::npos);
  EXPECT_EQ(beeps(r), 1);
}

TEST_F(StockReportPages, VolatilityBudgetPagesOnScreenAndPaper) {
  std::vector<StockFieldTexts> records;
  // Weights fall from 99 to 40 as the ticker numbers rise, so the sorted report must list V100 to
  // V159 in the order they were written.
  for (int i = 0; i < 60; ++i)
    records.push_back({{"TICKER", numbered("V", 100 + i)},
                       {"WT_VOL", std::to_string(99 - i)}, {"VOL_C", "5"}});
  // These two weigh as much as the heaviest record, so they would be near the top if the filter
  // let them through. One has a VOL_C of -3, the other has none.
  records.push_back({{"TICKER", "FAIL"}, {"WT_VOL", "99"}, {"VOL_C", "-3"}});
  records.push_back({{"TICKER", "NOVOL"}, {"WT_VOL", "99"}});
  write_set(0, records);

  // No budget: pages of at most 52 lines, every passing record once.
  write_criteria(0, {{27, "999"}});
  std::vector<std::vector<std::string>> pages = pages_of(print_report(1));
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> listed;
  for (const auto& page : pages) {
    // Six heading lines come before the body of each page. Sixty records at 52 a page need two
    // pages.
    EXPECT_LE(page.size() - 6, 52u);
    for (size_t l = 6; l < page.size(); ++l) listed.push_back(page[l].substr(5, 8));
  }
  ASSERT_EQ(listed.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(listed[i], numbered("V", 100 + i) + "    ");
  // With a one-digit number, title() puts "Page" at column 71 and the digit at 76, which leaves
  // two blanks up to the line end.
  EXPECT_EQ(pages[1][1].substr(71), "Page 2  ");

  // A budget of 20: 16 and 4 lines on screen, 20 on paper.
  write_criteria(0, {{27, "20"}});
  clear_printer();
  pages = pages_of(print_report(1));
  ASSERT_EQ(pages.size(), 1u);
  // Six heading lines plus the budget of 20, all on one sheet.
  EXPECT_EQ(pages[0].size(), 26u);
  // Four keys give four snapshots: page one, page two, page two again after the refused PgDn, and
  // page one after PgUp.
  const RunResult r = run({"T", "18"}, "PGDN PGDN PGUP ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 4u);
  // Rows 7 to 22 are the 16 body rows. With a budget of 20 the tickers run from V100 to V119, so "
  // V1" matches each listed line.
  auto body = [](const Snapshot& s) {
    int n = 0;
    for (int row = 7; row <= 22; ++row) n += s.rows[row].find(" V1") != std::string::npos;
    return n;
  };
  EXPECT_EQ(body(shots[0]), 16);
  EXPECT_NE(shots[0].rows[24].find("Press PgDn to view"), std::string::npos);
  EXPECT_EQ(body(shots[1]), 4);
  // Page one ends with V115, so page two must open with V116: nothing is skipped or repeated at
  // the break.
  EXPECT_NE(shots[1].rows[7].find("V116"), std::string::npos);
  EXPECT_NE(shots[1].rows[24].find("Press PgUp to view"), std::string::npos);
  EXPECT_EQ(shots[2].rows, shots[1].rows);
  EXPECT_EQ(beeps(r), 1);
  EXPECT_EQ(shots[3].rows, shots[0].rows);
  EXPECT_NE(shots[0].rows[5].find("20 lines of 24 day Volatility"), std::string::npos);
}

TEST_F(StockReportPages, BudgetsOfNothingListNothing) {
  write_set(0, {{{"TICKER", "AAA"}, {"WT_VOL", "9"}, {"VOL_C", "5"}}});
  // Zero does not mean unlimited, and a negative budget acts like zero: the page still prints,
  // with the no-match text in place of AAA, which passes under the default budget.
  for (const char* budget : {"0", "-5"}) {
    write_criteria(0, {{27, budget}});
    clear_printer();
    const std::string paper = print_report(1);
    EXPECT_EQ(count_of(paper, "(No ticker meets criteria.)"), 1) << budget;
    EXPECT_EQ(paper.find("AAA"), std::string::npos) << budget;
  }
}

namespace {

// Twenty records T01..T20 with upside ratings 1..20.
std::vector<StockFieldTexts> rated_records() {
  // Upside ratings differ so that order and cut-off can be checked, while downside ratings are all
  // 1.00. Report codes alternate, giving ten SP and ten DJ records. T20 alone carries the
  // out-of-range text in VT_STWT.
  std::vector<StockFieldTexts> records;
  for (int i = 1; i <= 20; ++i) {
    char ticker[16], rating[16];
    std::snprintf(ticker, sizeof ticker, "T%02d", i);
    std::snprintf(rating, sizeof rating, "%6.2f", static_cast<double>(i));
    records.push_back({{"TICKER", ticker}, {"VT_UP", rating}, {"VT_DN", "  1.00"},
                       {"URC", i % 2 ? "SP" : "DJ"}, {"VT_STWT", i == 20 ? "  **" : "  2.00"},
                       {"VT_VAWT", "  1.00"}, {"VT_VA_C", "1"}, {"VT_DST_C", "2"}});
  }
  return records;
}

// The printed lines of a section: those after its title and heading up to
// the next blank line or page end, as (ticker, VR text).
std::vector<std::pair<std::string, std::string>> section_lines(
    const std::vector<std::vector<std::string>>& pages, const std::string& title) {
  // Lines are gathered over all pages, so a section continued under a repeated title comes back as
  // one list.
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& page : pages) {
    for (size_t l = 0; l < page.size(); ++l) {
      // The whole rest of the line must equal the title padded to column 79. A plain search for
      // "Upside Rating" would also hit "User Report Code 2 DJ - Upside Rating".
      const size_t first = page[l].find_first_not_of(' ');
      if (first == std::string::npos || page[l].compare(first, std::string::npos,
                                                         title + std::string(79 - first - title.size(), ' ')) != 0)
        continue;
      // Adding two skips the title and the criteria heading under it. Columns 7 and 55 hold the
      // ticker and the rating on paper.
      for (size_t b = l + 2; b < page.size() && page[b] != std::string(79, ' '); ++b)
        lines.emplace_back(page[b].substr(7, 3), page[b].substr(55, 3));
    }
  }
  return lines;
}

}  // namespace

TEST_F(StockReportPages, VantorSectionsByTheirCriteria) {
  write_set(0, rated_records());
  std::vector<std::vector<std::string>> pages = pages_of(print_report(0));
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages[0][6].find("Upside Rating"), std::string::npos);
  EXPECT_EQ(pages[0][7], std::string(27, ' ') + "15 lines of Upside VR GE 0" + std::string(26, ' '));
  auto up = section_lines(pages, "Upside Rating");
  // The default budget of 15 cuts the 20 records, so the list runs from T20 down to T06.
  ASSERT_EQ(up.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    char ticker[16], vr[16];
    std::snprintf(ticker, sizeof ticker, "T%02d", 20 - i);
    std::snprintf(vr, sizeof vr, "%3d", 20 - i);
    EXPECT_EQ(up[i], std::make_pair(std::string(ticker), std::string(vr))) << i;
  }
  // The out-of-range mark of the delta column.
  EXPECT_EQ(pages[0][8].substr(7, 3), "T20");
  EXPECT_EQ(pages[0][8].substr(61, 6), "  **  ");

  // A test that is not "G..." lists from the first record that passes.
  write_criteria(0, {{1, "LT"}, {2, "10"}, {10, ""}});
  clear_printer();
  pages = pages_of(print_report(0));
  up = section_lines(pages, "Upside Rating");
  ASSERT_EQ(up.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(up[i].first, "T0" + std::to_string(9 - i));
  // The ten even-numbered records carry DJ, and they are not held to the upside test set above.
  EXPECT_EQ(section_lines(pages, "User Report Code 2 DJ - Upside Rating").size(), 10u);
  // No user report code 1: no such section on paper or on the screen.
  EXPECT_EQ(printed().find("User Report Code 1"), std::string::npos);
  EXPECT_NE(printed().find("User Report Code 2 DJ - Upside Rating"), std::string::npos);
  // The log keeps the screens of the whole run, so paging through the sections lets one search
  // cover them all.
  const RunResult r = run({"T", "17"}, "PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGDN ESC");
  EXPECT_EQ(r.log.find("User Report Code 1"), std::string::npos);
  EXPECT_NE(r.log.find("User Report Code 2 DJ - Downside Rating"), std::string::npos);
}

TEST_F(StockReportPages, VantorTestsOnVolumeHoldTheirThresholdInSixteenBits) {
  std::vector<StockFieldTexts> records = rated_records();
  // A value of 99.99 scales to 9999, the largest in this set, and still has to fail the test
  // against the threshold.
  records[0]["VT_VA_C"] = "99.99";
  write_set(0, records);
  // 400 x 100 saturates: no value reaches it, and nothing wraps to pass.
  write_criteria(0, {{7, "400"}, {9, "-400"}, {8, "LE"}});
  const std::string paper = print_report(0);
  const auto pages = pages_of(paper);
  EXPECT_EQ(section_lines(pages, "Volume Accumulation").size(), 0u);
  // Both volume sections stay on paper, each with the no-match text, and the heading below still
  // shows 400 as it was entered, not the saturated value.
  EXPECT_EQ(count_of(paper, "(No ticker meets criteria.)"), 2);
  EXPECT_NE(paper.find("15 lines of Volume Accumulation % GE 400"), std::string::npos);
}

TEST_F(StockReportPages, VantorWithNoSectionShowsAndPrintsNothing) {
  write_set(0, rated_records());
  // Zero or negative line counts and blank report codes switch their sections off. This differs
  // from the volatility report, where a budget of zero still prints a page with the no-match text.
  write_criteria(0, {{0, "0"}, {5, "-1"}, {10, ""}, {16, ""}, {22, "0"}});
  // No keys are supplied, because with nothing to show the program must go straight on to QRM
  // without waiting for one.
  const RunResult shown = run({"T", "17"});
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(start_lines(shown.log), (std::vector<std::string>{"QRMMOD3 T 17", "QRM T 17"}));
  // printed() gives an empty string when the printer file does not exist, so this holds whether
  // the file is missing or empty.
  EXPECT_EQ(print_report(0), "");
}

// Every section on paper, long ones continued: no page over its length, a
// continued section's heading repeated, every line once.
TEST_F(StockReportPages, VantorPagesHoldTheirLengthAndContinueSections) {
  // Ratings run from 30 to 99, so R69 is the highest. A budget of 60 keeps R69 down to R10 and is
  // too long for one page.
  std::vector<StockFieldTexts> records;
  for (int i = 0; i < 70; ++i) {
    char ticker[16], rating[16];
    std::snprintf(ticker, sizeof ticker, "R%02d", i);
    std::snprintf(rating, sizeof rating, "%6.2f", 30.0 + i);
    records.push_back({{"TICKER", ticker}, {"VT_UP", rating}, {"VT_DN", rating},
                       {"URC", i % 3 ? "SP" : "DJ"}, {"VT_VA_C", i % 2 ? "1" : "-1"},
                       {"VT_VAWT", rating}, {"VT_STWT", rating}, {"VT_DST_C", "1"}});
  }
  write_set(0, records);
  write_criteria(0, {{0, "60"}, {11, "20"}});
  for (const char* type : {"STD", "HPD"}) {
    set_printer(type, false);
    clear_printer();
    const auto pages = pages_of(print_report(0));
    const size_t most = std::string(type) == "HPD" ? 58 : 59;  // printed; the header counts 7
    // The full padded line is compared, so the report code sections, whose titles also end in
    // "Upside Rating", are not counted.
    int headings = 0;
    for (const auto& page : pages) {
      EXPECT_LE(page.size(), most) << type;
      for (const std::string& line : page)
        headings += line == std::string(33, ' ') + "Upside Rating" + std::string(33, ' ');
    }
    EXPECT_EQ(headings, 2) << type;  // section 1 continued on page 2
    const auto up = section_lines(pages, "Upside Rating");
    // Sixty lines and sixty distinct tickers together show that no record is lost or printed twice
    // at the page break; a repeat could otherwise hide a loss.
    std::vector<std::string> first;
    for (const auto& line : up) first.push_back(line.first);
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_EQ(first.size(), 60u) << type;
    EXPECT_EQ(distinct.size(), 60u) << type;
    EXPECT_EQ(first.front(), "R69") << type;
    EXPECT_EQ(first.back(), "R10") << type;
  }
}

// A section longer than a screen page goes on over pages of its own; the
// next section starts a new page; PgUp goes back through both.
TEST_F(StockReportPages, VantorSectionsContinueOnScreen) {
  write_set(0, rated_records());
  // Criterion 0 sets the line count for both the upside and the downside section. The other
  // changes switch off the remaining sections, so the screens are two pages for each of two
  // sections.
  write_criteria(0, {{0, "20"}, {5, "0"}, {10, ""}, {16, ""}, {22, "0"}});
  // Nine keys give nine snapshots. The fourth PgDn and the fourth PgUp run off the ends, so
  // snapshots 4 and 8 repeat the one before them.
  const RunResult r = run({"T", "17"}, "PGDN PGDN PGDN PGDN PGUP PGUP PGUP PGUP ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 9u);
  // Rows 8 to 22 are the 15 body rows, with tickers at column 5. The length check keeps short rows
  // from being indexed past their end.
  auto tickers = [](const Snapshot& s) {
    std::vector<std::string> out;
    for (int row = 8; row <= 22; ++row) {
      const std::string cells = cells_of(s.rows[row]);
      if (cells.size() > 8 && cells[5] == 'T') out.push_back(cells.substr(5, 3));
    }
    return out;
  };
  std::vector<std::string> first, second;
  // Fifteen rows take T20 to T06, which leaves T05 to T01 for the continuation page.
  for (int i = 20; i >= 6; --i) first.push_back((i < 10 ? "T0" : "T") + std::to_string(i));
  for (int i = 5; i >= 1; --i) second.push_back("T0" + std::to_string(i));
  EXPECT_EQ(tickers(shots[0]), first);
  EXPECT_NE(shots[0].rows[24].find("Press PgDn to view"), std::string::npos);
  EXPECT_EQ(tickers(shots[1]), second);
  EXPECT_NE(shots[1].rows[5].find("Upside Rating"), std::string::npos);
  EXPECT_NE(shots[1].rows[24].find("Press PgUp or PgDn to view"), std::string::npos);
  // Section 2 (20 lines of rating 1): pages of 15 and 5, the last section.
  EXPECT_NE(shots[2].rows[5].find("Downside Rating"), std::string::npos);
  EXPECT_EQ(tickers(shots[2]).size(), 15u);
  EXPECT_EQ(tickers(shots[3]).size(), 5u);
  EXPECT_NE(shots[3].rows[24].find("Press PgUp to view,"), std::string::npos);
  EXPECT_EQ(shots[4].rows, shots[3].rows);
  EXPECT_EQ(beeps(r), 2);  // past the last page and before the first
  // PgUp retraces the path in reverse: snapshot 5 matches 2, 6 matches 1 and 7 matches 0, across
  // the section boundary.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shots[5 + i].rows, shots[2 - i].rows) << i;
  EXPECT_EQ(shots[8].rows, shots[0].rows);
}
