// Price-history files: opening by ticker, day reads, write-back and loads.
#include <fcntl.h>

#include <cstdio>
#include <filesystem>

#include "market/block_growth.h"
#include "market/history_series.h"
#include "platform/files.h"
#include "market/tests/market_fixture.h"

namespace {

// Fills in only the ticker, cut to the field if it is too long; opening the handle supplies the
// rest.
PriceFile handle_for(const char* ticker) {
  PriceFile f;
  std::snprintf(f.ticker, sizeof f.ticker, "%s", ticker);
  return f;
}

// Prices that tell days apart: close = 10 + k / 100 for the k-th day back.
std::map<DayNumber, PriceDay> daily(const std::vector<DayNumber>& days) {
  std::map<DayNumber, PriceDay> m;
  for (size_t k = 0; k < days.size(); ++k) {
    double c = 10 + k / 100.0;
    m[days[k]] = prices(c - 0.25, c + 0.5, c - 0.5, c, static_cast<uint32_t>(1000 + k));
  }
  return m;
}

}  // namespace

using PriceFileTest = MarketTest;

TEST_F(PriceFileTest, DayRecordsByWeekdayOffset) {
  std::string file = price_file("INTC", 'S', 'D', 5481, 5520, {});
  const uint8_t rec[16] = {0x0A, 0x00, 0x19, 0x0A, 0x00, 0x32, 0x0A, 0x00,
                           0x00, 0x0A, 0x00, 0x26, 0x48, 0xE8, 0x01, 0x00};
  // 5484 is the third weekday after Monday 5481, so its 16-byte record starts at 2 * 512 + 3 * 16
  // = 1072.
  file.replace(1072, 16, reinterpret_cast<const char*>(rec), 16);
  file[1536 + 9] = 0x07;  // the close of weekday 32, block 4 offset 0
  write_file("INTC.DTA", file);
  PriceFile f = handle_for("INTC");
  ASSERT_EQ(px_open(f, 0), 0);
  PriceDay d;
  EXPECT_EQ(px_read_day(1, &f, 5484, d), 0);
  EXPECT_DOUBLE_EQ(d.close, 10.38);
  EXPECT_EQ(d.volume, 125000u);
  DayNumber day32 = weekdays_back(5481 + 60, 100).back();
  // Counts to the weekday with index 32. As 32 records fill a block, it is the first record of the
  // second block of days, at byte 1536.
  for (int d = 5481, w = 0; w <= 32; ++d)
    if (dt_weekday(d) <= 4 && w++ == 32) day32 = static_cast<DayNumber>(d);
  EXPECT_EQ(px_read_day(0, &f, day32, d), 0);
  EXPECT_DOUBLE_EQ(d.close, 7);
  EXPECT_EQ(px_read_day(0, &f, 5000, d), 0);  // before the first day: nothing
  EXPECT_EQ(d.close, 0);
  // Closing with flag 0 leaves the file as it was, byte for byte.
  EXPECT_EQ(px_close(f, 5484, 0), 0);
  EXPECT_EQ(read_file("INTC.DTA"), file);
}

TEST_F(PriceFileTest, TickersThatCouldLeaveTheDirectoryOpenNothing) {
  std::filesystem::create_directories("SUB/A");
  std::strcpy(prm_params.directories[DIR_TICKER], "SUB\\");
  // These files lie where some of the names below would lead if joined to the directory: "../X"
  // from SUB reaches X.DTA. A result of -1 thus shows that the name was refused, not that the file
  // was missing.
  for (const char* name : {"X.DTA", "SUB/A/B.DTA", "SUB/_.DTA"}) write_file(name, price_file("X", 'S', 'D', 10, 20, {}));
  for (const char* bad : {"../X", "A/B", "A\\B", "C:X", "*", "A?", "\x01" "A", "", "ABCDEFGHI"}) {
    PriceFile f = handle_for(bad);
    // With 1 as second argument a failed open shows no box, hence no waits after the loop; with 0
    // it shows one and waits for a key.
    EXPECT_EQ(px_open(f, 1), -1) << bad;
    EXPECT_EQ(f.fd, -1);
  }
  EXPECT_EQ(g_capture.waits, 0);
  PriceFile f = handle_for("../X");
  EXPECT_EQ(px_open(f, 0), -1);
  EXPECT_EQ(g_capture.waits, 1);
  EXPECT_NE(row(8).find("FILE OPEN ERROR - ../X"), std::string::npos);
}

