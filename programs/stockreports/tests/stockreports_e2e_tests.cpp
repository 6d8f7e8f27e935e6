// QRMMOD3 end to end on generated data: the reports' pages against lines
// derived here from the tables (read by dbfread), the viewer's keys, the
// batch with its status window, the failure roads and the command lines.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/tests/stock_report_runs.h"

namespace fs = std::filesystem;

namespace {

// The Vantor Analysis sections with the default criteria: the rows of each
// section's first page (at most 15), skipping none.
std::vector<std::vector<std::string>> vantor_pages(const std::vector<Row>& rows) {
  // A section is one walk over an index type. The member test decides which rows belong to it at
  // all, while passes ends the walk at its first failure; backward reads the index from its end,
  // and down picks the downside rating for the shown column.
  struct Section {
    int type;
    bool backward, down;
    std::function<bool(const Row&)> member, passes;
  };
  auto all = [](const Row&) { return true; };
  auto code = [](const char* c) {
    // URC comes back padded to its width of 6, so the code is padded likewise before comparing.
    return [c](const Row& r) { return r.at("URC") == (std::string(c) + "      ").substr(0, 6); };
  };
  // Type 7 serves two sections: read backward it lists accumulation, forward distribution, with
  // the sign of VT_VA_C turned so that both can ask for at least 0. The code sections use types 0
  // and 1, which order by whole percent and then by FURC, where types 4 and 5 use two decimals.
  const Section sections[] = {
      {4, false, false, all, [](const Row& r) { return rating(r.at("VT_UP")) >= 0; }},
      {5, false, true, all, [](const Row& r) { return rating(r.at("VT_DN")) >= 0; }},
      {7, true, false, all, [](const Row& r) { return whole(val(r.at("VT_VA_C")) * 100) >= 0; }},
      {7, false, true, all, [](const Row& r) { return whole(val(r.at("VT_VA_C")) * -100) >= 0; }},
      {0, false, false, code("SP"), [](const Row& r) { return rating(r.at("VT_UP")) >= 0; }},
      {1, false, true, code("SP"), [](const Row& r) { return rating(r.at("VT_DN")) >= 0; }},
      {0, false, false, code("DJ"), [](const Row& r) { return rating(r.at("VT_UP")) >= 0; }},
      {1, false, true, code("DJ"), [](const Row& r) { return rating(r.at("VT_DN")) >= 0; }},
      {6, false, false, all, [](const Row& r) { return whole(val(r.at("VT_DST_C"))) >= 0; }},
  };
  std::vector<std::vector<std::string>> pages;
  for (const Section& s : sections) {
    std::vector<Row> order = ordered(rows, s.type, s.member);
    // Reversing turns the ticker order of equal keys around as well, just as reading an index
    // backward does.
    if (s.backward) std::reverse(order.begin(), order.end());
    std::vector<std::string> page;
    for (const Row& r : order) {
      // The rows are sorted by the tested value, so the first failure ends the section, and the
      // fifteenth line fills its page.
      if (!s.passes(r) || page.size() == 15) break;
      page.push_back(screen_row({{5, r.at("TICKER")},
                                 {14, r.at("OPTION")},
                                 {17, rpt_join_texts(r.at("NAME"), r.at("URC"), 34)},
                                 {53, percent(val(r.at(s.down ? "VT_DN" : "VT_UP")), 0)},
                                 {57, r.at("VT_RSI")},
                                 {61, rpt_weight_text(r.at("VT_STWT"))},
                                 {65, r.at("VT_LTWT")},
                                 {69, r.at("VT_OBVWT")},
                                 {73, rpt_weight_text(r.at("VT_VAWT"))}}));
    }
    pages.push_back(page);
  }
  return pages;
}

}  // namespace

