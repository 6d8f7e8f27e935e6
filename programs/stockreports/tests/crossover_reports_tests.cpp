// The Moving Average Crossover and Status Reports over fixture sets: the
// sections and their pages on the screen and on paper, every marked record
// printed, the status list's last page, weekly headings and printer bytes.
#include <set>

#include "programs/stockreports/tests/stockreports_test_env.h"

namespace {

using CrossoverPages = StockReportsEnv;

// The prefix and a two-digit number ("S07").
std::string two(const std::string& prefix, int n) { return numbered(n < 10 ? prefix + "0" : prefix, n); }

// Short-term marks S00..S39 (trend scores falling from 90), long-term L0..L2,
// records without a mark and one "Y" mark with the highest scores.
std::vector<StockFieldTexts> crossover_records() {
  // The index key holds 200 minus the score, so the falling scores list the tickers in number
  // order: S00 with 90 comes first, S39 with 51 last. The unmarked N records and YMARK score 99
  // and would head a section if their marks were not tested for "X".
  std::vector<StockFieldTexts> records;
  for (int i = 0; i < 40; ++i)
    records.push_back({{"TICKER", two("S", i)}, {"MV_ST", "X"}, {"TS", std::to_string(90 - i)},
                       {"DTS", i == 0 ? "-3.5" : "1"}, {"XO_STDIR", i % 2 ? "" : "U"}});
  for (int i = 0; i < 3; ++i)
    records.push_back({{"TICKER", numbered("L", i)}, {"MV_LT", "X"},
                       {"TS", std::to_string(50 - 10 * i)}});
  for (int i = 0; i < 5; ++i) records.push_back({{"TICKER", numbered("N", i)}, {"TS", "99"}});
  records.push_back({{"TICKER", "YMARK"}, {"MV_ST", "Y"}, {"MV_LT", "Y"}, {"TS", "99"}});
  return records;
}

// The tickers on the body rows of a screen page (from column 2).
std::vector<std::string> tickers_on(const Snapshot& s, int top) {
  std::vector<std::string> out;
  // Row 22 is the last body row. A ticker starts in column 2, so centred texts such as the "no
  // ticker" line, which have a blank there, are passed over.
  for (int row = top; row <= 22; ++row) {
    const std::string cells = cells_of(s.rows[row]);
    if (cells.size() > 8 && cells[2] != ' ') out.push_back(cells.substr(2, cells.find(' ', 2) - 2));
  }
  return out;
}

// The upper bound is left out: named("S", 0, 15) gives S00 to S14. Only the S tickers carry a
// leading zero, as in the fixture.
std::vector<std::string> named(const char* prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(prefix[0] == 'S' ? two(prefix, i) : numbered(prefix, i));
  return out;
}

bool shows(const Snapshot& s, int row, const std::string& text) {
  return s.rows[row].find(text) != std::string::npos;
}

}  // namespace