TEST_F(PriceFileTest, NamesAreMatchedAndDevicesGetXX) {
  // The lower-case file name must be found for an upper-case ticker.
  write_file("ibm.dta", price_file("IBM", 'S', 'D', 10, 20, {}));
  PriceFile ibm = handle_for("IBM");
  ASSERT_EQ(px_open(ibm, 0), 0);
  EXPECT_EQ(ibm.kind, PX_STOCK);
  px_close(ibm, 0, 0);

  PriceFile con = handle_for("CON");
  EXPECT_EQ(px_open(con, 0), -1);
  EXPECT_EQ(g_capture.waits, 1);
  EXPECT_NE(row(8).find("FILE OPEN ERROR - CON"), std::string::npos);
  EXPECT_NE(row(10).find("File or path name not found."), std::string::npos);
  // CON is a DOS device name, so XX is added before the extension. The first try failed because no
  // such file existed yet.
  write_file("conXX.DTA", price_file("con", 'S', 'D', 10, 20, {}));
  PriceFile lower = handle_for("con");
  EXPECT_EQ(px_open(lower, 0), 0);
  px_close(lower, 0, 0);

  // No stock file: the group file of the symbol cut to 6.
  std::string group(5 * 512, '\0');
  group.replace(0, 6, "ABCDEF");
  group[40] = 'G';
  write_file("ABCDEF.IDD", group);
  PriceFile g = handle_for("ABCDEFGH");
  ASSERT_EQ(px_open(g, 0), 0);
  EXPECT_EQ(g.kind, PX_GROUP);
  // The handle takes over the shortened symbol, so the caller sees which group was opened.
  EXPECT_STREQ(g.ticker, "ABCDEF");
  EXPECT_EQ(g.price_format, 'D');
  px_close(g, 0, 0);
}

TEST_F(PriceFileTest, WriteBackMovesThePreviousLastDay) {
  struct Case { DayNumber day; int flag; DayNumber stored_previous; };
  // last 5484 at open; the handle's last day moved on to 5490.
  const Case cases[] = {{5495, 0, 5490}, {5488, 0, 5484}, {5480, 0, 5470}, {5480, 1, 5490}};
  for (const Case& c : cases) {
    std::string file = price_file("T", 'S', 'D', 5000, 5484, {});
    file[76] = static_cast<char>(5470 & 0xFF);
    file[77] = static_cast<char>(5470 >> 8);
    write_file("T.DTA", file);
    PriceFile f = handle_for("T");
    ASSERT_EQ(px_open(f, 0), 0);
    f.last_day = 5490;
    std::strcpy(reinterpret_cast<char*>(f.header) + 8, "NEW NAME");
    EXPECT_EQ(px_write_stock_header(f, c.day, c.flag), 0);
    px_close(f, 0, 0);
    std::string after = read_file("T.DTA");
    auto word = [&](int at) { return static_cast<int16_t>((uint8_t)after[at] | ((uint8_t)after[at + 1] << 8)); };
    // The new last day is stored in each case, whatever happens to the previous one.
    EXPECT_EQ(word(74), 5490);
    EXPECT_EQ(word(76), c.stored_previous) << c.day << " " << c.flag;
    EXPECT_EQ(after.substr(8, 8), "NEW NAME");
  }
}

struct LoadTest : MarketTest {
  void SetUp() override {
    MarketTest::SetUp();
    prm_params.data_date = 5484;
  }
  // Loads into the global ind_series, which the tests then look at; slot 345 is the newest. The
  // handle is not opened first, as the load does that itself.
  int load(const char* ticker, int weekly = 0) {
    PriceFile f = handle_for(ticker);
    return px_load_history(f, kSeriesDays, weekly, 1);
  }
};