TEST_F(StockReportRuns, VantorAnalysisPagesThroughItsSections) {
  compute();
  const std::vector<Row> rows = dbfread_rows(report_file("DQRMRPT.DBF"));
  // A small or empty table would let the page comparisons pass with little or nothing to compare.
  ASSERT_GT(rows.size(), 50u);
  std::vector<std::vector<std::string>> expected = vantor_pages(rows);
  // Nine sections of one page each; PgDn past the last beeps, PgUp goes back.
  const RunResult r = run({"T", "17"}, keys_of("PGDN", 9) + keys_of("PGUP", 9) + "ESC");
  // The 19 snapshots are pages 0 to 8, page 8 again after the ninth PgDn beeped, pages 7 to 0 on
  // the way back, and page 0 again after the ninth PgUp beeped.
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 19u);
  EXPECT_EQ(beeps(r), 2);
  const char* titles[] = {"Upside Rating", "Downside Rating", "Volume Accumulation",
                          "Volume Distribution", "User Report Code 1 SP - Upside Rating",
                          "User Report Code 1 SP - Downside Rating",
                          "User Report Code 2 DJ - Upside Rating",
                          "User Report Code 2 DJ - Downside Rating", "Price Changes"};
  for (int page = 0; page < 9; ++page) {
    SCOPED_TRACE(titles[page]);
    const Snapshot& s = shots[page];
    EXPECT_NE(s.rows[1].find(" Vantor Analysis Report for 01/05/95 "), std::string::npos);
    EXPECT_NE(s.rows[5].find(titles[page]), std::string::npos);
    EXPECT_EQ(body_rows(s, 8, 22), expected[page]);
    // Page 7, for example, is seen again at snapshot 10, and page 0 at 17.
    EXPECT_EQ(shots[17 - page].rows, s.rows);  // the same page on the way back
    const char* prompt = page == 0 ? "Press PgDn to view" : "Press PgUp or PgDn to view";
    // The last page drops PgDn from its prompt only when it is not full; 15 lines keep the prompt
    // for both keys.
    if (page == 8 && expected[8].size() < 15) prompt = "Press PgUp to view,";
    EXPECT_NE(s.rows[24].find(prompt), std::string::npos);
  }
  EXPECT_EQ(shots[9].rows, shots[8].rows);
  EXPECT_NE(shots[6].rows[6].find("15 lines of Upside VR GE 0"), std::string::npos);
  EXPECT_NE(shots[8].rows[6].find("15 lines of Price Change % GE 0 for 21/240 ST/LT days"),
            std::string::npos);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 17");
}

