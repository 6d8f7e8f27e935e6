// The Signal Review and Signal Effectiveness Review over fixture sets: the
// backward walk over pages and paper, the signal date's order, the
// statistics page on the screen and on paper, and its keys.
#include <algorithm>
#include <cstdio>

#include "programs/stockreports/tests/stockreports_test_env.h"

namespace {

using SignalPages = StockReportsEnv;

// Signals and summary counts are built here as records, written with write_set and run through the
// program, and what it shows and prints is compared with answers worked out apart from it. For the
// signal list, signals() feeds both signal_records(), which makes the table, and walked_back(),
// which turns the same data into the expected tickers. For the statistics, control() supplies the
// counts and effectiveness_page() the expected paper. A set has to be written before run or
// print_report can read it.
struct Signal {
  std::string ticker, date;
  double rating;
};

// 50 records: 30 passing "GE 98", 10 failing, 10 without a signal date
// (rated to pass, so that only the walk's end keeps them out).
std::vector<Signal> signals() {
  const char* dates[] = {"19941228", "19941230", "19950103", "19950104", "19950105"};
  std::vector<Signal> out;
  for (int i = 0; i < 50; ++i) {
    char ticker[16];
    // 37 shares no factor with 50, so the tickers are G00 to G49 once each but out of order: i = 1
    // gives G37, i = 2 gives G24. Table order therefore cannot pass for the walk's order.
    std::snprintf(ticker, sizeof ticker, "G%02d", (i * 37) % 50);
    Signal s{ticker, dates[i % 5], 98.0 + (i % 7) * 0.3};
    // This hits each record dated 19950103, so the walk has to cross a whole date of failures and
    // still go on to 19941230. Of the 40 dated records it takes 8 and the next line takes 2 (i = 9
    // and 29), which leaves the 30.
    if (i % 5 == 2) s.rating = 50.0 + i;  // fails
    if (i % 20 == 9) s.rating = 96.0;  // fails
    if (i >= 40) s.date = "";
    out.push_back(s);
  }
  return out;
}

std::vector<StockFieldTexts> signal_records(const std::vector<Signal>& list) {
  std::vector<StockFieldTexts> records;
  for (const Signal& s : list) {
    char vr[16];
    std::snprintf(vr, sizeof vr, "%6.2f", s.rating);
    records.push_back({{"TICKER", s.ticker}, {"S_DATE", s.date}, {"S_VR", vr}, {"S_SIG", "UP"},
                       {"S_PRICE", "12.50"}, {"PRICE", "13.00"}, {"S_GAIN", "4"}});
  }
  return records;
}

// The test's own walk: the index order backward, from the latest date and
// the higher rating, to the first record without a date.
std::vector<std::string> walked_back(std::vector<Signal> list) {
  // The key compares as plain text because its parts have fixed widths: 8 characters of date, 6 of
  // rating, then the ticker. An empty date becomes 8 blanks, which sort before any digit, so
  // undated records gather at the front and a backward walk meets them last. Equal dates and
  // ratings fall back on the ticker: i = 0 and i = 35 share both, so G45 comes before G00 when
  // read backward.
  auto key = [](const Signal& s) {
    char vr[16];
    std::snprintf(vr, sizeof vr, "%6.2f", s.rating);
    return (s.date + std::string(8, ' ')).substr(0, 8) + vr + s.ticker;
  };
  std::sort(list.begin(), list.end(), [&](const Signal& a, const Signal& b) { return key(a) < key(b); });
  std::vector<std::string> out;
  // A missing date ends the loop, while a low rating only skips its record. The limit 97.5 is
  // where a rating starts to round to 98; the dated fixtures stop at 96.0 and resume at 98.0, so
  // none falls between.
  for (auto it = list.rbegin(); it != list.rend() && !it->date.empty(); ++it)
    if (it->rating >= 97.5) out.push_back(it->ticker);
  return out;
}

std::vector<std::string> screen_tickers(const Snapshot& s) {
  std::vector<std::string> out;
  // Rows 6 to 22 are the 17 list rows of a page. A row counts as a ticker line when column 2 holds
  // the G that starts each fixture ticker, so blank rows and messages drop out.
  for (int row = 6; row <= 22; ++row) {
    const std::string cells = cells_of(s.rows[row]);
    if (cells.size() > 4 && cells[2] == 'G') out.push_back(cells.substr(2, 3));
  }
  return out;
}

}  // namespace

