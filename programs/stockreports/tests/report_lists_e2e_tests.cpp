// QRMMOD3 end to end on generated data for the crossover, status, signal,
// fundamental and breakout reports: every page against lines derived here
// from the tables (read by dbfread), paging to the end and back, the ways
// out, the batch of all ten reports and the missing indexes.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/text_format.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/tests/stock_report_runs.h"

namespace fs = std::filesystem;

namespace {

using Page = std::vector<std::string>;

constexpr char kNoTicker[] = "(No ticker meets criteria.)";

// Looks at the first character only, so trailing blanks do not matter. An empty field gives an
// empty text and so matches no mark.
std::string mark_of(const Row& r, const char* field) { return r.at(field).substr(0, 1); }

// The rows of a list cut into pages; an empty list is one page with its text.
std::vector<Page> paged(const std::vector<std::string>& lines, size_t per_page,
                        const std::vector<std::string>& empty) {
  // With 15 lines a page, 20 lines give pages of 15 and 5. The min keeps the last slice inside the
  // list.
  std::vector<Page> pages;
  for (size_t at = 0; at < lines.size(); at += per_page)
    pages.emplace_back(lines.begin() + at, lines.begin() + std::min(lines.size(), at + per_page));
  if (pages.empty()) pages.push_back(empty);
  return pages;
}

// The row layout shared by the crossover, status and breakout lists. The columns for option, name
// and star vary by report, and all figures sit at fixed distances from star, so moving star moves
// the whole block.
std::string trend_row(const Row& r, int option, int name, int width, int star,
                      const char* direction = nullptr) {
  std::string row = screen_row({{2, r.at("TICKER")},
                                {option, r.at("OPTION")},
                                {name, rpt_join_texts(r.at("NAME"), r.at("URC"), width)},
                                {star, r.at("STAR")},
                                {star + 1, percent(val(r.at("TS")), 1)},
                                {star + 6, r.at("WT_RSR")},
                                {star + 11, r.at("WT_MAC")},
                                {star + 16, r.at("WT_DMI")},
                                {star + 21, r.at("WT_PVI")},
                                {star + 26, r.at("WT_VA")},
                                {star + 31, percent(val(r.at("DTS")), 1)}});
  // The finished row goes back in at column 1, where the text of screen_row begins, and the
  // direction is added at column 77.
  if (direction) row = screen_row({{1, row}, {77, r.at(direction)}});
  return row;
}

// Report 3: the three sections with the default periods, 15 lines a page.
std::vector<Page> crossover_pages(const std::vector<Row>& rows) {
  // Each term has its own mark, direction field and order number, 10 to 12, and is cut into pages
  // by itself. A section therefore starts on a new page, and an empty one still takes a page with
  // its text.
  const char* markers[] = {"MV_ST", "MV_IT", "MV_LT"};
  const char* directions[] = {"XO_STDIR", "XO_ITDIR", "XO_LTDIR"};
  std::vector<Page> pages;
  for (int term = 0; term < 3; ++term) {
    std::vector<std::string> lines;
    for (const Row& r : ordered(rows, 10 + term, [&](const Row& r) { return mark_of(r, markers[term]) == "X"; }))
      lines.push_back(trend_row(r, 10, 12, 26, 40, directions[term]));
    for (const Page& p : paged(lines, 15, {screen_row({{26, kNoTicker}})})) pages.push_back(p);
  }
  return pages;
}

// Order 13 holds the status list. Its name column is 28 wide and its figures start at 42, two
// columns further right than in the crossover rows, which need space for the direction.
std::vector<Page> status_pages(const std::vector<Row>& rows) {
  std::vector<std::string> lines;
  for (const Row& r : ordered(rows, 13, [](const Row& r) { return mark_of(r, "MV_STAT") == "X"; }))
    lines.push_back(trend_row(r, 11, 13, 28, 42));
  return paged(lines, 17, {screen_row({{26, kNoTicker}})});
}

// The same layout as the status list but with a name column of 27. The mark is compared as a whole
// field here, not by its first character.
std::vector<Page> breakout_pages(const std::vector<Row>& rows) {
  std::vector<std::string> lines;
  for (const Row& r : ordered(rows, 15, [](const Row& r) { return r.at("BKOUT") == "X"; }))
    lines.push_back(trend_row(r, 11, 13, 27, 42));
  return paged(lines, 17, {screen_row({{20, "(No trendline breakouts have occurred.)"}})});
}

// Report 7: the signal order walked back to the first record without a
// date, the ratings "GE 98".
std::vector<Page> signal_pages(const std::vector<Row>& rows) {
  // The filter accepts every record because undated ones have to stay in the list: they end the
  // walk below.
  std::vector<Row> order = ordered(rows, 9, [](const Row&) { return true; });
  std::reverse(order.begin(), order.end());
  std::vector<std::string> lines;
  for (const Row& r : order) {
    const std::string date = r.at("S_DATE");
    // The first blank date ends the report instead of being skipped, so any dated record behind it
    // would not be listed.
    if (blank(date)) break;
    const std::string vr = percent(val(r.at("S_VR")), 0);
    // The cut is made on the number as shown, not on the stored value: 97 is dropped and 98 stays.
    if (std::atoi(vr.c_str()) < 98) continue;
    // The stored date has the year first, so 19950105 is shown as 01/05/95.
    lines.push_back(screen_row({{2, r.at("TICKER")},
                                {10, r.at("S_SIG")},
                                {16, vr},
                                {21, date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(2, 2)},
                                {31, r.at("S_PRICE")},
                                {41, r.at("S_CDATE")},
                                {51, r.at("S_CPRICE")},
                                {60, r.at("S_CDGN")},
                                {66, r.at("PRICE")},
                                {75, r.at("S_GAIN")}}));
  }
  return paged(lines, 17, {screen_row({{26, kNoTicker}})});
}

// Report 9: the records with a fundamental code, highest code first, the
// default budget of 50.
std::vector<Page> fundamental_pages(const std::vector<Row>& rows) {
  // Blanks are removed wherever they stand, then the last three characters must be digits: AB129
  // passes and SP fails. The length test comes first because end() - 3 would be invalid on a
  // shorter code.
  auto coded = [](const Row& r) {
    std::string code;
    for (char c : r.at("URC"))
      if (c != ' ') code += c;
    return code.size() >= 3 &&
           std::all_of(code.end() - 3, code.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::vector<std::string> lines;
  for (const Row& r : ordered(rows, 16, coded)) {
    // The budget counts listed records, so the break comes before the 51st is added.
    if (lines.size() == 50) break;
    const std::string vr = r.at("WAL_VR");
    const int v = std::atoi(vr.c_str());
    // Ratings from 95 to 97 get one star and those above 97 two, so 96 is shown with * and 98 with
    // **.
    lines.push_back(screen_row({{2, r.at("URC")},
                                {9, r.at("TICKER")},
                                {18, r.at("NAME").substr(0, 33)},
                                {52, r.at("GROUP")},
                                {58, r.at("WAL_SIG")},
                                {61, vr + (v > 97 ? " **" : v >= 95 ? " *" : "")},
                                {68, r.at("PRICE")}}));
  }
  // The texts stand apart on the screen, but only the rows with text are listed here, as body_rows
  // is compared with them directly.
  return paged(lines, 16,
               {screen_row({{27, "No ticker meets criteria."}}),
                screen_row({{12, "A Fundamental URC is generated through the Fundamental  "}}),
                screen_row({{12, "Interface and must be present in the Master Ticker List."}})});
}

// Report 8: rows 3 and 5-22 of the statistics from the control record.
Page effectiveness_page(const Row& c) {
  // Rebuilds the statistics from the raw counts of the control record, so the percentages on
  // screen are checked against separate arithmetic. The result has 19 rows: two at the top, three
  // blocks of five and two blank rows between the blocks.
  auto n = [&](const char* field) { return static_cast<long>(val(c.at(field))); };
  // A zero whole gives 0 instead of a division by zero, which covers a block without signals.
  auto q = [](double part, double whole) { return whole > 0 ? part / whole : 0.0; };
  auto pct = [](double fraction) {
    char out[kPercentTextBytes];
    return std::string(txt_percent_text(0, static_cast<float>(fraction), out));
  };
  auto count = [](long v, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*ld", width, v);
    return std::string(text);
  };
  Page page = {screen_row({{5, "Stocks in Data Base"},
                           {26, count(n("DB_SIZE"), 6)},
                           {50, "Percent with Signals"},
                           {72, pct(q(n("TOT_SIG"), n("DB_SIZE")))}}),
               screen_row({{39, "Up"}, {50, "Down"}, {63, "Total"}})};
  const char* prefixes[] = {"C_", "U_"};
  const char* titles[] = {"Confirmed Signals", "Unconfirmed Signals", "Combined Signals"};
  for (int block = 0; block < 3; ++block) {
    // The first two blocks read fields with one prefix, C_ or U_. The third has no fields of its
    // own and adds the two.
    auto sum = [&](const char* name) {
      if (block < 2) return n((std::string(prefixes[block]) + name).c_str());
      return n((std::string("C_") + name).c_str()) + n((std::string("U_") + name).c_str());
    };
    const double u = sum("UP"), d = sum("DN");
    // An up signal counts as effective when the price rose and a down signal when it fell, hence
    // UPGAIN over UP but DNLOSS over DN.
    const double ue = q(sum("UPGAIN"), u), de = q(sum("DNLOSS"), d);
    // Both forms are the same weighted mean: with 30 up at 0.6 and 10 down at 0.5 each gives
    // 0.575. They round differently in floating point, which can change a shown percentage, so
    // they should not be merged without checking the program's results.
    const double total = block < 2 ? q(d * de + u * ue, u + d) : q(u, u + d) * ue + q(d, u + d) * de;
    const std::string ratio = pct(q(u, u + d)) + " - " + pct(q(d, u + d));
    auto counts = [&](int column, const char* label, const char* up, const char* down) {
      // The widths make the numbers end in columns 40, 53 and 66.
      return screen_row({{column, label},
                         {35, count(sum(up), 6)},
                         {48, count(sum(down), 6)},
                         {60, count(sum(up) + sum(down), 7)}});
    };
    if (block > 0) page.push_back(std::string(78, ' '));
    page.push_back(counts(8, titles[block], "UP", "DN"));
    page.push_back(counts(18, "with Increase", "UPGAIN", "DNGAIN"));
    page.push_back(counts(18, "with Decrease", "UPLOSS", "DNLOSS"));
    page.push_back(screen_row({{18, "% Effectiveness"}, {38, pct(ue)}, {51, pct(de)}, {64, pct(total)}}));
    // The ratio varies in length, so its start is worked back from its end in column 66, under the
    // totals.
    page.push_back(screen_row({{18, "Up/Down Ratio"}, {67 - static_cast<int>(ratio.size()), ratio}}));
  }
  return page;
}

// Rows 3 and 5-22 of a snapshot inside the box, blank rows kept.
Page statistics_rows(const Snapshot& s) {
  // Returns 19 rows, row 3 and rows 5 to 22, in the order effectiveness_page builds them. Short
  // rows are padded to 80 cells first, then the two border cells are cut off, leaving 78.
  Page rows;
  for (int row = 3; row <= 22; ++row) {
    if (row == 4) continue;
    std::string cells = cells_of(s.rows[row]);
    cells.resize(80, ' ');
    rows.push_back(cells.substr(1, 78));
  }
  return rows;
}

class ReportListRuns : public StockReportRuns {
 protected:
  // Pages to the end (PgDn beeps) and back (PgUp beeps on page 1); each
  // page's body rows equal the expected ones.
  void page_through(const std::string& code, const std::vector<Page>& expected, int top) {
    SCOPED_TRACE(code);
    const int pages = static_cast<int>(expected.size());
    // One PGDN and one PGUP more than needed are sent, so each end is hit once and beeps. With
    // three pages the snapshots show pages 1, 2, 3, 3, 2, 1, 1.
    const RunResult r = run({"T", code}, keys_of("PGDN", pages) + keys_of("PGUP", pages) + "ESC");
    EXPECT_EQ(start_lines(r.log).back(), "QRM T " + code);
    const std::vector<Snapshot> shots = waits(r);
    // There is one snapshot before each key, ESC included. The check must stop the test on
    // failure, since the indexes below rely on this count.
    ASSERT_EQ(shots.size(), static_cast<size_t>(2 * pages + 1));
    EXPECT_EQ(beeps(r), 2);
    for (int p = 0; p < pages; ++p) {
      EXPECT_EQ(body_rows(shots[p], top, 22), expected[p]) << "page " << p + 1;
      // On the way back page p + 1 is found at 2 * pages - 1 - p: with three pages, page 1 is
      // snapshot 5 and page 3 is snapshot 3.
      EXPECT_EQ(shots[2 * pages - 1 - p].rows, shots[p].rows) << "page " << p + 1;
    }
    EXPECT_EQ(shots[pages].rows, shots[pages - 1].rows);
    // A lone page offers printing at its foot, while the last of several points back with PgUp.
    const char* last = pages == 1 ? "Press P key to print report" : "Press PgUp to view,";
    EXPECT_NE(shots[pages - 1].rows[24].find(last), std::string::npos);
    if (pages > 1) {
      EXPECT_NE(shots[0].rows[24].find("Press PgDn to view"), std::string::npos);
    }
  }
};

}  // namespace

// Computes the daily and the weekly tables first, then checks each list against pages derived from
// the same tables. The key checks at the end use those tables too, so the computations have to
// come before everything else.
TEST_F(ReportListRuns, EveryPageOfTheDailyAndWeeklyReports) {
  compute();
  compute("33");
  for (int weekly = 0; weekly <= 1; ++weekly) {
    const std::string prefix = weekly ? "W" : "D";
    const std::vector<Row> rows = dbfread_rows(report_file(prefix + "QRMRPT.DBF"));
    ASSERT_GT(rows.size(), 50u);
    // A menu code is the base plus the report number: the crossover report is 19 daily and 35
    // weekly. The breakout report stands outside this scheme with code 849 and is run for the
    // daily table only.
    const int base = weekly ? 32 : 16;
    auto code = [base](int report) { return std::to_string(base + report); };
    const std::vector<Page> crossovers = crossover_pages(rows);
    // Makes sure the generated data fills all three sections, as matching empty pages would prove
    // little.
    for (const Page& p : crossovers) EXPECT_NE(p, Page{screen_row({{26, kNoTicker}})});
    page_through(code(3), crossovers, 8);
    page_through(code(4), status_pages(rows), 6);
    const std::vector<Page> signals = signal_pages(rows);
    EXPECT_GT(signals[0].size(), 5u);
    page_through(code(7), signals, 6);
    page_through(code(9), fundamental_pages(rows), 7);
    if (!weekly) {
      const std::vector<Page> breakouts = breakout_pages(rows);
      // Two pages mean 18 to 34 breakouts, so paging in both directions is exercised.
      EXPECT_EQ(breakouts.size(), 2u);
      page_through("849", breakouts, 6);
    }

    // The statistics page: PgUp and PgDn beep on its one page.
    const std::vector<Row> control =
        dbfread_rows(report_file(prefix + "CQRMRPT.DBF"), kStockSummaryFields, kStockSummaryFieldCount);
    ASSERT_EQ(control.size(), 1u);
    const RunResult r = run({"T", code(8)}, "PGDN PGUP ESC");
    const std::vector<Snapshot> shots = waits(r);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(beeps(r), 2);
    EXPECT_EQ(statistics_rows(shots[0]), effectiveness_page(control[0]));
    // Neither key can leave the single page, so the snapshot after both beeps equals the first.
    EXPECT_EQ(shots[2].rows, shots[0].rows);
    EXPECT_NE(shots[0].rows[24].find("Press P key to print report"), std::string::npos);
    EXPECT_EQ(start_lines(r.log).back(), "QRM T " + code(8));
  }

  // The print keys print and go back to the menu; G and g start the
  // computation for the code.
  recorders({"QRMMOD3C"});
  // Each print key, in either letter case or with CTRL, and both cases of G are spread over daily
  // and weekly codes.
  const struct {
    const char* code;
    const char* key;
    const char* title;  // printed; none for G and g
  } keys[] = {{"19", "P", "Moving Average Crossover Report"},
              {"20", "p", "200 Day Moving Average Status Report"},
              {"23", "CTRL-P", "Signal Review 01/05/95"},
              {"24", "P", "Signal Effectiveness Review "},
              {"25", "g", nullptr},
              {"849", "G", nullptr},
              {"35", "p", "Moving Average Crossover Report"},
              {"36", "CTRL-P", "200 Week Moving Average Status Report"},
              {"39", "g", nullptr},
              {"40", "G", nullptr},
              {"41", "P", " Fundamental Analysis Report for Week Ending "}};
  for (const auto& k : keys) {
    SCOPED_TRACE(std::string(k.code) + " " + k.key);
    clear_printer();
    const RunResult r = run({"T", k.code}, k.key);
    const std::string next = k.title ? "QRM T " : "QRMMOD3C T ";
    // The whole list of starts is compared, so an additional program started in between would fail
    // the test too.
    EXPECT_EQ(start_lines(r.log),
              (std::vector<std::string>{std::string("QRMMOD3 T ") + k.code, next + k.code}));
    if (k.title) {
      EXPECT_NE(printed().find(k.title), std::string::npos);
    } else {
      EXPECT_EQ(printed(), "");
    }
  }
}

TEST_F(ReportListRuns, BatchPrintsAllTenReportsInOrder) {
  // Positions 0 to 8 select reports 1 to 9 and position 11 selects report 10.
  const std::string daily = request_with({0, 1, 2, 3, 4, 5, 6, 7, 8, 11});
  RunResult r = run({"X", "912", daily, "0"}, "", "QRMMOD3C");
  // The request is handed on unchanged through three programs. The driver at the end gets 1 after
  // a daily batch and 2 after a weekly one.
  EXPECT_EQ(start_lines(r.log),
            (std::vector<std::string>{"QRMMOD3C X 912 " + daily + " 0", "QRMMOD3D X 912 " + daily + " 0",
                                      "QRMMOD3 X 912 " + daily + " 0", "QRMMOD3B X 912 1"}));
  std::string paper = printed();
  size_t at = 0;
  for (const char* title :
       {"Vantor Analysis Report", " Volatility Report for 01/05/95", "Moving Average Crossover Report",
        "200 Day Moving Average Status Report", "Action List for 01/05/95",
        "Weighted Action List for 01/05/95", "Signal Review 01/05/95", "Signal Effectiveness Review ",
        " Fundamental Analysis Report for 01/05/95", "Ticker Breakout Analysis Report for 01/05/95"}) {
    // Each search starts where the last title was found, which proves the order. If the plain
    // Action List were absent, its title would match inside the weighted one, and the next search
    // would start past the word Weighted there.
    const size_t found = paper.find(title, at);
    ASSERT_NE(found, std::string::npos) << title;
    at = found;
  }
  // Each report sends the printer setup once, so the count equals the number of reports.
  EXPECT_EQ(count_of(paper, "\x1b@"), 10);
  // The status window as the rebuilder left it, the last report named.
  const Snapshot* handed = nullptr;
  const Snapshot* left = nullptr;
  // The two pointers refer to elements of this vector, so it has to stay alive and unchanged until
  // the last comparison.
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  for (const Snapshot& s : shots) {
    if (s.event == "chain QRMMOD3") handed = &s;
    if (s.event == "chain QRMMOD3B") left = &s;
  }
  ASSERT_TRUE(handed && left);
  // Row 4 names the report in progress and is the only one allowed to change while the batch
  // prints.
  for (int row = 0; row < 25; ++row) {
    if (row != 4) {
      EXPECT_EQ(left->rows[row], handed->rows[row]) << row;
    }
  }
  EXPECT_EQ(cells_of(left->rows[4]).substr(13, 33), "Ticker Trendline Breakout Report ");

  // A batch from the menu: reports 1 and 10, then the driver.
  clear_printer();
  const std::string two = "YNNNNNNNNNNYNNNNNNNNNNNNNNN";
  r = run({"T", "912", two, "0"});
  // Started from the menu, the batch goes straight from the report program to the driver, without
  // the computing programs.
  EXPECT_EQ(start_lines(r.log),
            (std::vector<std::string>{"QRMMOD3 T 912 " + two + " 0", "QRMMOD3B T 912 1"}));
  paper = printed();
  EXPECT_EQ(count_of(paper, "\x1b@"), 2);
  EXPECT_LT(paper.find("Vantor Analysis Report"), paper.find("Ticker Breakout Analysis Report for"));
  // Needed beside the comparison above: find returns the largest possible value for an absent
  // text, so that comparison would pass without any breakout report.
  EXPECT_NE(paper.find("Ticker Breakout Analysis Report for"), std::string::npos);

  // Weekly: nine reports, none of breakouts.
  clear_printer();
  // Positions 16 to 24 are the nine weekly reports. Position 11 is the daily breakout entry and
  // must be ignored in a weekly batch.
  const std::string weekly = request_with({11, 16, 17, 18, 19, 20, 21, 22, 23, 24});
  r = run({"X", "912", weekly, "1"}, "", "QRMMOD3C");
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3B X 912 2");
  paper = printed();
  at = 0;
  for (const char* title :
       {"Weekly Vantor Analysis Report", " Volatility Report for Week Ending ",
        "Moving Average Crossover Report", "200 Week Moving Average Status Report",
        "Weekly Action List for", "Weekly Weighted Action List for", "Weekly Signal Review ",
        "Weekly Signal Effectiveness Review ", " Fundamental Analysis Report for Week Ending "}) {
    const size_t found = paper.find(title, at);
    ASSERT_NE(found, std::string::npos) << title;
    at = found;
  }
  EXPECT_EQ(count_of(paper, "\x1b@"), 9);
  EXPECT_EQ(paper.find("Breakout"), std::string::npos);
}

// The index a report opens missing or damaged: the file error naming it,
// then the menu.
TEST_F(ReportListRuns, MissingOrDamagedIndexes) {
  // One computation serves all cases, so each case has to put its index back before the next one
  // runs.
  compute();
  const struct {
    const char* code;
    const char* index;
  } cases[] = {{"23", "DQRMRPT7.NDX"}, {"20", "DQRMRPTD.NDX"}, {"849", "DQRMRPTF.NDX"},
               {"25", "DQRMRPTG.NDX"}};
  for (const auto& c : cases) {
    for (bool damaged : {false, true}) {
      SCOPED_TRACE(std::string(c.code) + (damaged ? " damaged" : " missing"));
      const std::string path = report_file(c.index);
      const std::string kept = read_file(path);
      // A damaged index keeps only its first 100 bytes, so the file can still be found but is cut
      // short.
      if (damaged) write_file(path, kept.substr(0, 100));
      else fs::remove(path);
      const RunResult r = run({"T", c.code}, "ENTER");
      EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{std::string("QRMMOD3 T ") + c.code,
                                                              std::string("QRM T ") + c.code}));
      bool named = false;
      // The error may stand in any snapshot and on any row, so all of them are searched for the
      // index name.
      for (const Snapshot& s : parse_snapshots(r.log))
        for (const std::string& row : s.rows)
          named = named || (row.find(c.index) != std::string::npos);
      EXPECT_TRUE(named);
      // Restores the full contents whether the file was cut short or removed.
      write_file(path, kept);
    }
  }
}