TEST_F(StockReportRuns, ListReportsPageThroughTheirLines) {
  compute();
  // The criteria are written after compute(), so the set keeps its content and only the viewing
  // runs see the change. Criterion 27 is the line limit, matched by the stop at 40 in the
  // volatility loop.
  write_criteria(0, {{27, "40"}});
  const std::vector<Row> rows = dbfread_rows(report_file("DQRMRPT.DBF"));
  struct Case {
    const char* code;
    // Rows top to bottom hold per_page lines: 7 to 22 is 16 and 6 to 22 is 17.
    int top, bottom, per_page;
    std::vector<std::string> lines;
    bool ruled = false;  // the list's column rules
  };
  std::vector<Case> cases;

  std::vector<std::string> volatility;
  // A blank VOL_C is turned away before its number is looked at, so a stock without the value is
  // never listed as a 0.
  for (const Row& r : ordered(rows, 14, [](const Row& r) {
         return r.at("VOL_C").find_first_not_of(' ') != std::string::npos &&
                whole(val(r.at("VOL_C"))) >= 0;
       })) {
    if (volatility.size() == 40) break;
    volatility.push_back(screen_row({{2, r.at("TICKER")},
                                     {11, r.at("OPTION")},
                                     {13, rpt_join_texts(r.at("NAME"), r.at("URC"), 28)},
                                     {42, r.at("STAR")},
                                     {44, r.at("WT_VOL")},
                                     {49, rpt_weight_text(r.at("VOL_C"))},
                                     {53, percent(val(r.at("TS")), 1)},
                                     {58, r.at("WT_MAC")},
                                     {63, r.at("WT_DMI")},
                                     {68, r.at("WT_PVI")},
                                     {73, r.at("WT_VA")}}));
  }
  cases.push_back({"18", 7, 22, 16, volatility});

  // Two stars start at 98 in both lists, one star at star_from: a rating of 95 is starred in the
  // weighted list (from 95) but not in the action list (from 96).
  auto marked = [](const std::string& vr, int star_from) {
    const int v = std::atoi(vr.c_str());
    return vr + (v > 97 ? " **" : v >= star_from ? " *" : "");
  };
  std::vector<std::string> action;
  // No ordering here: the action list follows the table's record order, as it is the report that
  // opens no index.
  for (const Row& r : rows) {
    const std::string vr = r.at("AL_VR");
    // The blank test has to stand by itself, since atoi gives 0 for blanks and 0 would pass.
    if (vr.find_first_not_of(' ') == std::string::npos || std::atoi(vr.c_str()) < 0) continue;
    action.push_back(screen_row({{1, r.at("TICKER")},
                                 {10, r.at("OPTION")},
                                 {12, rpt_join_texts(r.at("NAME"), r.at("URC"), 35)},
                                 {48, r.at("GROUP")},
                                 {55, r.at("AL_SIG")},
                                 {60, marked(vr, 96)},
                                 {68, r.at("PRICE")}}));
  }
  cases.push_back({"21", 6, 22, 17, action, true});

  std::vector<std::string> weighted;
  // The key begins with 200 - WAL_PWT in six characters, so this keeps values up to 100: 100 gives
  // "100.00", while 101 gives " 99.00", whose leading blank sorts before the 1.
  for (const Row& r : ordered(rows, 8, [](const Row& r) { return order_key(8, r) >= "100"; }))
    weighted.push_back(screen_row({{1, r.at("TICKER")},
                                   {10, r.at("OPTION")},
                                   {12, rpt_join_texts(r.at("NAME"), r.at("URC"), 35)},
                                   {48, r.at("GROUP")},
                                   {54, percent(val(r.at("WAL_PWT")), 0)},
                                   {59, r.at("WAL_SIG")},
                                   {62, marked(r.at("WAL_VR"), 95)},
                                   {69, r.at("PRICE")}}));
  cases.push_back({"22", 6, 22, 17, weighted, true});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_FALSE(c.lines.empty());
    // The division rounds up: 40 lines at 16 a page give (40 + 15) / 16 = 3 pages.
    const int pages = static_cast<int>((c.lines.size() + c.per_page - 1) / c.per_page);
    const RunResult r = run({"T", c.code}, keys_of("PGDN", pages) + keys_of("PGUP", pages) + "ESC");
    const std::vector<Snapshot> shots = waits(r);
    // One snapshot per key: with 3 pages these are pages 0, 1, 2, then 2 again after a beep, 1, 0,
    // and 0 again after the second beep.
    ASSERT_EQ(shots.size(), static_cast<size_t>(2 * pages + 1));
    EXPECT_EQ(beeps(r), 2);
    std::vector<std::string> shown;
    for (int p = 0; p < pages; ++p) {
      const std::vector<std::string> body =
          c.ruled ? body_rows(shots[p], c.top, c.bottom, {11, 53}) : body_rows(shots[p], c.top, c.bottom);
      // The last page holds the rest, 40 - 2 x 16 = 8 lines in that example.
      EXPECT_EQ(body.size(), std::min<size_t>(c.per_page, c.lines.size() - p * c.per_page));
      shown.insert(shown.end(), body.begin(), body.end());
      // With 3 pages, page 0 returns at snapshot 5 and page 1 at 4.
      EXPECT_EQ(shots[2 * pages - 1 - p].rows, shots[p].rows);
    }
    EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(shots[pages].rows, shots[pages - 1].rows);
    // A list of one page has nothing to turn to, so its prompt goes straight to the print key.
    EXPECT_NE(shots[pages - 1].rows[24].find(pages == 1 ? "Press P key" : "Press PgUp to view,"),
              std::string::npos);
  }
}