TEST_F(SignalPages, ReviewWalksBackOnceOverPagesAndPaper) {
  const std::vector<Signal> list = signals();
  write_set(0, signal_records(list));
  const std::vector<std::string> expected = walked_back(list);
  ASSERT_EQ(expected.size(), 30u);

  // There is one snapshot for each of the four keys, taken before the key acts: first page, second
  // page, second page again after the PgDn that only beeps, and the first page once more.
  const RunResult r = run({"T", "23"}, "PGDN PGDN PGUP ESC");
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 4u);
  std::vector<std::string> shown = screen_tickers(shots[0]);
  EXPECT_EQ(shown.size(), 17u);
  EXPECT_NE(shots[0].rows[24].find("Press PgDn to view"), std::string::npos);
  const std::vector<std::string> second = screen_tickers(shots[1]);
  EXPECT_EQ(second.size(), 13u);
  EXPECT_NE(shots[1].rows[24].find("Press PgUp to view,"), std::string::npos);
  // Both pages are joined before comparing, so a record lost or repeated at the page break (17 +
  // 13 = 30) shows up as well as a wrong order.
  shown.insert(shown.end(), second.begin(), second.end());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(shots[2].rows, shots[1].rows);
  EXPECT_EQ(beeps(r), 1);
  EXPECT_EQ(shots[3].rows, shots[0].rows);
  EXPECT_NE(shots[0].rows[1].find(" Signal Review for 01/05/95 "), std::string::npos);
  EXPECT_NE(shots[0].rows[2].find("VR GE 98   Days since Phase Change/Vantor Rating  10/10"),
            std::string::npos);
  EXPECT_EQ(cells_of(shots[0].rows[4]).substr(2, 21), "ticker  signal er   d");
  // The top line is i = 34, ticker G08: the latest date with the highest rating, 98.0 + 6 x 0.3.
  const std::string line = cells_of(shots[0].rows[6]);
  EXPECT_EQ(line.substr(10, 2), "UP");
  EXPECT_EQ(line.substr(16, 3), "100");  // 99.80
  EXPECT_EQ(line.substr(21, 8), "01/05/95");
  EXPECT_EQ(line.substr(75, 4), "4   ");

  // print_report counts reports from 0, so 6 is the list that code 23 puts on the screen. Paper
  // has no page break at 17 lines: 7 heading lines and all 30 tickers share one page.
  const auto pages = pages_of(print_report(6));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 7u + 30);
  // The 22 characters leave 57 blanks on a 79 column line; the odd one goes to the left, 29
  // against 28.
  EXPECT_EQ(pages[0][2], std::string(29, ' ') + "Signal Review 01/05/95" + std::string(28, ' '));
  EXPECT_EQ(pages[0][5].substr(0, 25), "  Ticker  Signal  VR   Da");
  EXPECT_EQ(pages[0][6], std::string(79, ' '));
  std::vector<std::string> printed_list;
  for (size_t l = 7; l < pages[0].size(); ++l) printed_list.push_back(pages[0][l].substr(2, 3));
  EXPECT_EQ(printed_list, expected);
  EXPECT_EQ(pages[0][7].substr(17, 3), "100");
  EXPECT_EQ(pages[0][7].substr(21, 8), "01/05/95");
}