TEST_F(CrossoverPages, SectionsPageOnTheScreen) {
  write_set(0, crossover_records());
  // No intermediate section: 15, 15 and 10 short-term lines, then the long term.
  write_criteria(0, {{32, "0"}});
  // Code 19 is 0x13, the daily report 3.
  RunResult r = run({"T", "19"}, "PGDN PGDN PGDN PGDN PGUP ESC");
  std::vector<Snapshot> shots = waits(r);
  // There is one snapshot for each key, taken before the key acts: shots[0] is the opening page
  // and shots[3] the page after three PGDN.
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_NE(shots[0].rows[1].find(" Crossover Report for 01/05/95 "), std::string::npos);
  EXPECT_EQ(cells_of(shots[0].rows[3]).substr(2, 14), "Ticker Op Name");
  EXPECT_EQ(cells_of(shots[0].rows[3]).substr(32, 43), "Urc        TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
  EXPECT_TRUE(shows(shots[0], 5, "Short Term Crossover"));
  EXPECT_EQ(cells_of(shots[0].rows[6]).substr(36, 8), "15 days ");
  // The body runs from row 8 to row 22, which makes 15 lines, so 40 records fill pages of 15, 15
  // and 10.
  EXPECT_EQ(tickers_on(shots[0], 8), named("S", 0, 15));
  EXPECT_EQ(tickers_on(shots[1], 8), named("S", 15, 30));
  EXPECT_EQ(tickers_on(shots[2], 8), named("S", 30, 40));
  EXPECT_TRUE(shows(shots[3], 5, "Long Term Crossover"));
  EXPECT_TRUE(shows(shots[3], 6, "200 days "));
  EXPECT_EQ(tickers_on(shots[3], 8), named("L", 0, 3));
  const char* prompts[] = {"Press PgDn to view", "Press PgUp or PgDn", "Press PgUp or PgDn",
                           "Press PgUp to view,"};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(shows(shots[i], 24, prompts[i])) << i;
  EXPECT_EQ(shots[4].rows, shots[3].rows);  // past the last page: a beep
  EXPECT_EQ(beeps(r), 1);
  // The refused fourth PGDN left the last page in place, so one PGUP leads to the third page, the
  // end of the short-term section.
  EXPECT_EQ(shots[5].rows, shots[2].rows);
  // S00: the trend score change -3.5 rounds away from zero; the direction.
  const std::string first = cells_of(shots[0].rows[8]);
  EXPECT_EQ(first.substr(71, 5), "  (4)");
  EXPECT_EQ(first.substr(77, 1), "U");
  EXPECT_EQ(first.substr(41, 4), "  90");

  // The intermediate section without a mark: its heading and the text.
  write_criteria(0, {});
  r = run({"T", "19"}, "PGDN PGDN PGDN ESC");
  shots = waits(r);
  // Three PGDN pass the three short-term pages and reach the intermediate section, which is now
  // switched on but has no MV_IT mark in the fixture.
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(shows(shots[3], 5, "Intermediate Term Crossover"));
  EXPECT_TRUE(shows(shots[3], 6, "100 days "));
  EXPECT_EQ(cells_of(shots[3].rows[13]).substr(26, 27), "(No ticker meets criteria.)");
}

TEST_F(CrossoverPages, WithoutSectionsNothingIsShownOrPrinted) {
  write_set(0, crossover_records());
  // Criteria 31, 32 and 33 are the day counts of the short, intermediate and long section; a zero
  // leaves the section out.
  write_criteria(0, {{31, "0"}, {32, "0"}, {33, "0"}});
  const RunResult r = run({"T", "19"});
  // The run still ends normally: it chains back to the menu with the same mode and code.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 19", "QRM T 19"}));
  EXPECT_TRUE(waits(r).empty());
  EXPECT_EQ(print_report(2), "");
}

TEST_F(CrossoverPages, SectionsOnPaperEachAfterTheFirstOnANewPage) {
  write_set(0, crossover_records());
  // The argument fits the request position, not the report number: daily position 2 selects report
  // 3, and so does weekly position 18 further down.
  const auto pages = pages_of(print_report(2));
  ASSERT_EQ(pages.size(), 3u);
  Paper header;
  header.blank().title(1).centred("Moving Average Crossover Report").centred("01/05/95").blank();
  header.put(5, "Ticker  Op Name").put(33, "Urc        TS  Rsr  Mac  Dmi  Pvi   Va   DTS").end();
  std::string first_page;
  // The pages come back as lines without their ends, so the CR LF pairs are put back before the
  // bytes are compared.
  for (const std::string& line : pages[0]) first_page += line + "\r\n";
  // The two extra bytes are the printer reset ESC @, sent once ahead of the first header.
  EXPECT_EQ(first_page.substr(0, header.bytes.size() + 2), "\x1b@" + header.bytes);
  Paper s00;
  s00.put(5, "S00").put(42, "  90").put(72, "  (4)").put(78, "U").end();
  // Six header lines, two section heading lines, 40 records and one closing blank line.
  ASSERT_EQ(pages[0].size(), 6u + 2 + 40 + 1);
  // Centred lines are filled to 79 columns, and an odd blank goes to the left: a text of 20
  // characters leaves 59 blanks, 30 before and 29 after.
  EXPECT_EQ(pages[0][6], std::string(30, ' ') + "Short Term Crossover" + std::string(29, ' '));
  EXPECT_EQ(pages[0][7], std::string(36, ' ') + "15 days " + std::string(35, ' '));
  EXPECT_EQ(pages[0][8] + "\r\n", s00.bytes);
  EXPECT_EQ(pages[0].back(), std::string(79, ' '));
  // The empty section: heading, then the text between blank lines.
  ASSERT_EQ(pages[1].size(), 6u + 2 + 3 + 1);
  // The page number runs on across the sections instead of starting again.
  EXPECT_EQ(pages[1][1].substr(71), "Page 2  ");
  EXPECT_NE(pages[1][6].find("Intermediate Term Crossover"), std::string::npos);
  EXPECT_EQ(pages[1][9], std::string(26, ' ') + "(No ticker meets criteria.)" + std::string(26, ' '));
  // The last section has no closing blank line, so its three records are the end of the page. The
  // two sections before it each have one.
  ASSERT_EQ(pages[2].size(), 6u + 2 + 3);
  EXPECT_NE(pages[2][6].find("Long Term Crossover"), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[2][8 + i].substr(5, 3), numbered("L", i) + " ");

  // Weekly: the sub-title as the report has it, the heading in weeks.
  write_set(1, crossover_records());
  // Without this the daily pages would still be in the captured output and would be counted with
  // the weekly ones.
  clear_printer();
  const auto weekly = pages_of(print_report(18, 1));
  ASSERT_EQ(weekly.size(), 3u);
  EXPECT_EQ(weekly[0][2], std::string(24, ' ') + "Moving Average Crossover Report" + std::string(24, ' '));
  EXPECT_EQ(weekly[0][3], std::string(30, ' ') + "Week ending 12/30/94" + std::string(29, ' '));
  EXPECT_NE(weekly[0][7].find(" 15 weeks "), std::string::npos);
}

// A section prints every marked record, continued with its heading.
TEST_F(CrossoverPages, EveryMarkOfALongSectionIsPrinted) {
  std::vector<StockFieldTexts> records;
  // The scores fall by 0.1 from 100 to -19.9, so the key part 200 minus TS rises from 100 to
  // 219.9. No two records tie, and the printed order must be the ticker order.
  for (int i = 0; i < 1200; ++i) {
    char ticker[16];
    std::snprintf(ticker, sizeof ticker, "M%04d", i);
    records.push_back({{"TICKER", ticker}, {"MV_ST", "X"}, {"TS", std::to_string(100 - i * 0.1)}});
  }
  write_set(0, records);
  // Only the short-term section stays on, so each page belongs to the same list.
  write_criteria(0, {{32, "0"}, {33, "0"}});
  const auto pages = pages_of(print_report(2));
  std::vector<std::string> listed;
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), 58u);  // 59 counted lines, the header's seventh not printed
    // Six header lines and two heading lines come first, so more than eight means that at least
    // one record is on the page. With at most 58 lines a page holds up to 50 records.
    ASSERT_GT(page.size(), 8u);
    EXPECT_NE(page[6].find("Short Term Crossover"), std::string::npos);
    for (size_t l = 8; l < page.size(); ++l) listed.push_back(page[l].substr(5, 5));
  }
  // The count is asserted before the loop below indexes the list, and it shows that no record was
  // lost or repeated at a page break.
  ASSERT_EQ(listed.size(), 1200u);
  for (int i = 0; i < 1200; ++i) {
    char ticker[16];
    std::snprintf(ticker, sizeof ticker, "M%04d", i);
    EXPECT_EQ(listed[i], ticker);
  }
}