TEST_F(StockReportRuns, WeeklyReportsComeFromTheWeeklySet) {
  // Computing with code 33 makes the weekly table, and the runs below only read it.
  compute("33");
  const std::vector<Row> rows = dbfread_rows(report_file("WQRMRPT.DBF"));
  const RunResult r = run({"T", "33"}, "ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[1].find(" Vantor Analysis Report for Week Ending "), std::string::npos);
  EXPECT_EQ(body_rows(shots[0], 8, 22), vantor_pages(rows)[0]);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 33");
  const std::pair<const char*, const char*> others[] = {
      {"34", " Volatility Report for Week Ending "},
      {"37", " Weekly Action List for "},
      {"38", " Weekly Weighted Action List for "}};
  for (const auto& [code, title] : others) {
    const RunResult other = run({"T", code}, "ESC");
    const std::vector<Snapshot> shown = waits(other);
    ASSERT_EQ(shown.size(), 1u) << code;
    // The volatility title stands on row 1 and the two action lists have theirs on row 0, which
    // leaves them room for one more line.
    EXPECT_NE(shown[0].rows[code[1] == '4' ? 1 : 0].find(title), std::string::npos) << code;
    EXPECT_EQ(start_lines(other.log).back(), std::string("QRM T ") + code);
  }
}

TEST_F(StockReportRuns, ViewerKeys) {
  compute();
  // With a recorder in its place QRMMOD3C is logged but does not compute, so the set stays the
  // same for the cases that follow.
  recorders({"QRMMOD3C"});
  struct Case {
    std::string keys;
    std::string next;
    bool prints;
  } cases[] = {
      {"P", "QRM T 17", true},       {"p", "QRM T 17", true},  {"CTRL-P", "QRM T 17", true},
      {"G", "QRMMOD3C T 17", false}, {"g", "QRMMOD3C T 17", false},
      {"ESC", "QRM T 17", false},
      // Keys of another kind with the same codes do nothing.
      {"HOME DOWN I Q ESC", "QRM T 17", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The printer output is emptied for each case, so a page printed by an earlier key cannot
    // satisfy a later one.
    clear_printer();
    const RunResult r = run({"T", "17"}, c.keys);
    EXPECT_EQ(r.exit_code, 0);
    // Printing leaves the viewer for the menu just as ESC does, while G goes to QRMMOD3C instead
    // of the menu.
    EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 17", c.next}));
    EXPECT_EQ(printed().find("Vantor Analysis Report") != std::string::npos, c.prints);
    const std::vector<Snapshot> shots = waits(r);
    for (const Snapshot& s : shots) EXPECT_EQ(s.rows, shots[0].rows);
    EXPECT_EQ(beeps(r), 0);
  }
}

TEST_F(StockReportRuns, BatchPrintsTheRequestedReportsInOrder) {
  const std::string request = request_with({0, 1, 4, 5, 9, 10});
  // The last argument names the program to start with, so this batch begins with the computation
  // and passes its words unchanged down the chain. QRMMOD3B then gets the pass number plus one.
  const RunResult r = run({"X", "912", request, "0"}, "", "QRMMOD3C");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log),
            (std::vector<std::string>{"QRMMOD3C X 912 " + request + " 0",
                                      "QRMMOD3D X 912 " + request + " 0",
                                      "QRMMOD3 X 912 " + request + " 0", "QRMMOD3B X 912 1"}));
  const std::string paper = printed();
  size_t at = 0;
  for (const char* title : {"Vantor Analysis Report", " Volatility Report for 01/05/95",
                            "Action List for 01/05/95", "Weighted Action List for 01/05/95"}) {
    // Each search starts where the last title was found. If the plain action list were missing,
    // its title would match inside the weighted one's, and the search for "Weighted" from there on
    // would run past that heading.
    const size_t found = paper.find(title, at);
    ASSERT_NE(found, std::string::npos) << title;
    at = found;
  }
  // The 30 characters step over the weighted title itself, so this finds any further action list
  // heading, a second page included.
  EXPECT_EQ(paper.find("Action List for", paper.find("Weighted Action List for") + 30),
            std::string::npos);
  // The status window as the rebuilder left it, the last report named.
  const Snapshot* handed = nullptr;
  const Snapshot* left = nullptr;
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  // The pointers refer into shots, which has to outlive them. One is the screen at the hand-over
  // to QRMMOD3, the other the screen QRMMOD3 leaves for the driver.
  for (const Snapshot& s : shots) {
    if (s.event == "chain QRMMOD3") handed = &s;
    if (s.event == "chain QRMMOD3B") left = &s;
  }
  ASSERT_TRUE(handed && left);
  for (int row = 0; row < 25; ++row) {
    // Row 4 names the report being printed and is the only row allowed to change.
    if (row == 4) continue;
    EXPECT_EQ(left->rows[row], handed->rows[row]) << row;
  }
  EXPECT_EQ(cells_of(left->rows[4]).substr(2, 8), "Request:");
  EXPECT_EQ(cells_of(left->rows[4]).substr(13, 21), "Weighted Action List ");
  // Blanks to the end of the row show that nothing of an earlier report name is left behind.
  EXPECT_EQ(cells_of(left->rows[4]).substr(33, 46), std::string(46, ' '));
}