TEST_F(SignalPages, ReviewDatesAndTheEmptyList) {
  // The user's date order, day first with points.
  std::string params = read_file(dir + "/ORVPARMS.IDX");
  // Four characters replace four, so whatever follows in the file keeps its offset.
  params.replace(185, 4, "DMY.");
  write_file(dir + "/ORVPARMS.IDX", params);
  // As text 19951399 is greater than 19950105, so the backward walk reaches BAD first although its
  // rating is the lower one.
  write_set(0, {{{"TICKER", "AAA"}, {"S_DATE", "19950105"}, {"S_VR", " 99.00"}},
                {{"TICKER", "BAD"}, {"S_DATE", "19951399"}, {"S_VR", " 98.00"}}});
  RunResult r = run({"T", "23"}, "ESC");
  std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 1u);
  // A text that is no date shows as stored; it sorts as the latest.
  EXPECT_EQ(cells_of(shots[0].rows[6]).substr(2, 27), "BAD" + std::string(11, ' ') + " 98  19951399");
  EXPECT_EQ(cells_of(shots[0].rows[7]).substr(2, 27), "AAA" + std::string(11, ' ') + " 99  05.01.95");

  // No record with a signal date: the text on the screen and on paper.
  write_set(0, {{{"TICKER", "AAA"}, {"S_VR", " 99.00"}}, {{"TICKER", "BBB"}}});
  r = run({"T", "23"}, "PGDN ESC");
  shots = waits(r);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(cells_of(shots[0].rows[11]).substr(26, 27), "(No ticker meets criteria.)");
  EXPECT_NE(shots[0].rows[24].find("Press P key to print report"), std::string::npos);
  EXPECT_EQ(beeps(r), 1);
  const auto pages = pages_of(print_report(6));
  ASSERT_EQ(pages.size(), 1u);
  // The 7 heading lines are followed by two blank lines and the message, the list's only text.
  ASSERT_EQ(pages[0].size(), 10u);
  EXPECT_EQ(pages[0][7], std::string(79, ' '));
  EXPECT_EQ(pages[0][8], std::string(79, ' '));
  EXPECT_EQ(pages[0][9], std::string(26, ' ') + "(No ticker meets criteria.)" + std::string(26, ' '));
}

namespace {

StockFieldTexts control(std::initializer_list<std::pair<const std::string, std::string>> counts) {
  // The counts given replace those of a complete summary record, so a test names only the fields
  // it cares about.
  StockFieldTexts summary = stock_summary(kDataDate);
  for (const auto& [field, text] : counts) summary[field] = text;
  return summary;
}

// A statistics block on paper as the screen columns give it.
void block(Paper& p, const char* title, int up, int down, int up_gain, int down_gain, int up_loss,
           int down_loss, const char* effects[3], const char* ratio) {
  // The widths make the numbers end at columns 40, 53 and 66, where the three-character
  // percentages below end too. The third number is the sum of the other two, and end() closes the
  // line that a put() before the call has begun.
  auto counts = [&](int a, int b) {
    char text[3][16];
    std::snprintf(text[0], 16, "%6d", a);
    std::snprintf(text[1], 16, "%6d", b);
    std::snprintf(text[2], 16, "%7d", a + b);
    p.put(35, text[0]).put(48, text[1]).put(60, text[2]).end();
  };
  p.put(8, title);
  counts(up, down);
  p.put(18, "with Increase");
  counts(up_gain, down_gain);
  p.put(18, "with Decrease");
  counts(up_loss, down_loss);
  p.put(18, "% Effectiveness").put(38, effects[0]).put(51, effects[1]).put(64, effects[2]).end();
  p.put(18, "Up/Down Ratio").put(58, ratio).end();
}

std::string effectiveness_page() {
  Paper p;
  p.blank().centred("ORV Lodestock").centred("Signal Effectiveness Review ").centred("01/05/95").blank();
  p.centred("VR GE 98   Days since Phase Change/Vantor Rating  10/10").blank();
  p.put(5, "Stocks in Data Base").put(26, "     0").put(50, "Percent with Signals").put(72, "  0").end();
  p.blank().put(39, "Up").put(50, "Down").put(63, "Total").end();
  // Effectiveness counts ups that gained and downs that lost: 2 of 3 is 67, 1 of 1 is 100, and
  // together 3 of 4 is 75. The ratio is the share of each direction, 3 and 1 of 4.
  const char* confirmed[3] = {" 67", "100", " 75"};
  const char* none[3] = {"  0", "  0", "  0"};
  block(p, "Confirmed Signals", 3, 1, 2, 0, 1, 1, confirmed, " 75 -  25");
  p.blank();
  block(p, "Unconfirmed Signals", 0, 0, 0, 0, 0, 0, none, "  0 -   0");
  p.blank();
  block(p, "Combined Signals", 3, 1, 2, 0, 1, 1, confirmed, " 75 -  25");
  return p.bytes + "\f";
}

}  // namespace