TEST_F(LoadTest, DailyLoadPadsBeforeTheFirstDay) {
  write_no_holidays(1994, 1995);
  std::vector<DayNumber> days = weekdays_back(5484, 100);
  std::string file = price_file("T", 'S', 'D', days.back(), 5484, daily(days));
  // The name field is 35 bytes, ending just before the type at byte 43. For an optioned stock the
  // name is cut to 31 so that " (O)" still fits in 35.
  file.replace(8, 35, std::string(35, 'N'));  // a full name without terminator
  file[54] = 'Y';                             // optioned
  write_file("T.DTA", file);
  PriceFile f = handle_for("T");
  ASSERT_EQ(px_load_history(f, kSeriesDays, 0, 1), 0);
  EXPECT_EQ(std::string(f.name), std::string(31, 'N') + " (O)");
  const IndicatorSeries& s = ind_series;
  EXPECT_EQ(s.date[345], 5484);
  EXPECT_FLOAT_EQ(s.close[345], 10.0f);
  EXPECT_EQ(s.volume[345], 1000u);
  // 100 days fill slots 246 to 345, so the oldest has k = 99 and a close of 10.99. The slots
  // before it keep counting back over weekdays with a close of 0.
  EXPECT_EQ(s.date[246], days.back());
  EXPECT_FLOAT_EQ(s.close[246], 10.99f);
  for (int i = 0; i < 246; ++i) ASSERT_EQ(s.close[i], 0) << i;
  EXPECT_EQ(s.date[245], weekdays_back(days.back(), 2).back());
  EXPECT_FLOAT_EQ(s.plot.lower, 9.5f);
  // The highest high is 10.99 + 0.5 = 11.49 and the lowest low 9.5. The margin on top is a tenth
  // of that range plus 0.5, about 0.70, which is below the cap of 4.99.
  EXPECT_FLOAT_EQ(s.plot.upper, 10.99f + 0.5f + std::min((11.49f - 9.5f) * 0.1f + 0.5f, 4.99f));
}

TEST_F(LoadTest, HolidaysAndEmptyClosesTakeNoSlot) {
  prm_params.data_date = dt_serial_of_date(1, 3, 1995);
  // More days than the 346 slots, so that skipped days are made up from older ones and no slot is
  // left empty.
  std::vector<DayNumber> days = weekdays_back(prm_params.data_date, 400);
  auto m = daily(days);
  DayNumber empty = days[3];
  m[empty].close = 0;
  write_file("T.DTA", price_file("T", 'S', 'D', days.back(), days.front(), m));
  ASSERT_EQ(load("T"), 0);
  DayNumber presidents = dt_serial_of_date(20, 2, 1995);
  for (int i = 0; i < kSeriesDays; ++i) {
    ASSERT_NE(ind_series.date[i], presidents);
    ASSERT_NE(ind_series.date[i], empty);
    ASSERT_GT(ind_series.close[i], 0) << i;
  }
  // Slots 345, 344 and 343 hold days 0, 1 and 2. Day 3 has no close and takes no slot, so day 4
  // follows directly.
  EXPECT_EQ(ind_series.date[342], days[4]);
}

TEST_F(LoadTest, WeeklySlotsFollowCalendarWeeks) {
  write_no_holidays(1994, 1995);
  // 5484 is Thursday 5 January 1995.
  std::map<DayNumber, PriceDay> m;
  m[5484] = prices(3, 5, 2.5, 4, 100);
  m[5483] = prices(2, 6, 1.5, 3, 205);
  m[5482] = prices(1, 2, 0.5, 2, 30);   // Tuesday: the week's oldest day
  m[5476] = prices(7, 8, 6, 7.5, 50);   // Wednesday of the week before
  m[5468] = prices(9, 9.5, 8, 9, 40);   // Tuesday two weeks before
  write_file("T.DTA", price_file("T", 'S', 'D', 5460, 5484, m));
  ASSERT_EQ(load("T", 1), 0);
  const IndicatorSeries& s = ind_series;
  EXPECT_EQ(s.date[345], 5484);
  // The open comes from the oldest day of the week and the close from the newest; high and low are
  // the extremes over all three days.
  EXPECT_FLOAT_EQ(s.open[345], 1);
  EXPECT_FLOAT_EQ(s.high[345], 6);
  EXPECT_FLOAT_EQ(s.low[345], 0.5f);
  EXPECT_FLOAT_EQ(s.close[345], 4);
  // Volumes of 100, 205 and 30 come out as 33, a tenth of their sum with the fraction dropped.
  EXPECT_EQ(s.volume[345], 10u + 20u + 3u);
  EXPECT_EQ(s.date[344], 5476);
  EXPECT_EQ(s.date[343], 5468);
  EXPECT_FLOAT_EQ(s.low[343], 8);
  // The week of 5460 has no close and takes no slot. Padding starts with the Friday before the
  // file's first day and goes back 7 days at a time.
  EXPECT_EQ(s.date[342], 5457);  // padding before the first day, one a week
  EXPECT_EQ(s.date[341], 5450);
  EXPECT_EQ(s.close[342], 0);
}