TEST_F(StockReportRuns, BatchStagesAndRecomputation) {
  // No set yet: computed once, then printed, then the driver.
  const std::string daily = request_with({1});
  // QRMMOD3 runs twice, once to find the set missing and once to print it, yet the report must
  // reach the paper a single time.
  RunResult r = run({"X", "912", daily, "0"});
  EXPECT_EQ(start_lines(r.log),
            (std::vector<std::string>{"QRMMOD3 X 912 " + daily + " 0", "QRMMOD3C X 912 " + daily + " 0",
                                      "QRMMOD3D X 912 " + daily + " 0", "QRMMOD3 X 912 " + daily + " 0",
                                      "QRMMOD3B X 912 1"}));
  EXPECT_EQ(count_of(printed(), " Volatility Report for "), 1);

  // The weekly pass: report 10 has no weekly form.
  clear_printer();
  const std::string weekly = request_with({11, 16});
  r = run({"X", "912", weekly, "1"}, "", "QRMMOD3C");
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3B X 912 2");
  EXPECT_NE(printed().find("Weekly Vantor Analysis Report"), std::string::npos);
  clear_printer();
  // This request puts nothing on paper in the weekly pass, but the driver still has to be started
  // with the next stage.
  r = run({"X", "912", request_with({11}), "1"});
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 X 912 " + request_with({11}) + " 1",
                                                          "QRMMOD3B X 912 2"}));
  EXPECT_EQ(printed(), "");

  // Every ticker stale: nothing to print, the driver goes on, QRMMOD3 once.
  fs::remove(report_file("DCQRMRPT.DBF"));
  std::string params = read_file(dir + "/ORVPARMS.IDX");
  // The file's first two bytes are a day number, low byte first. The casts keep a byte above 127
  // from turning negative before the two are joined.
  const int day = static_cast<uint8_t>(params[0]) | static_cast<uint8_t>(params[1]) << 8;
  // 56 days after January 5 is March 2, the day the clock is set to below. The prices stay where
  // they were, which makes them stale.
  params[0] = static_cast<char>((day + 56) & 0xFF);
  params[1] = static_cast<char>((day + 56) >> 8);
  write_file(dir + "/ORVPARMS.IDX", params);
  clear_printer();
  options.clock = "1995-03-02 18:00:00";
  r = run({"X", "912", daily, "0"});
  // QRMMOD3C goes straight to the driver here, without QRMMOD3D or a second QRMMOD3; returning to
  // QRMMOD3 with still no set could go round forever.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 X 912 " + daily + " 0",
                                                          "QRMMOD3C X 912 " + daily + " 0",
                                                          "QRMMOD3B X 912 1"}));
  EXPECT_EQ(printed(), "");
}

