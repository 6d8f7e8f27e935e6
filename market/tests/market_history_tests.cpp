// Market history: MKTDATA.DAT records, the volume rules, header write-back
// and the four passes of the load.
#include "market/history_series.h"
#include "market/market_history.h"
#include "market/tests/market_fixture.h"

namespace {

// The contents of one day's record: six words and four double words, 28 of its 32 bytes.
struct Breadth {
  int16_t counts[6];
  uint32_t v1, v2, v3, v4;
};

// Builds a market file whose first record is the header, in the place the base day would have.
// `days` should therefore hold only later days, as an entry for the base day would overwrite the
// three dates.
std::string market_file(DayNumber base, DayNumber last, const std::map<DayNumber, Breadth>& days,
                        int blocks = 1) {
  std::string image(static_cast<size_t>(blocks) * 512, '\0');
  auto put16 = [&](size_t at, int v) {
    image[at] = static_cast<char>(v & 0xFF);
    image[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put16(0, base);
  put16(2, last);
  put16(4, last);
  for (const auto& [day, b] : days) {
    // Weekends take no record. From Friday 5478 to Tuesday 5482 is 2 weekdays, so that record
    // starts at byte 64; 16 records fill a block.
    int w = dt_weekday_index(day) - dt_weekday_index(base);
    size_t at = static_cast<size_t>(w / 16) * 512 + (w % 16) * 32;
    if (image.size() < at + 512) image.resize((at / 512 + 1) * 512, '\0');
    for (int i = 0; i < 6; ++i) put16(at + 2 * i, b.counts[i]);
    put32(at + 12, b.v1);
    put32(at + 16, b.v2);
    put32(at + 20, b.v3);
    put32(at + 24, b.v4);
  }
  return image;
}

struct MarketLoadTest : MarketTest {
  void SetUp() override {
    MarketTest::SetUp();
    write_no_holidays(1994, 1995);
    prm_params.data_date = 5484;
  }
  // The three index files with a close on every weekday from `first`.
  void write_indices(DayNumber first, DayNumber last) {
    const char* tickers[] = {"INDU", "NYA", "SPX"};
    for (int i = 0; i < 3; ++i) {
      std::map<DayNumber, PriceDay> m;
      for (int d = first; d <= last; ++d)
        if (dt_weekday(d) <= 4) {
          // The closes start at 100, 200 and 300 and rise by 1 per calendar day, so a value shows
          // both its index and its day. The S&P close 84 days after `first` is 384.
          double c = 100 * (i + 1) + (d - first);
          m[static_cast<DayNumber>(d)] = prices(c - 1, c + 2, c - 2, c, 0);
        }
      write_file(std::string(tickers[i]) + ".DTA", price_file(tickers[i], 'I', 'D', first, last, m));
    }
  }
};

}  // namespace

TEST_F(MarketLoadTest, RecordsLieByWeekdayFromTheBaseDay) {
  std::map<DayNumber, Breadth> days;
  days[5482] = {{1, 2, 3, 4, 5, 6}, 10, 20, 30, 40};
  DayNumber later = weekdays_back(5482 + 30, 40)[0];
  // Finds the day 16 weekdays after 5482. It is record 2 + 16 = 18 from the base day, which puts
  // it in the second block at byte 64, the same place in the block as 5482.
  for (int d = 5482, w = 0; w <= 16; ++d)
    if (dt_weekday(d) <= 4 && w++ == 16) later = static_cast<DayNumber>(d);
  days[later] = {{7, 0, 0, 0, 0, 0}, 1, 2, 3, 4};
  std::string file = market_file(5478, 5484, days);
  ASSERT_EQ(file[64], 1);
  ASSERT_EQ(file[512 + 64], 7);
  write_file("MKTDATA.DAT", file);
  MarketHeader h;
  int fd = -1;
  bool writable = false;
  ASSERT_EQ(mkt_open_data(h, fd, writable, 0), 0);
  MarketDay m;
  EXPECT_EQ(mkt_read_day(h, fd, writable, 5482, 1, m), 0);
  EXPECT_EQ(m.counts[5], 6);
  EXPECT_EQ(m.volume4, 40u);
  EXPECT_EQ(mkt_read_day(h, fd, writable, later, 0, m), 0);
  EXPECT_EQ(m.counts[0], 7);
  // Its record holds the header dates, yet the day must read as zeros and not as those dates.
  EXPECT_EQ(mkt_read_day(h, fd, writable, 5478, 0, m), 0);  // the base day is the header
  EXPECT_EQ(m.counts[0], 0);
  blk_close_file(fd);
  // Less than one whole block cannot hold the header block, and the open reports 1.
  write_file("MKTDATA.DAT", file.substr(0, 100));
  EXPECT_EQ(mkt_open_data(h, fd, writable, 0), 1);
}

TEST_F(MarketLoadTest, VolumeRulesAndHeaderWriteBack) {
  write_indices(5400, 5484);
  std::map<DayNumber, Breadth> days;
  // The third volume is worked out from the fourth. For 5484 it is 1000 - 600 - 300 = 100, not the
  // stored 555. For 5483 the fourth is 0, so the total is the sum 600 + 300 + 100. For 5482 the
  // fourth, 500, is below 900 and the third becomes 0 instead of negative.
  days[5484] = {{5, 6, 0, 0, 1, 2}, 600, 300, 555, 1000};
  days[5483] = {{0, 0, 0, 0, 0, 0}, 600, 300, 100, 0};
  days[5482] = {{0, 0, 0, 0, 0, 0}, 600, 300, 555, 500};
  write_file("MKTDATA.DAT", market_file(5478, 5484, days));
  prm_params.data_date = 5488;  // Monday 9 January, after the files' last day
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  const IndicatorSeries& s = ind_series;
  // No DJIA close after 5484: the newest slot is the newest day with data.
  EXPECT_EQ(s.market_date[345], 5484);
  EXPECT_EQ(s.volume3[345], 100u);
  EXPECT_EQ(s.volume_total[345], 1000u);
  EXPECT_EQ(s.market_volume[345], 1000u);
  EXPECT_EQ(s.volume[345], 1000u);
  EXPECT_EQ(s.counts[5][345], 2);
  EXPECT_EQ(s.volume_total[344], 1000u);  // v4 = 0: v1 + v2 + v3
  EXPECT_EQ(s.volume3[343], 0u);           // v4 below v1 + v2
  EXPECT_FLOAT_EQ(s.index_close[MKT_SP500][345], 300 + 84);
  EXPECT_FLOAT_EQ(s.index_close[MKT_NYSE][345], 200 + 84);
  EXPECT_FLOAT_EQ(s.close[345], 100 + 84);
  EXPECT_GT(s.index_plot[MKT_DJIA].scale, 0);
  for (const char* name : {"MKTDATA.DAT"}) {
    std::string after = read_file(name);
    // 5484 is 0x156C, low byte first. The stored date stays at the last day of the files although
    // the data date is 5488.
    EXPECT_EQ(after.substr(4, 2), "\x6C\x15");
  }
  for (const char* name : {"INDU.DTA", "NYA.DTA", "SPX.DTA"})
    EXPECT_EQ(read_file(name).substr(76, 2), "\x6C\x15") << name;
}

TEST_F(MarketLoadTest, ShortDjiaPadsEveryCalendarDay) {
  // DJIA from Wednesday 4 January; S&P and NYSE from long before.
  write_indices(5300, 5484);
  std::map<DayNumber, PriceDay> m;
  m[5483] = prices(1, 2, 0.5, 1.5, 0);
  m[5484] = prices(1, 2, 0.5, 1.75, 0);
  // Replaces the long DJIA file, so only slots 344 and 345 have a DJIA close.
  write_file("INDU.DTA", price_file("INDU", 'I', 'D', 5483, 5484, m));
  std::map<DayNumber, Breadth> days;
  for (int d = 5470; d <= 5484; ++d) days[static_cast<DayNumber>(d)] = {{1, 1, 1, 1, 1, 1}, 1, 1, 1, 3};
  write_file("MKTDATA.DAT", market_file(5400, 5484, days));
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  const IndicatorSeries& s = ind_series;
  EXPECT_EQ(s.market_date[345], 5484);
  EXPECT_EQ(s.market_date[344], 5483);
  // Slot 343 is 5482 and slot 331 is 5470, the oldest day given counts above. Slot 341, for
  // example, is Sunday 5480 and must be empty, while weekdays still carry the S&P close and the
  // counts.
  for (int i = 343; i > 330; --i) {
    ASSERT_EQ(s.market_date[i], 5483 - (344 - i)) << i;  // one slot per calendar day
    bool weekend = dt_weekday(s.market_date[i]) > 4;
    EXPECT_EQ(s.index_close[MKT_SP500][i] == 0, weekend) << i;
    EXPECT_EQ(s.counts[0][i] == 0, weekend) << i;
  }
}

TEST_F(MarketLoadTest, FileLengthsAndRangeErrors) {
  write_indices(5300, 5484);
  std::map<DayNumber, Breadth> days;
  days[5484] = {{9, 0, 0, 0, 0, 0}, 0, 0, 0, 0};
  // Longer than its header implies: every record is kept, nothing cut.
  std::string longer = market_file(5478, 5483, days, 4);
  // The header ends at 5483 but a record for 5484 exists, and the load must find it. Only the
  // three dates in bytes 0 to 5 may change in the file.
  write_file("MKTDATA.DAT", longer);
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  EXPECT_EQ(ind_series.counts[0][345], 9);
  std::string after = read_file("MKTDATA.DAT");
  EXPECT_EQ(after.size(), longer.size());
  EXPECT_EQ(after.substr(6), longer.substr(6));
  // Shorter: the missing days read as zeros and the file grows to hold them.
  write_file("MKTDATA.DAT", market_file(5000, 5484, {}, 1));
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  EXPECT_EQ(ind_series.counts[0][345], 0);
  EXPECT_GT(read_file("MKTDATA.DAT").size(), 512u);

  // A base day after the data date gives -2; a file whose base day is also its last day gives -3.
  write_file("MKTDATA.DAT", market_file(5490, 5500, {}));
  EXPECT_EQ(mkt_load_history(kSeriesDays, 0), -2);
  write_file("MKTDATA.DAT", market_file(5478, 5478, {}));
  EXPECT_EQ(mkt_load_history(kSeriesDays, 0), -3);
  // The market file still has the range that gave -3, so the result shows that a missing index
  // file is reported ahead of it.
  std::remove("SPX.DTA");
  EXPECT_EQ(mkt_load_history(kSeriesDays, 0), -1);
  EXPECT_NE(row(8).find("FILE OPEN ERROR - SPX.DTA"), std::string::npos);
}

TEST_F(MarketLoadTest, WeeklyLoadAddsUpTheWeek) {
  write_indices(5300, 5484);
  std::map<DayNumber, Breadth> days;
  // Monday to Thursday of one week. The fourth volume is 0, so each day counts 10 + 20 + 5 = 35.
  for (int d = 5481; d <= 5484; ++d) days[static_cast<DayNumber>(d)] = {{2, 1, 0, 0, 0, 0}, 10, 20, 5, 0};
  write_file("MKTDATA.DAT", market_file(5400, 5484, days));
  ASSERT_EQ(mkt_load_history(kSeriesDays, 1), 0);
  const IndicatorSeries& s = ind_series;
  EXPECT_EQ(s.market_date[345], 5484);
  // The week opens with Monday's open, 100 + 181 - 1 = 280, and closes with Thursday's close, 283.
  EXPECT_FLOAT_EQ(s.index_open[MKT_DJIA][345], 100 + (5481 - 5300) - 1);
  EXPECT_FLOAT_EQ(s.index_close[MKT_DJIA][345], 100 + (5484 - 5300));
  EXPECT_FLOAT_EQ(s.index_open[MKT_SP500][345], 300 + (5481 - 5300) - 1);
  EXPECT_FLOAT_EQ(s.index_close[MKT_SP500][345], 300 + (5484 - 5300));
  EXPECT_EQ(s.counts[0][345], 8);
  EXPECT_EQ(s.market_volume[345], 4u * 35);
  // The slot before is dated Friday of the previous week, its newest day with a close.
  EXPECT_EQ(s.market_date[344], 5478);
}