TEST_F(LoadTest, DayRangeErrors) {
  // The first day of A is after the data date. B starts and ends on the same day, E is empty and F
  // is shorter than two blocks.
  write_file("A.DTA", price_file("A", 'S', 'D', 5490, 5500, {}));
  write_file("B.DTA", price_file("B", 'S', 'D', 5400, 5400, {}));
  write_file("E.DTA", "");
  write_file("F.DTA", std::string(700, '\x01'));
  EXPECT_EQ(load("A"), -2);
  EXPECT_EQ(load("B"), -3);
  EXPECT_EQ(load("E"), -3);
  EXPECT_EQ(load("F"), -3);
  EXPECT_EQ(load("MISSING"), -1);
  // A file refused for its range must not be grown or get a new header.
  EXPECT_EQ(read_file("E.DTA"), "");
  EXPECT_EQ(read_file("F.DTA"), std::string(700, '\x01'));
  // Closes all 0 from the data date back to the first day.
  write_file("Z.DTA", price_file("Z", 'S', 'D', 5400, 5484, {}));
  EXPECT_EQ(load("Z"), -2);
}

TEST_F(LoadTest, ReadingPastTheEndGrowsOnlyWritableFiles) {
  std::vector<DayNumber> days = weekdays_back(5484, 101);
  // The file has its oldest day as only day. 101 weekdays back puts 5484 at index 100, one block
  // past the five that exist.
  const std::string fresh = price_file("N", 'S', 'D', days.back(), days.back(), {});
  ASSERT_EQ(fresh.size(), 5u * 512);
  write_file("N.DTA", fresh);
  PriceFile f = handle_for("N");
  ASSERT_EQ(px_open(f, 0), 0);
  PriceDay d;
  EXPECT_EQ(px_read_day(1, &f, 5484, d), 0);  // weekday 100: block 6
  EXPECT_EQ(d.close, 0);
  px_close(f, 0, 0);
  std::string grown = read_file("N.DTA");
  EXPECT_EQ(grown.size(), 6u * 512);
  EXPECT_EQ(grown.substr(0, fresh.size()), fresh);
  EXPECT_EQ(grown.substr(fresh.size()), std::string(512, '\0'));

  write_file("N.DTA", fresh);
  // The switch is global and stays on until it is set back, so it must be turned off before the
  // test ends. A day past the end then still reads as zeros without an error, but the file may not
  // grow.
  blk_test_open_read_only(true);
  f = handle_for("N");
  ASSERT_EQ(px_open(f, 0), 0);
  EXPECT_EQ(px_read_day(1, &f, 5484, d), 0);
  EXPECT_EQ(px_close(f, 5484, 1), 0);  // no write-back either
  blk_test_open_read_only(false);
  EXPECT_EQ(read_file("N.DTA"), fresh);
}