TEST_F(SignalPages, EffectivenessPageOnScreenAndPaper) {
  // DB_SIZE is 0 beside 4 signals, so the share of stocks with signals has a zero divisor and must
  // still print as 0. The unconfirmed counts are left out and show as zeros.
  write_set(0, {{{"TICKER", "AAA"}}},
            control({{"DB_SIZE", "0"}, {"TOT_SIG", "4"}, {"C_UP", "3"}, {"C_UPGAIN", "2"},
                     {"C_UPLOSS", "1"}, {"C_DN", "1"}, {"C_DNLOSS", "1"}}));
  recorders({"QRMMOD3C"});
  // The statistics fill a single page, so HOME and PGDN each beep and change nothing; g then hands
  // over to QRMMOD3C, which is only recorded here.
  const RunResult r = run({"T", "24"}, "HOME PGDN g");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3 T 24", "QRMMOD3C T 24"}));
  const std::vector<Snapshot> shots = waits(r);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(beeps(r), 2);
  EXPECT_EQ(shots[1].rows, shots[0].rows);
  EXPECT_EQ(shots[2].rows, shots[0].rows);
  const Snapshot& s = shots[0];
  EXPECT_NE(s.rows[1].find(" Signal Effectiveness Review for 01/05/95 "), std::string::npos);
  EXPECT_NE(s.rows[24].find("Press P key to print report, G key to generate report"), std::string::npos);
  auto at = [&](int row, int column, size_t n) { return cells_of(s.rows[row]).substr(column, n); };
  EXPECT_EQ(at(3, 72, 3), "  0");
  EXPECT_EQ(at(9, 38, 3), " 67");
  EXPECT_EQ(at(9, 51, 3), "100");
  EXPECT_EQ(at(9, 64, 3), " 75");
  EXPECT_EQ(at(10, 58, 10), " 75 -  25 ");  // ends at column 66
  for (int column : {38, 51, 64}) EXPECT_EQ(at(15, column, 3), "  0");
  for (int row = 0; row < 5; ++row) {
    if (row == 0) continue;  // the block titles differ
    // With no unconfirmed signals the combined block (rows 18 to 22) equals the confirmed one
    // (rows 6 to 10) apart from its title.
    EXPECT_EQ(s.rows[18 + row], s.rows[6 + row]) << row;
  }

  // The printed page holds the screen's rows at their columns.
  EXPECT_EQ(print_report(7), "\x1b@" + effectiveness_page());
  clear_printer();
  set_printer("HPL", true);
  // The last literal is split because E is a hex digit: written in one piece, the escape \x1b
  // would take it in.
  EXPECT_EQ(print_report(7), "\x1b&l60fl2E\x1b@" + std::string(kLaserSetup) + effectiveness_page() +
                                 "\x1b" "E");
}

// Counts below zero, or at the fields' limit, give finite percentages.
TEST_F(SignalPages, EffectivenessOfOddCounts) {
  struct Case {
    StockFieldTexts counts;
    const char* up_effect;
    const char* down_effect;
    const char* total_effect;
  } cases[] = {
      {control({{"C_UP", "-5"}, {"C_UPGAIN", "3"}, {"C_DN", "-1"}, {"C_DNLOSS", "-1"}}), "  0", "  0", "  0"},
      {control({{"C_UP", "99999"}, {"C_UPGAIN", "99999"}, {"C_DN", "1"}, {"C_DNLOSS", "99999"}}),
       "100", "9999900", "200"},
  };
  // A divisor of zero or less gives 0, even for -1 of -1. In the second case 99999 of 1 is 9999900
  // percent, and the total is 199998 of 100000, which rounds to 200.
  for (const Case& c : cases) {
    write_set(0, {{{"TICKER", "AAA"}}}, c.counts);
    const std::vector<Snapshot> shots = waits(run({"T", "24"}, "ESC"));
    ASSERT_EQ(shots.size(), 1u);
    const std::string row = cells_of(shots[0].rows[9]);
    EXPECT_EQ(row.substr(38, 3), c.up_effect);
    // The length comes from the expected text because 9999900 runs past its three columns, from 51
    // to 57, and still has to leave the total at 64 whole.
    EXPECT_EQ(row.substr(51, std::string(c.down_effect).size()), c.down_effect);
    EXPECT_EQ(row.substr(64, 3), c.total_effect);
  }
}