TEST_F(StockReportRuns, FailureRoads) {
  compute();
  // An index of the report missing: the file error, then the menu or nothing.
  fs::remove(report_file("DQRMRPT4.NDX"));
  RunResult r = run({"T", "17"}, "ENTER");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 17", "QRM T 17"}));
  bool named = false;
  for (const Snapshot& s : parse_snapshots(r.log))
    for (const std::string& row : s.rows)
      named = named || (row.find("FILE OPEN ERROR - ") != std::string::npos &&
                        row.find("DQRMRPT4.NDX") != std::string::npos);
  EXPECT_TRUE(named);
  const std::string request = request_with({0});
  // The same fault ends differently by caller: the T form goes back to the menu with a code of its
  // own, while the X form simply stops, and its own start is the only one logged.
  r = run({"T", "913", request, "0"});
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1296 0");
  r = run({"X", "912", request, "0"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  // Starting at QRMMOD3C computes the set anew and so restores the deleted index, which the last T
  // 17 run needs.
  r = run({"T", "17"}, "ESC", "QRMMOD3C");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 17");

  // A printer that is not there: 'n' gives up and leaves the viewer; a
  // batch ends after the prompt's minute.
  set_printer("STD", true);
  // The printer is a command that does not exist, so the failure comes up when printing begins,
  // after the report has been opened.
  options.env["ORV_PRINTER"] = "|/nonexistent/printer";
  r = run({"T", "18"}, "P n");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 18", "QRM T 18"}));
  EXPECT_NE(r.log.find("Your printer is turned off or out of paper."), std::string::npos);
  r = run({"X", "912", request_with({1}), "0"});
  EXPECT_EQ(r.exit_code, 0);
  // The driver is not started, so a batch that cannot print does not go on to its next stage.
  EXPECT_EQ(start_lines(r.log).size(), 1u);

  // G without the master ticker list: its help message and log line, the menu.
  set_printer("STD", false);
  // Output goes back to the file, so the printer plays no part in the next failure.
  options.env["ORV_PRINTER"] = dir + "/printer.out";
  fs::remove(dir + "/TICKERS/TICLIST.DAT");
  fs::remove(dir + "/TICKERS/TICLIST.IDX");
  r = run({"T", "17"}, "G ESC ESC");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 17", "QRM T 17"}));
  EXPECT_NE(read_file(dir + "/COMM.ER").find("Master Ticker List not found"), std::string::npos);
}

TEST_F(StockReportRuns, RefusedCommandLines) {
  // The cases miss by one thing at a time: a lower case letter, a code outside the range, a
  // missing word, a pass other than 0 or 1. 0x11 equals 17, but only plain decimal digits are
  // taken.
  const std::vector<std::vector<std::string>> cases = {
      {},         {"T"},           {"t", "17"},
      {"T", "26"}, {"T", "16"},    {"T", "42"},
      {"X", "912"}, {"X", "912", request_with({0})}, {"X", "912", request_with({0}), "2"},
      {"X", "915", request_with({0}), "0"}, {"Q", "17"}, {"T", "0x11"},
  };
  for (const auto& words : cases) {
    const RunResult r = run(words);
    // A refusal still exits with 0, so the text and the single start line are what tell it from a
    // normal run.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal) << words.size();
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
  // No refused call may get as far as creating the table.
  EXPECT_FALSE(fs::exists(report_file("DQRMRPT.DBF")));
}
