// The Access Index over generated working directories: row addresses and
// percentages, the complete-through day and its log lines, the notice box
// and remaining time, a confirmed stop, backward runs over gaps, read-back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/market_calendar.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_files.h"

namespace {

// Writes small price files and a ticker list into a temporary directory, runs the Access Index
// over them and checks the bytes of ACCESS.DAT, the screen log and the error log. The fixture
// resets clock, keys and global parameters; write_stocks then makes the data, run computes, and
// header and row_offset find the results in the file. The last test generates a larger directory
// and counts the up and down days again from each stock's history. The parameters and the loaded
// series are globals shared with the tested code, so the data date is set again before history is
// loaded.
constexpr DayNumber kThu5Jan1995 = 5484;

// One stock to generate. The tests fill it by position, so a new field belongs at the end.
struct Stock {
  std::string ticker;
  int last_move = 1;             // +1 up on the last day, -1 down
  // A first day of 0 makes the history start 500 days before the last day.
  DayNumber first = 0, last = kThu5Jan1995;
  DayNumber previous_last = 0;   // header offset 76; 0: the last day
  // The default range is empty: every day is above -1, so no day falls into the gap.
  DayNumber gap_from = 0, gap_to = -1;  // days without data
  char type = 'S', status = 'A';
};

class AccessIndex : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because it is built from dir.path; members are destroyed in reverse order,
  // so this one goes before the directory does.
  ScopedCwd cwd{dir.path};
  void SetUp() override { start(""); }
  void start(const std::string& keys) {
    reset_platform({{"ORV_SCREEN", dir.file("screen.log")},
                    {"ORV_CLOCK", "1995-01-06 18:00:00"},
                    {"ORV_KEYS", keys}});
    // These globals outlive a test, so each start puts them back.
    prm_params = SystemParams{};
    prm_params.data_date = kThu5Jan1995;
    dt_date_order = DateOrder{};
    dt_holiday_year = 0;
  }
  // Gives each stock a ticker list record and its own .DTA file, with the list open until the loop
  // ends. A test that calls this twice in one directory removes the earlier list and price file
  // first.
  void write_stocks(const std::vector<Stock>& stocks) {
    char text[KF_TEXT_SIZE] = "TICLIST";
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(kf_call(0, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0), 0);
    for (const Stock& s : stocks) {
      TickerListRecord r{};
      std::strcpy(r.ticker, s.ticker.c_str());
      // Type and status under test go only into the list record; the price file is made with the
      // same letters for every stock.
      r.type[0] = s.type;
      r.status[0] = s.status;
      std::strcpy(text, s.ticker.c_str());
      ASSERT_GT(ml_call(0, 0, 'S', text, r), 0);
      SampleTicker t{s.ticker, s.ticker + " Inc", 'S', 'D', 'A', 'N', s.first, s.last, "", ""};
      if (t.first_day == 0) t.first_day = static_cast<DayNumber>(s.last - 500);
      while (dt_market_weekday(t.first_day) > 4) ++t.first_day;
      std::vector<SampleDay> days;
      double close = 20;
      for (int d = t.first_day; d <= s.last; ++d) {
        // Weekends get no entry at all, while a weekday without trading or inside the gap gets one
        // with has_data false.
        if (dt_weekday(d) > 4) continue;
        SampleDay day;
        day.day = static_cast<DayNumber>(d);
        day.has_data = dt_market_weekday(day.day) < 5 && (d < s.gap_from || d > s.gap_to);
        // Before the last day the steps run from -0.5 to +0.5 and add up to 0 over Monday to
        // Friday, so the price stays near 20. The last day moves a whole point, which leaves no
        // doubt whether it is up or down.
        close += d == s.last ? s.last_move : ((d * 7) % 5 - 2) * 0.25;
        const uint32_t volume = 1000u + static_cast<uint32_t>(d % 97);
        day.prices = {close, close + 0.5, close - 0.5, close, volume};
        days.push_back(day);
      }
      FileImage image = sd_price_file_image(t, days);
      // Changes only the header value in the finished image. The days in the file still run
      // through the last one, yet the stock counts as behind.
      if (s.previous_last) blk_put_coded16(image, kStockDaysOffset + 4, s.previous_last);
      ASSERT_TRUE(sd_write_new_file(s.ticker + ".DTA", image));
    }
    kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  std::string file() { return read_file(dir.file("ACCESS.DAT")); }
  // Block 0 is the header; each later block of 512 bytes holds 20 rows of 25 bytes, one row per
  // weekday counted from day 0. Day 5484 is 783 weeks and 3 days on, so w is 783 * 5 + 3 = 3918:
  // block 196, slot 18, offset 196 * 512 + 18 * 25 = 100802.
  static long row_offset(DayNumber day) {
    const int w = dt_weekday_index(day) - dt_weekday_index(0);
    return (w / 20 + 1) * 512L + (w % 20) * 25;
  }
  // Reads the three coded day numbers at bytes 0, 2 and 4. The file must already hold the full
  // 512-byte header block.
  void header(DayNumber& first, DayNumber& last, DayNumber& complete) {
    const std::string f = file();
    std::vector<uint8_t> block(f.begin(), f.begin() + 512);
    first = blk_get_coded16(block, 0);
    last = blk_get_coded16(block, 2);
    complete = blk_get_coded16(block, 4);
  }
  // Tests vary the mode, the range and the intraday flag; the other five settings are the ones the
  // generated test uses too.
  int run(int mode, DayNumber first, DayNumber last, int intraday = 0) {
    return acc_compute_access_index(mode, kThu5Jan1995, first, last, intraday, 20, 10, 21, 10, 5);
  }
};

TEST(AccessPercent, IntegerRounding) {
  // Rounds to the nearest whole number with halves upward: 1 of 200 is 0.5 and gives 1. No stocks
  // gives 0 instead of a division by zero, and 7 of 5 is held to 100.
  const struct {
    int met, stocks, percent;
  } cases[] = {{13, 50, 26}, {1, 3, 33}, {2, 3, 67}, {1, 200, 1}, {0, 5, 0}, {5, 5, 100},
               {1, 0, 0},    {7, 5, 100}};
  for (const auto& c : cases) EXPECT_EQ(acc_percent(c.met, c.stocks), c.percent) << c.met;
}

TEST_F(AccessIndex, ShortRunWritesTheDayRow) {
  // FND has type 'M' and OLD has status 'I', so neither counts and the row covers three stocks,
  // two up and one down.
  write_stocks({{"AAA", 1}, {"BBB", 1}, {"CCC", -1}, {"FND", 1, 0, kThu5Jan1995, 0, 0, -1, 'M'},
                {"OLD", 1, 0, kThu5Jan1995, 0, 0, -1, 'S', 'I'}});
  ASSERT_EQ(run(0, kThu5Jan1995 - 100, kThu5Jan1995), 0);
  const std::string f = file();
  const long at = row_offset(kThu5Jan1995);
  EXPECT_EQ(at, 100802);
  ASSERT_GT(f.size(), static_cast<size_t>(at + 25));
  EXPECT_EQ(static_cast<uint8_t>(f[at]), 3);
  EXPECT_EQ(static_cast<uint8_t>(f[at + 1]), 0);
  // Two of three is 66.7, rounded to 67. The percentages start at byte 2 of the row, so this is
  // percent[17] and the next byte is percent[18].
  EXPECT_EQ(static_cast<uint8_t>(f[at + 19]), 67);  // up days
  EXPECT_EQ(static_cast<uint8_t>(f[at + 20]), 33);  // down days
  for (int k = 20; k <= 23; ++k) EXPECT_EQ(f[at + 1 + k], 0) << k;
  DayNumber first, last, complete;
  header(first, last, complete);
  EXPECT_EQ(last, kThu5Jan1995);
  EXPECT_EQ(complete, kThu5Jan1995);
  EXPECT_EQ(read_file(dir.file("screen.log")).find("lengthy process"), std::string::npos);

  prm_params.data_date = kThu5Jan1995;
  // One calendar day per slot, so the last slot is the day just computed.
  for (int k = 0; k < kSeriesDays; ++k)
    ind_series.market_date[k] = static_cast<DayNumber>(kThu5Jan1995 - (kSeriesDays - 1 - k));
  ASSERT_EQ(acc_load(), 0);
  EXPECT_EQ(acc_series.values[0][165], 3);
  EXPECT_EQ(acc_series.values[0][0], 0);
  // Series 0 is the stock count; series k comes from byte 1 + k of the row.
  for (int k = 1; k < kAccessSeries; ++k)
    EXPECT_EQ(acc_series.values[k][165], static_cast<uint8_t>(f[at + 1 + k])) << k;
}

TEST_F(AccessIndex, StaleStocksLowerCompleteThroughAndLogAfterTenDays) {
  // Intraday runs keep the lowered day; the log line comes at 11 days behind.
  DayNumber first, last, complete;
  for (int behind : {10, 11}) {
    // Both rounds use the same ticker in one directory, so the second needs the files of the first
    // gone. In the first round there is nothing to remove and the result is ignored.
    std::remove(dir.file("ACCESS.DAT").c_str());
    std::remove(dir.file("TICLIST.DAT").c_str());
    std::remove(dir.file("TICLIST.IDX").c_str());
    std::remove(dir.file("AAA.DTA").c_str());
    write_stocks({{"AAA", 1, 0, kThu5Jan1995, static_cast<DayNumber>(kThu5Jan1995 - behind)}});
    ASSERT_EQ(run(0, kThu5Jan1995 - 20, kThu5Jan1995, 1), 0);
    header(first, last, complete);
    EXPECT_EQ(complete, kThu5Jan1995 - behind);
    // The date is part of the text looked for, so a line about another day would not match.
    const bool logged = read_file(dir.file("COMM.ER")).find("AAA has not been updated since " +
                                                           std::string(dt_serial_to_text(
                                                               kThu5Jan1995 - behind))) !=
                        std::string::npos;
    EXPECT_EQ(logged, behind == 11);
  }
  // A run that is not intraday with every stock current completes through its last day.
  ASSERT_EQ(run(0, kThu5Jan1995 - 20, kThu5Jan1995), 0);
  header(first, last, complete);
  EXPECT_EQ(complete, kThu5Jan1995);
}

TEST_F(AccessIndex, LongRunShowsNoticeAndStopsInTheSecondWindow) {
  write_stocks({{"AAA", 1}, {"BBB", 1}, {"CCC", -1}});
  // The escape and the Y after it ask for the stop and confirm it.
  start("!x !x !x !ESC Y");
  ASSERT_EQ(run(1, kThu5Jan1995 - 600, kThu5Jan1995), ACC_STOPPED);
  const std::string log = read_file(dir.file("screen.log"));
  // The stop question of window 2 shows the remaining time of one more window.
  const auto shots = parse_snapshots(log);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(shots.empty());
  EXPECT_NE(shots.back().rows[17].find("Are you sure"), std::string::npos);
  EXPECT_EQ(shots.back().rows[21].substr(10, 8), "00:00:00");
  EXPECT_NE(log.find("Updating the Access Index can be a very lengthy process."),
            std::string::npos);
  EXPECT_NE(log.find("You may begin updating again at a later time"), std::string::npos);
  DayNumber first, last, complete;
  header(first, last, complete);
  // The newest window is written first, so a stopped run still leaves the last day in place.
  EXPECT_EQ(last, kThu5Jan1995);
  const std::string f = file();
  EXPECT_EQ(static_cast<uint8_t>(f[row_offset(kThu5Jan1995)]), 3);
  // The second window (before the first one's 146 days) is not written.
  DayNumber day = kThu5Jan1995;
  // Counts back 150 trading days, which is past the 146 of the first window. The step back also
  // runs after the last count, so day ends one calendar day earlier still.
  for (int n = 0; n < 150; --day)
    if (dt_market_weekday(day) < 5) ++n;
  EXPECT_EQ(static_cast<uint8_t>(f[row_offset(day)]), 0);
  // A stopped run must leave the global data date as it was.
  EXPECT_EQ(prm_params.data_date, kThu5Jan1995);
}

TEST_F(AccessIndex, BackwardRunOverAGapEnds) {
  // 200 trading days without data, then the stock again.
  write_stocks({{"GAP", 1, static_cast<DayNumber>(kThu5Jan1995 - 900), kThu5Jan1995, 0,
                 static_cast<DayNumber>(kThu5Jan1995 - 600),
                 static_cast<DayNumber>(kThu5Jan1995 - 320)}});
  ASSERT_EQ(run(1, kThu5Jan1995 - 800, kThu5Jan1995), 0);
  DayNumber first, last, complete;
  header(first, last, complete);
  // A first day on the far side of the gap shows that the run went through the empty stretch and
  // did not end in it.
  EXPECT_LE(first, kThu5Jan1995 - 600);
}

// Runs the same day twice with the stock first up, then down. ACCESS.DAT stays between the runs,
// so the second must write 0 over the stored 100 and not skip a condition that no stock meets.
TEST_F(AccessIndex, RecomputeClearsAConditionNobodyMeetsAnyMore) {
  write_stocks({{"AAA", 1}});
  ASSERT_EQ(run(0, kThu5Jan1995 - 10, kThu5Jan1995), 0);
  const long at = row_offset(kThu5Jan1995);
  EXPECT_EQ(static_cast<uint8_t>(file()[at + 19]), 100);
  std::remove(dir.file("AAA.DTA").c_str());
  std::remove(dir.file("TICLIST.DAT").c_str());
  std::remove(dir.file("TICLIST.IDX").c_str());
  write_stocks({{"AAA", -1}});
  ASSERT_EQ(run(0, kThu5Jan1995 - 10, kThu5Jan1995), 0);
  EXPECT_EQ(static_cast<uint8_t>(file()[at + 19]), 0);
  EXPECT_EQ(static_cast<uint8_t>(file()[at + 20]), 100);
}

TEST_F(AccessIndex, UnreadableHeaderIsRecreated) {
  // Two bytes are too short for the header block.
  write_file(dir.file("ACCESS.DAT"), "\xff\xff");
  DayNumber first, last, complete;
  AccessFile f;
  ASSERT_EQ(acc_open(100, first, last, complete, f), 0);
  // The new header takes the day passed in as its first day, and 0 as its last because nothing has
  // been computed.
  EXPECT_EQ(first, 100);
  EXPECT_EQ(last, 0);
  AccessRow row;
  // A day before day 0 has no row and is refused.
  EXPECT_EQ(acc_read_row(0, f, -1, row), -1);
  EXPECT_EQ(acc_read_row(0, f, 3000, row), 0);  // past the end: zeros
  EXPECT_EQ(row.stocks, 0);
  acc_close(f);
}

}  // namespace

