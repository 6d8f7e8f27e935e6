// The viewer's pages on the screen page and its key loop: values at their
// cells, "****" and empty boxes for what is not available, the prompts,
// paging by 18 lines and the notices shown once.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/day_numbers.h"
#include "programs/marketlog/tests/log_fixture.h"
#include "programs/marketlog/viewer.h"

using namespace mlog_test;

namespace {

struct Viewer : LogDir {
  void SetUp() override { generate(); }
  // Most tests end with ESC, so the expected result is 1 by default. The snapshots come back in
  // key order, with shot i showing the screen just before key i is taken.
  std::vector<Snapshot> view(const MarketLogHeader& h, const std::vector<MarketLogSectorLine>& lines,
                             const std::string& keys, int16_t expect = 1) {
    start({{"ORV_KEYS", keys}});
    int16_t regenerate = -1;
    EXPECT_EQ(mlog_viewer(regenerate, h, lines), expect);
    return parse_snapshots(read_file(w + "/screen.log"));
  }
  // Snapshots are counted, not occurrences. A notice closed by the next key is in one snapshot, so
  // a count of 1 means that it was shown once.
  int count_in(const std::vector<Snapshot>& shots, const std::string& text) {
    return static_cast<int>(std::count_if(shots.begin(), shots.end(), [&](const Snapshot& s) {
      return std::any_of(s.rows.begin(), s.rows.end(),
                         [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }));
  }
};

}  // namespace

TEST_F(Viewer, GeneralPageValuesAtTheirCells) {
  start();
  // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
  // Cases that check the full header as it stands pass an empty one.
  struct Case {
    const char* what;
    void (*change)(MarketLogHeader&);
    int row, column;
    std::string text;
  };
  // Padding belongs to the expected text: the number of cells read is its length, so a value that
  // is set right in its field is checked together with its leading spaces, and cells that must be
  // blank are given as spaces.
  const Case cases[] = {
      {"date", [](MarketLogHeader&) {}, 1, 8, "01/04/95"},
      {"weekday", [](MarketLogHeader&) {}, 1, 32, "WEDNESDAY"},
      {"DJIA", [](MarketLogHeader&) {}, 1, 53, "   3852.36"},
      {"rating", [](MarketLogHeader&) {}, 2, 8, "69-31"},
      {"signal", [](MarketLogHeader&) {}, 2, 20, "93-2"},
      {"age", [](MarketLogHeader&) {}, 2, 33, "4"},
      {"DJIA change", [](MarketLogHeader&) {}, 2, 53, "    +12.50"},
      {"S&P change", [](MarketLogHeader&) {}, 2, 68, "     -1.25"},
      {"WAL", [](MarketLogHeader&) {}, 3, 8, "60-40"},
      {"group score", [](MarketLogHeader&) {}, 3, 40, "50+ 50-"},
      {"group delta", [](MarketLogHeader&) {}, 3, 61, "30+ 70-"},
      {"WAL -1", [](MarketLogHeader& h) { h.wal_up = -1; }, 3, 8, "****"},
      {"US down -1", [](MarketLogHeader& h) { h.us_down = -1; }, 3, 20, "****"},
      {"percent over 100", [](MarketLogHeader& h) { h.score_up = 101; }, 3, 40, "****"},
      {"market word 0 = 3", [](MarketLogHeader&) {}, 7, 13, "( )  ( )  ( )  (+)  ( )"},
      {"access word 0 = 0", [](MarketLogHeader&) {}, 7, 53, "(X)  ( )  ( )  ( )  ( )"},
      {"market -1", [](MarketLogHeader& h) { h.market_codes[0] = -1; }, 7, 13, "( )  ( )  ( )  ( )  ( )"},
      {"market code 6", [](MarketLogHeader& h) { h.market_codes[0] = 6; }, 7, 13, "( )  ( )  ( )  ( )  ( )"},
      {"access -1", [](MarketLogHeader& h) { h.access_codes[0] = -1; }, 7, 53, "( )  ( )  ( )  ( )  ( )"},
      {"no access stocks", [](MarketLogHeader& h) { h.access_count = 0; }, 7, 53, "( )  ( )  ( )  ( )  ( )"},
      {"access count", [](MarketLogHeader&) {}, 5, 71, "120 "},
      {"access count 0", [](MarketLogHeader& h) { h.access_count = 0; }, 5, 71, "****"},
      {"old file's -1 count", [](MarketLogHeader& h) { h.access_count = -1; }, 5, 71, "****"},
      {"no signal", [](MarketLogHeader& h) { h.signal_age = -1; }, 2, 20, "        "},
      {"no signal age", [](MarketLogHeader& h) { h.signal_age = -1; }, 2, 33, " "},
      {"no data day", [](MarketLogHeader& h) { h.data_day = -1; }, 1, 8, std::string(8, ' ')},
      {"no weekday", [](MarketLogHeader& h) { h.data_day = -1; }, 1, 32, std::string(9, ' ')},
      {"Saturday", [](MarketLogHeader& h) { h.data_day = dt_serial_of_date(7, 1, 1995); }, 1, 32,
       std::string(9, ' ')},
      {"row 4 junction", [](MarketLogHeader&) {}, 4, 38, "\xc2"},
      {"row 23 junction", [](MarketLogHeader&) {}, 23, 38, "\xcf"},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh header, and the draw clears the page, so neither a value nor a
    // mark from the case before can carry over.
    MarketLogHeader h = full_header();
    c.change(h);
    mlog_draw_general_page(h);
    EXPECT_EQ(screen_text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.what;
  }
}

TEST_F(Viewer, ThirtySixLinesPageByEighteen) {
  // Two pages of 18 lines are walked past both the middle and the end: the third PGDN has no page
  // to go to, and the two PGUPs lead back to the general page.
  const auto shots = view(full_header(), lines_with_texts(36), "PGDN PGDN PGDN PGUP PGUP ESC");
  ASSERT_EQ(shots.size(), 6u);
  auto row = [&](int shot, int r) { return cp437_row(shots[shot].rows[r]); };
  EXPECT_NE(row(0, 24).find("Press PgDn to view, P to print, B to print blank, G to generate report."),
            std::string::npos);
  EXPECT_NE(row(1, 1).find("Sector Rotation - Page 1"), std::string::npos);
  EXPECT_NE(row(1, 24).find("Press PgUp or PgDn to view, P to print, B to print blank, or G to generate."),
            std::string::npos);
  EXPECT_EQ(row(1, 3).substr(3, 3), "G0 ");
  EXPECT_EQ(row(1, 3).substr(11, 27), "(+)(X)( )(-)( )( )(+)( )( )");
  EXPECT_EQ(row(1, 3).substr(40, 4), "  46");
  EXPECT_EQ(row(1, 3).substr(46, 5), " (12)");
  EXPECT_EQ(row(1, 3).substr(53, 23), " 50   50   50   50   50");
  EXPECT_NE(row(2, 1).find("Sector Rotation - Page 2"), std::string::npos);
  // Page 2 starts with the line at index 18, in the same row 3 where page 1 shows G0.
  EXPECT_EQ(row(2, 3).substr(3, 3), "G18");
  // A full page ends at row 20, so the totals take row 21, still inside the frame.
  EXPECT_EQ(row(2, 21).substr(4, 6), "totals");
  // The text must be the first thing in the row that is not a space, so leftovers of the longer
  // prompt for the page before would fail here.
  EXPECT_EQ(row(2, 24).find("Press PgUp to view"), row(2, 24).find_first_not_of(' '));
  EXPECT_EQ(row(3, 1), row(2, 1)) << "PgDn on the last page changes nothing";
  EXPECT_NE(row(4, 1).find("Sector Rotation - Page 1"), std::string::npos);
  // From page 1 PGUP goes to the general page, which is page 0, and it is drawn from the header
  // again with its values.
  EXPECT_NE(row(5, 1).find("Date"), std::string::npos);
  EXPECT_EQ(row(5, 3).substr(8, 5), "60-40");
}

TEST_F(Viewer, TotalsCountsAndOnePage) {
  MarketLogHeader h = full_header();
  h.macd_low_count = 7, h.macd_high_count = 10;
  // Eighteen lines fill exactly one page, so the title has no page number. The second PGDN finds
  // no further page.
  const auto shots = view(h, lines_with_texts(18), "PGDN PGDN ESC");
  const std::string log = read_file(w + "/screen.log");
  ASSERT_EQ(shots.size(), 3u);
  const std::string title = cp437_row(shots[1].rows[1]);
  EXPECT_NE(title.find("Sector Rotation"), std::string::npos);
  EXPECT_EQ(title.find("Page"), std::string::npos);
  const std::string totals = cp437_row(shots[1].rows[21]);
  EXPECT_EQ(totals.substr(4, 6), "totals");
  // The two counts have three columns each, from 19 and from 25, and are set right in them.
  EXPECT_EQ(totals.substr(19, 3), "  7");
  EXPECT_EQ(totals.substr(25, 3), " 10");
  EXPECT_NE(log.find("=== beep"), std::string::npos) << "PgDn from the only page beeps";
  // All the rows are compared, prompt included, so the beep must be the one effect of the key.
  EXPECT_EQ(shots[2].rows, shots[1].rows);
}

TEST_F(Viewer, NoticesShowOnce) {
  // No lines: PgDn beeps and shows help 48 the first time only.
  auto shots = view(full_header(), {}, "PGDN x PGDN PGUP ESC");
  // The x closes the help that the first PGDN brings up. The second PGDN just beeps; a second help
  // would raise the count to 2.
  EXPECT_EQ(count_in(shots, "No Sector Rotation"), 1);
  EXPECT_NE(cp437_row(shots[0].rows[24]).find("Press P key to print report, B to print blank, G key"),
            std::string::npos);
  // Each view() starts the fixture again, so the one before has to be taken down first.
  TearDown();

  // Lines without report texts: the notice at column 43 of each, help 49 once.
  std::vector<MarketLogSectorLine> lines = lines_with_texts(20);
  lines[0] = sector_line("BARE");
  lines[2].ts.clear(), lines[2].dts.clear();
  for (std::string& t : lines[2].texts) t.clear();
  // A bare line on page 2 as well shows that the help does not return with a new page. The second
  // x in the keys would close it if it did, and the count would then be 2.
  lines[19] = sector_line("LAST");
  shots = view(full_header(), lines, "PGDN x PGDN x PGUP PGDN ESC");
  EXPECT_EQ(count_in(shots, "No Sector Report Data"), 1);
  int bare_rows = 0;
  for (const Snapshot& s : shots) {
    // Help screens that cover the title and the other pages are passed over; just page 1 has its
    // bare lines in these rows.
    if (s.rows[1].find("Page 1") == std::string::npos) continue;
    for (int r : {3, 5}) {
      EXPECT_EQ(cp437_row(s.rows[r]).substr(43, 31), "NO SECTOR REPORT DATA AVAILABLE") << r;
      ++bare_rows;
    }
    EXPECT_EQ(cp437_row(s.rows[4]).substr(40, 4), "  46");
  }
  // Without this the test would pass if no snapshot had matched the title.
  EXPECT_GT(bare_rows, 0);
  TearDown();

  // Missing report percentages and Access data: helps 46 and 47.
  MarketLogHeader h = full_header();
  // One missing percentage is enough for help 46, and an access count of 0 brings help 47. Each
  // takes one of the two x keys, and ESC then ends the viewer.
  h.delta_up = -1;
  h.access_count = 0;
  shots = view(h, {}, "x x ESC");
  EXPECT_EQ(count_in(shots, "Report Data Missing"), 1);
  EXPECT_EQ(count_in(shots, "Access Index Missing"), 1);
}

TEST_F(Viewer, KeysThatEndIt) {
  struct Case { const char* keys; int16_t result; int16_t regenerate; };
  // In the last case q is ignored and PGUP beeps on the general page, so the ESC after them is
  // what ends the loop.
  for (const Case& c : {Case{"ESC", 1, 0}, Case{"G", 0, 1}, Case{"g", 0, 1}, Case{"q PGUP ESC", 1, 0}}) {
    start({{"ORV_KEYS", c.keys}});
    // The start value is neither 0 nor 1, so the check proves that the viewer sets the flag
    // itself, also when the answer is 0.
    int16_t regenerate = -1;
    EXPECT_EQ(mlog_viewer(regenerate, full_header(), {}), c.result) << c.keys;
    EXPECT_EQ(regenerate, c.regenerate) << c.keys;
    TearDown();
  }
}