// Long histories read in runs of blocks: every slot holds its own day's
// prices, whole files, files cut inside the days (grown when writable, left
// alone when read-only), daily and weekly, over more blocks than one run.
TEST_F(LoadTest, LoadsReadThroughBlockRunsKeepEveryDay) {
  write_no_holidays(1984, 1995);
  // The closes run from 1 to 100.75 in quarters and repeat only after 400 days, so a price taken
  // from a wrong record shows up against its slot's date.
  auto close_of = [](int d) { return 1.0 + (d % 400) * 0.25; };
  // A weekly load needs 346 weeks, about 1730 weekdays. With up to 501 days cut off, 2600 still
  // leave enough to fill each slot.
  const std::vector<DayNumber> days = weekdays_back(5484, 2600);
  std::map<DayNumber, PriceDay> m;
  for (DayNumber d : days) m[d] = prices(close_of(d), close_of(d) + 1, 0.5, close_of(d), 100);
  const struct {
    char type;
    int weekly;
    int cut_days;  // the newest days the file no longer holds
    bool read_only;
  } cases[] = {{'S', 0, 0, false}, {'F', 0, 0, false}, {'S', 1, 0, false}, {'F', 1, 0, false},
               {'S', 0, 37, false}, {'F', 1, 501, false}, {'S', 1, 37, true}, {'F', 0, 501, true}};
  for (const auto& c : cases) {
    const std::string whole = price_file("T", c.type, 'D', days.back(), 5484, m);
    const int size = px_record_size(c.type, 'D');
    const long w_cut = static_cast<long>(days.size()) - c.cut_days;  // records kept
    const int per = 512 / size;
    // The position of the first record that is dropped, often in the middle of a block. For type S
    // and 37 days, 2563 records are kept: 2563 / 32 is 80 with 3 over, so the cut is in block 82
    // at byte 48.
    const size_t cut_at = static_cast<size_t>(w_cut / per + 2) * 512 + (w_cut % per) * size;
    const std::string file = c.cut_days ? whole.substr(0, cut_at) : whole;
    write_file("T.DTA", file);
    blk_test_open_read_only(c.read_only);
    const int rc = load("T", c.weekly);
    // Set back before the assertion, which would leave the test at once on failure and keep the
    // switch on for later tests.
    blk_test_open_read_only(false);
    ASSERT_EQ(rc, 0) << c.type << c.weekly << c.cut_days;
    // `days` is newest first, so with n days cut off, entry n is the newest one the file still
    // holds.
    const DayNumber newest = days[c.cut_days];
    const IndicatorSeries& s = ind_series;
    int filled = 0;
    for (int i = 0; i < kSeriesDays; ++i) {
      if (i > 0) {
        ASSERT_GT(s.date[i], s.date[i - 1]) << i;
      }
      if (!(s.close[i] > 0)) continue;
      ++filled;
      ASSERT_LE(s.date[i], newest) << i;
      ASSERT_FLOAT_EQ(s.close[i], static_cast<float>(close_of(s.date[i]))) << i << " " << c.type;
    }
    EXPECT_EQ(filled, kSeriesDays);
    EXPECT_EQ(s.date[kSeriesDays - 1], newest) << c.type << c.weekly << c.cut_days;
    const std::string after = read_file("T.DTA");
    if (c.read_only || !c.cut_days) {
      EXPECT_EQ(after, file);
    } else {
      // Grown to the data date's block, the days kept as they were.
      const long w_last = static_cast<long>(days.size()) - 1;
      // The data date is record 2599. At 32 a block that is block 81 of the days, and with the two
      // blocks before them and itself the file has 84.
      EXPECT_EQ(after.size(), static_cast<size_t>(w_last / per + 3) * 512);
      EXPECT_EQ(after.substr(0, file.size()), file);
      // The bytes added after the old end must all be zero.
      EXPECT_EQ(after.find_first_not_of('\0', file.size()), std::string::npos);
    }
  }
}

TEST_F(PriceFileTest, AReadErrorIsReturnedNotTakenAsTheEnd) {
  const std::string file = price_file("T", 'S', 'D', 5000, 5484, {}, 40);
  write_file("T.DTA", file);
  PriceFile f = handle_for("T");
  ASSERT_EQ(px_open(f, 0), 0);
  // Kept so that px_close() can close the descriptor that px_open() made, after the test has
  // closed its own.
  int readable = f.fd;
  f.fd = plat_open("T.DTA", O_WRONLY);  // every read on it fails
  PriceDay d;
  // Both days lie well inside the 40 blocks, so a failure here cannot be the end of the file. If
  // it were taken for the end, the day would read as zeros with result 0.
  EXPECT_NE(px_read_day(1, &f, 5484, d), 0);
  EXPECT_NE(px_read_day(1, &f, 5100, d), 0);
  blk_close_file(f.fd);
  f.fd = readable;
  px_close(f, 0, 0);
  EXPECT_EQ(read_file("T.DTA"), file);
}