#include "tools/sampledata/sample_data.h"

namespace {

// A generated working directory: the last day's row against a count made
// from each stock's own history.
TEST(AccessIndexGenerated, LastDayRowMatchesAHandCount) {
  TempDir dir;
  reset_platform({{"ORV_SCREEN", dir.file("screen.log")}, {"ORV_CLOCK", "1995-01-06 18:00:00"}});
  SampleOptions options;
  options.dir = dir.file("w");
  options.stocks = 30;
  options.funds = 2;
  options.days = 400;
  std::string error;
  ASSERT_EQ(sd_generate(options, error), 0) << error;
  // Entered before the parameters are read, so that they come from the generated directory.
  ScopedCwd cwd(options.dir);
  dt_holiday_year = 0;
  prm_read_params(0);
  const DayNumber day = prm_params.data_date;
  ASSERT_EQ(acc_compute_access_index(0, day, static_cast<DayNumber>(day - 30), day, 0, 20, 10, 21,
                                     10, 5),
            0);

  int counted = 0, up = 0, down = 0;
  char text[KF_TEXT_SIZE] = {};
  std::string path = ml_ticker_list_path();
  // The same buffer carries the path for the open and afterwards the key of each record.
  std::strcpy(text, path.c_str());
  ASSERT_EQ(kf_call(0, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0), 0);
  TickerListRecord r{};
  for (int found = ml_call(0, 0, 'F', text, r); found > 0; found = ml_call(0, 0, 'N', text, r)) {
    // The same choice the index makes: active stocks only.
    if (r.status[0] != 'A' || r.type[0] != 'S') continue;
    PriceFile file;
    std::strcpy(file.ticker, r.ticker);
    // Set again for each stock, so that no load depends on what the one before left in the global.
    prm_params.data_date = day;
    // A stock without data on the day itself is left out of the count, as its last close belongs
    // to another day.
    if (px_load_history(file, kSeriesDays, 0, 1) != 0 || ind_series.date[kSeriesDays - 1] != day)
      continue;
    ++counted;
    const float now = ind_series.close[kSeriesDays - 1], before = ind_series.close[kSeriesDays - 2];
    // An unchanged close adds to neither, so up and down together can be less than counted.
    up += now > before;
    down += now < before;
  }
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  // Makes sure that the comparison below rests on more than a handful of stocks.
  ASSERT_GT(counted, 10);

  AccessFile file;
  DayNumber first, last, complete;
  ASSERT_EQ(acc_open(day, first, last, complete, file), 0);
  AccessRow row;
  ASSERT_EQ(acc_read_row(1, file, day, row), 0);
  acc_close(file);
  EXPECT_EQ(row.stocks, counted);
  EXPECT_EQ(row.percent[17], acc_percent(up, counted));
  EXPECT_EQ(row.percent[18], acc_percent(down, counted));
  EXPECT_EQ(last, day);
}

}  // namespace