namespace {

// Listed by falling score the order is AAA (45.6), CCC (20), BBB (-3), not the order written here;
// NOMARK has the highest score but no mark. The literal in BBB's name is split after \x1b because
// the E would otherwise be read as a further hex digit.
const std::vector<StockFieldTexts> kStatus = {
    {{"TICKER", "AAA"}, {"OPTION", "Y"}, {"NAME", "Alpha Corp"}, {"URC", "SP"}, {"STAR", "*"},
     {"MV_STAT", "X"}, {"TS", "45.6"}, {"DTS", "-12.4"}, {"WT_RSR", " 11"}, {"WT_MAC", " 10"},
     {"WT_DMI", " (5)"}, {"WT_PVI", "  3"}, {"WT_VA", " 44"}},
    {{"TICKER", "NOMARK"}, {"TS", "99"}},
    {{"TICKER", "BBB"}, {"OPTION", "N"}, {"NAME", "Bad\x1b" "E\nName"}, {"MV_STAT", "X"},
     {"TS", "-3"}, {"DTS", "2"}, {"WT_MAC", "(12)"}},
    {{"TICKER", "CCC"}, {"NAME", "Gamma Holdings"}, {"URC", "DJ"}, {"MV_STAT", "X"}, {"TS", "20"},
     {"WT_RSR", "  **"}},
};

// The expected bytes show the number rules: 45.6 prints as 46, -12.4 as (12) and -3 as (3). CCC
// has no DTS, which prints as 0, while weights that are absent leave their columns blank.
std::string status_pages() {
  Paper p;
  p.blank().title(1).centred("200 Day Moving Average Status Report").centred("01/05/95").blank();
  p.put(5, "Ticker  Op Name").put(36, "Urc       TS  Rsr  Mac  Dmi  Pvi   Va  DTS").end();
  p.put(5, "AAA").put(14, "Y").put(16, "Alpha Corp" + std::string(14, ' ') + "SP").put(43, "*");
  p.put(44, "  46").put(49, " 11").put(54, " 10").put(59, " (5)").put(64, "  3").put(69, " 44");
  p.put(74, " (12)").end();
  p.put(5, "CCC").put(16, "Gamma Holdings" + std::string(10, ' ') + "DJ").put(44, "  20");
  p.put(49, "  **").put(74, "   0").end();
  // Control bytes of a name reach paper as '?'.
  p.put(5, "BBB").put(14, "N").put(16, "Bad?E?Name").put(44, "  (3)").put(54, "(12)").put(74, "   2");
  p.end();
  return p.bytes + "\f";
}

}  // namespace

TEST_F(CrossoverPages, StatusReportPlainAndLaserJet) {
  write_set(0, kStatus);
  EXPECT_EQ(print_report(3), "\x1b@" + status_pages());
  clear_printer();
  set_printer("HPL", true);
  // The report itself is the same on both printers. The laser type only adds its setup before the
  // pages and a closing ESC E after them.
  EXPECT_EQ(print_report(3), "\x1b&l60fl2E\x1b@" + std::string(kLaserSetup) + status_pages() +
                                 "\x1b" "E");
}

// The look-ahead marks the last page: 17 marked records are one page.
TEST_F(CrossoverPages, StatusListOfOneAndTwoPages) {
  // The status body starts at row 6 and ends at row 22, which is 17 lines, so 17 records just fill
  // one page and the 18th needs a second.
  for (int marked : {17, 18}) {
    SCOPED_TRACE(marked);
    std::vector<StockFieldTexts> records = {{{"TICKER", "NONE"}, {"TS", "99"}}};
    for (int i = 0; i < marked; ++i)
      records.push_back({{"TICKER", two("T", i)}, {"MV_STAT", "X"}, {"TS", std::to_string(80 - i)}});
    write_set(0, records);
    const RunResult r = run({"T", "20"}, "PGDN PGDN ESC");
    const std::vector<Snapshot> shots = waits(r);
    ASSERT_EQ(shots.size(), 3u);
    const std::vector<std::string> first = tickers_on(shots[0], 6);
    ASSERT_EQ(first.size(), 17u);
    EXPECT_EQ(first.front(), "T00");
    if (marked == 17) {
      EXPECT_TRUE(shows(shots[0], 24, "Press P key to print report"));
      EXPECT_EQ(shots[1].rows, shots[0].rows);
      // With a single page neither PGDN has anywhere to go, so both beep and the screen stays as
      // it was.
      EXPECT_EQ(beeps(r), 2);
    } else {
      EXPECT_TRUE(shows(shots[0], 24, "Press PgDn to view"));
      EXPECT_EQ(tickers_on(shots[1], 6), std::vector<std::string>{"T17"});
      EXPECT_TRUE(shows(shots[1], 24, "Press PgUp to view,"));
      EXPECT_EQ(shots[2].rows, shots[1].rows);
      // Here the first PGDN turns to the page with T17 alone, and only the second one beeps.
      EXPECT_EQ(beeps(r), 1);
    }
    EXPECT_TRUE(shows(shots[0], 2, "200 days "));
  }
}

TEST_F(CrossoverPages, WeeklyStatusHeadings) {
  write_set(1, kStatus);
  // Code 36 is 0x24, the weekly report 4.
  const RunResult r = run({"T", "36"}, "ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[1].find(" Moving Average Status Report for Week Ending 12/30/94 "),
            std::string::npos);
  EXPECT_EQ(cells_of(shots[0].rows[2]).substr(35, 9), "200 days ");
  const auto pages = pages_of(print_report(19, 1));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][2], std::string(21, ' ') + "200 Week Moving Average Status Report" +
                             std::string(21, ' '));
  // The capital E is compared exactly; the crossover report prints "Week ending" with a small one.
  EXPECT_EQ(pages[0][3], std::string(30, ' ') + "Week Ending 12/30/94" + std::string(29, ' '));
}
