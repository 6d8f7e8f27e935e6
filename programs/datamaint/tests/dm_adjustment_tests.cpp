// Split and distribution adjustment over small stock and fund files: the
// days, points and split record changed and nothing else, the values that
// do not fit refused whole, a failed replace leaving the old file, and the
// distribution mark and its readers.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "analysis/trendlines.h"
#include "market/price_day.h"
#include "programs/datamaint/adjustment.h"
#include "programs/datamaint/tests/dm_fixture.h"
#include "programs/fundamentals/fund_block.h"

namespace fs = std::filesystem;

namespace {

using dm::day;

// Checks price adjustment by comparing the bytes of a small file before and after it. make()
// builds TST.DTA with known bars, a patterned second block and trendline points; apply() opens its
// header and runs px_apply_adjustment; image(), decoded() and record() then show the result as a
// whole file, a decoded day or raw bytes. A test in the fixture calls make() first, since the
// other helpers read or change that one file. The cases cover splits, the split record and its
// readers, refused values, replace faults and distribution marks.
const DayNumber kFirst = day(1995, 2, 13), kLast = day(1995, 3, 24);
const DayNumber kTuesday = day(1995, 3, 14), kWednesday = day(1995, 3, 15);
// A Monday that the market calendar counts as closed, though make() gives it a bar; a split must
// leave that bar alone.
const DayNumber kHoliday = day(1995, 2, 20);

struct Adjust : dm::Workdir {
  // TST: every weekday from Monday 13 February to Friday 24 March 1995, the
  // holiday too; Tuesday 14 March closes at 30.00, Wednesday opens at
  // `wednesday_open`. Block 2 holds a pattern, the points four lines' worth.
  void make(char type = 'S', double wednesday_open = 30.0, double scale = 1.0, uint32_t volume = 1000) {
    std::vector<dm::Bar> bars;
    int i = 0;
    for (int d = kFirst; d <= kLast; ++d) {
      if (dt_weekday(d) > 4) continue;
      // Opens rise by 0.50 a bar: at scale 1 Wednesday is bar 22, so its own open is 20 + 11 =
      // 31.00, with a low of 30.00 and a high of 32.00. Opens of 30.00 and 31.00 thus both stay
      // within the day's range.
      const double open = (20.0 + 0.5 * i) * scale;
      dm::Bar b{static_cast<DayNumber>(d), open, open + 1.0, open - 1.0, open + 0.5, volume + static_cast<uint32_t>(i)};
      if (d == kTuesday) b.close = 30.0;
      if (d == kWednesday) b.open = wednesday_open;
      bars.push_back(b);
      ++i;
    }
    stock("TST", kFirst, bars, type);
    std::string b = file();
    for (int k = 0; k < kBlockBytes; ++k) b[kBlockBytes + k] = static_cast<char>(k % 251 + 1);
    write_file(path(), b);
    // The four points are the cases that the split test tells apart: two with a price before the
    // date, one after it and one at 0. They go in after stock(), which creates the file.
    TrendlineSet set;
    set.lines[0].first = {day(1995, 3, 1), 30.0f};
    set.lines[0].second = {day(1995, 3, 20), 25.0f};
    set.lines[1].first = {day(1995, 3, 2), 0.0f};
    set.lines[1].second = {day(1995, 3, 3), 12.34f};
    ASSERT_EQ(trl_write(set, "TST"), 0);
  }
  std::string path() const { return data_path(DIR_TICKER, "TST.DTA"); }
  std::string file() const { return read_file(path()); }
  PriceImage image() const {
    PriceImage m;
    const std::string b = file();
    m.bytes.assign(b.begin(), b.end());
    px_image_read_header(m);
    return m;
  }
  int apply(int event, double factor, double amount = 0, DayNumber effective = kWednesday) {
    PriceFile f;
    std::strcpy(f.ticker, "TST");
    if (px_open_stock_header(f, 1) != 0) return -99;
    return px_apply_adjustment(event, 2, f, effective, factor, amount);
  }
  // The type is fixed at S, so a day of the M file gives its last four bytes as the volume. The
  // day must have a record, as the pointer is not checked.
  static PriceDay decoded(const PriceImage& m, DayNumber d) {
    PriceDay p;
    px_decode_day(px_image_record(m, d), 'S', m.price_format, p);
    return p;
  }
  static std::string record(const PriceImage& m, DayNumber d) {
    const uint8_t* r = px_image_record(m, d);
    return std::string(reinterpret_cast<const char*>(r), px_image_record_size(m));
  }
  static std::string span(const std::string& b, int from, int n) { return b.substr(from, n); }
};

TEST_F(Adjust, TwoForOneSplitOnAWednesday) {
  ASSERT_EQ(dt_market_weekday(kHoliday), 7);
  // Wednesday's open carried over from Tuesday's close, and one of its own.
  for (double wednesday_open : {30.0, 31.0}) {
    SCOPED_TRACE(wednesday_open);
    make('S', wednesday_open);
    const PriceImage before = image();
    ASSERT_EQ(apply(EV_STOCK_SPLIT, 0.5), 0);
    const PriceImage after = image();
    ASSERT_EQ(after.bytes.size(), before.bytes.size());
    for (int d = kFirst; d <= kLast; ++d) {
      const DayNumber dd = static_cast<DayNumber>(d);
      if (dt_weekday(d) > 4) continue;
      const PriceDay o = decoded(before, dd), n = decoded(after, dd);
      // A factor of 0.5 multiplies the prices and divides the volume: 1000 becomes 2000.
      if (d < kWednesday && dd != kHoliday) {
        EXPECT_DOUBLE_EQ(n.open, o.open * 0.5) << d;
        EXPECT_DOUBLE_EQ(n.high, o.high * 0.5) << d;
        EXPECT_DOUBLE_EQ(n.low, o.low * 0.5) << d;
        EXPECT_DOUBLE_EQ(n.close, o.close * 0.5) << d;
        EXPECT_EQ(n.volume, o.volume * 2) << d;
      } else if (d == kWednesday && wednesday_open == 30.0) {
        // An open equal to the previous close is halved with it, 30.00 to 15.00, while an open of
        // 31.00 is left. Past the open's three bytes the record must not differ.
        EXPECT_DOUBLE_EQ(n.open, 15.0);
        EXPECT_EQ(record(after, dd).substr(3), record(before, dd).substr(3));
      } else {
        EXPECT_EQ(record(after, dd), record(before, dd)) << d;
      }
    }
    const std::string b = file(), a = std::string(before.bytes.begin(), before.bytes.end());
    // Block 2: the split record alone.
    EXPECT_EQ(span(b, 512, 503), span(a, 512, 503));
    // The date 0x15B1 (5553), then the whole part 0 and the fraction 0x1388 = 5000
    // ten-thousandths, low bytes first: 0.5.
    EXPECT_EQ(span(b, 512 + 503, 6), std::string("\xB1\x15\x00\x00\x88\x13", 6));
    EXPECT_EQ(span(b, 512 + 509, 3), span(a, 512 + 509, 3));
    // Points of rewritten days with a price: 30.00 (B8 0B 00) -> DC 05 00,
    // 12.34 -> 6.17; after the date or at 0 they stay.
    EXPECT_EQ(span(a, 96, 5), std::string("\xA3\x15\xB8\x0B\x00", 5));
    // A point is a two-byte day and three bytes of cents: 0x0BB8 = 3000 becomes 0x05DC = 1500.
    EXPECT_EQ(span(b, 96, 5), std::string("\xA3\x15\xDC\x05\x00", 5));
    EXPECT_EQ(span(b, 101, 10), span(a, 101, 10));
    EXPECT_EQ(span(b, 111, 2), span(a, 111, 2));
    EXPECT_EQ(span(b, 113, 3), std::string("\x69\x02\x00", 3));
    EXPECT_EQ(span(b, 0, 96), span(a, 0, 96));
    EXPECT_EQ(span(b, 116, 512 - 116), span(a, 116, 512 - 116));
  }
}

TEST_F(Adjust, TheFundamentalsReaderAdjustsValuesTakenBeforeTheSplit) {
  make();
  FundamentalsBlock block;
  block.count = 2;
  block.effective_date = day(1995, 1, 3);
  for (const char* name : {"PRICE/EARN", "PRCE/SALES"}) {
    FundamentalEntry e;
    e.set_name(name);
    e.value = 20.0f;
    block.entries.push_back(e);
  }
  block.rating_flag = 'Y';
  block.rating = 512;
  std::string b = file();
  fund_block_encode(block, std::span<uint8_t>(reinterpret_cast<uint8_t*>(b.data()) + 512, 512));
  write_file(path(), b);
  ASSERT_EQ(apply(EV_STOCK_SPLIT, 0.5), 0);
  const std::string a = file();
  // The stored values stay as encoded; the split record is the only change in the block, and the
  // scaling from 20.0 to 10.0 happens on reading.
  EXPECT_EQ(a.substr(512, 503), b.substr(512, 503));
  EXPECT_EQ(a.substr(512 + 509, 3), b.substr(512 + 509, 3));
  FundEntryList entries;
  DayNumber effective = 0, split_date = 0;
  double split_factor = 0;
  int handle = -1;
  ASSERT_EQ(fund_read_block("TST", entries, effective, handle, 0, split_date, split_factor), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(split_date, kWednesday);
  EXPECT_FLOAT_EQ(entries[0].value, 10.0f);  // PRICE/EARN x 0.5
  EXPECT_FLOAT_EQ(entries[1].value, 20.0f);  // never adjusted
}

// The table gives the typed ratio, whose reciprocal is the factor. Typed 0.4 makes 2.5, stored as
// 2 and 5000 ten-thousandths, and a volume of 1000 becomes 400; typed 0.5 doubles the prices and
// turns a volume of 1001 into 500.
TEST_F(Adjust, FactorsAndTheirSplitRecords) {
  const struct {
    double typed;
    const char* record;  // bytes 505-508
    uint32_t volume, scaled_volume;
  } cases[] = {
      {3, "\x00\x00\x05\x0D", 900, 2700},
      {0.5, "\x02\x00\x00\x00", 1001, 500},
      {0.4, "\x02\x00\x88\x13", 1000, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    make('S', 30.0, 1.0, c.volume);
    const PriceDay before = decoded(image(), kFirst);
    ASSERT_EQ(apply(EV_STOCK_SPLIT, 1.0 / c.typed), 0);
    const PriceImage m = image();
    EXPECT_EQ(span(file(), 512 + 505, 4), std::string(c.record, 4));
    EXPECT_EQ(decoded(m, kFirst).volume, c.scaled_volume);
    DayNumber date;
    double factor;
    ASSERT_EQ(px_read_split(m, date, factor), 0);
    EXPECT_EQ(date, kWednesday);
    EXPECT_NEAR(factor, 1.0 / c.typed, 0.0001);
    // Prices are kept in cents: 20.50 / 3 = 6.8333 may be off by half a cent, hence 0.006.
    EXPECT_NEAR(decoded(m, kFirst).close, before.close / c.typed, 0.006);
  }
}

TEST_F(Adjust, ValuesThatDoNotFitRefuseTheFactorAndLeaveTheFile) {
  struct Case {
    const char* what;
    double scale, factor;
    uint32_t volume;
    float point;
  };
  // At scale 1900 the first day's high of 38,001.00 would double to 76,002.00. The volume would
  // reach 6,000,000,000, beyond 32 bits, and the point 180,000.00, beyond what three bytes of
  // cents hold (167,772.15).
  const Case cases[] = {
      {"a high of 40,000.00 doubled", 1900.0, 2.0, 1000, 0},
      {"a volume of 3,000,000,000 doubled", 1.0, 0.5, 3000000000u, 0},
      {"a point of 90,000.00 doubled", 1.0, 2.0, 1000, 90000.0f},
      {"typed 0.0001", 1.0, 10000.0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make('S', 30.0, c.scale, c.volume);
    if (c.point > 0) {
      TrendlineSet set;
      set.lines[2].first = {day(1995, 2, 15), c.point};
      ASSERT_EQ(trl_write(set, "TST"), 0);
    }
    const std::string before = file();
    EXPECT_EQ(apply(EV_STOCK_SPLIT, c.factor), PX_ADJUST_NO_FIT);
    EXPECT_EQ(file(), before);
  }
}

TEST_F(Adjust, AShortBlockTwoRecordsNoSplitAndReplacesNothing) {
  make();
  // 700 bytes cut the second block to 188, short of the split record at offset 503.
  std::string b = file().substr(0, 700);
  write_file(path(), b);
  PriceImage m = image();
  EXPECT_EQ(px_record_split(m, kWednesday, 0.5), 1);
  DayNumber date;
  double factor;
  EXPECT_EQ(px_read_split(m, date, factor), 1);
  EXPECT_EQ(date, -1);
  EXPECT_EQ(factor, -1.0);
  enter("ENTER");  // the file error dialog
  EXPECT_EQ(apply(EV_STOCK_SPLIT, 0.5), 1);
  EXPECT_EQ(file(), b);
}

TEST_F(Adjust, AFailedReplaceLeavesTheOldFileAndARerunEqualsOneRun) {
  make();
  const std::string before = file();
  for (ReplaceFault fault : {ReplaceFault::write, ReplaceFault::fsync, ReplaceFault::rename}) {
    enter("ENTER");  // the file error dialog
    plat_test_fail_replace(fault);
    EXPECT_NE(apply(EV_STOCK_SPLIT, 0.5), 0);
    plat_test_fail_replace(ReplaceFault::none);
    EXPECT_EQ(file(), before);
    for (const auto& e : fs::directory_iterator(home))
      EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
  }
  ASSERT_EQ(apply(EV_STOCK_SPLIT, 0.5), 0);
  const std::string once = file();
  write_file(path(), before);
  PriceImage m = image();
  // The same adjustment on an image in memory must give the bytes that the file route wrote.
  ASSERT_EQ(px_adjust_image(m, EV_STOCK_SPLIT, 2, kWednesday, 0.5, 0), 0);
  EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()), once);
}

TEST_F(Adjust, DistributionScalesByTheStoredHighAndMarksTheDay) {
  make('M');
  // The last positive close before the date: 20.00 with a high of 20.50.
  PriceImage m = image();
  PriceDay t = decoded(m, kWednesday);
  t.close = 20.0;
  t.high = 20.5;
  px_encode_day(px_image_record(m, kWednesday), 'S', 'D', t);
  write_file(path(), std::string(m.bytes.begin(), m.bytes.end()));
  const PriceImage before = image();
  const double f = px_distribution_factor(before, kWednesday, 0.5);
  // The factor comes from the high set on the date's own day above: 20.50 / (20.50 + 0.50), about
  // 0.976.
  EXPECT_DOUBLE_EQ(f, 20.5 / 21.0);
  ASSERT_EQ(apply(0, f, 0.5), 0);
  const PriceImage after = image();
  for (int d = kFirst; d < kWednesday; ++d) {
    if (dt_market_weekday(static_cast<DayNumber>(d)) > 4) continue;
    const PriceDay o = decoded(before, static_cast<DayNumber>(d)), n = decoded(after, static_cast<DayNumber>(d));
    // High and volume stay while the close is scaled: 20.50 x 0.97619 gives about 20.01.
    EXPECT_EQ(n.high, o.high) << d;
    EXPECT_EQ(n.volume, o.volume) << d;
    EXPECT_NEAR(n.close, o.close * f, 0.006) << d;
  }
  // The date: open = close, the mark 500 in its volume.
  const PriceDay w = decoded(after, kWednesday);
  EXPECT_EQ(w.open, w.close);
  // 0x01F4 = 500 is the amount of 0.5 in thousandths, in the four bytes after the prices.
  EXPECT_EQ(record(after, kWednesday).substr(12, 4), std::string("\xF4\x01\x00\x00", 4));
  DayNumber found;
  double amount, factor;
  ASSERT_EQ(px_find_distribution(after, kFirst, found, amount, factor), 0);
  EXPECT_EQ(found, kWednesday);
  EXPECT_DOUBLE_EQ(amount, 0.5);
  EXPECT_DOUBLE_EQ(factor, 20.5 / 21.0);
  PriceImage cleared = after;
  ASSERT_EQ(px_clear_distributions(cleared, kWednesday, kLast), 0);
  EXPECT_EQ(px_find_distribution(cleared, kFirst, found, amount, factor), -1);
  // Clearing takes the mark away but keeps the twelve price bytes as adjusted.
  EXPECT_EQ(record(cleared, kWednesday).substr(0, 12), record(after, kWednesday).substr(0, 12));
  // A high of 0 with a close gives 0, which the screen refuses.
  PriceImage zero = before;
  t.high = 0;
  px_encode_day(px_image_record(zero, kWednesday), 'S', 'D', t);
  EXPECT_EQ(px_distribution_factor(zero, kWednesday, 0.5), 0.0);
  // No positive close up to the first day: 1.0.
  PriceImage none = before;
  for (int d = kFirst; d <= kWednesday; ++d)
    if (uint8_t* r = px_image_record(none, static_cast<DayNumber>(d))) std::memset(r, 0, 12);
  EXPECT_EQ(px_distribution_factor(none, kWednesday, 0.5), 1.0);
}

TEST(AdjustSizes, DayRecordSizes) {
  const struct {
    char type, format;
    int prices, size;
  } cases[] = {{'M', 'D', 12, 16}, {'M', 'I', 16, 20}, {'M', '4', 16, 20}, {'M', 'Z', 8, 12}, {'S', 'D', 0, 16}};
  for (const auto& c : cases) {
    int per_block = 0, size = 0;
    EXPECT_EQ(px_day_record_size(c.type, c.format, per_block, size), c.prices) << c.format;
    EXPECT_EQ(size, c.size);
    // Whole records to a block: 20 bytes give 25, with 12 bytes left over.
    EXPECT_EQ(per_block, 512 / c.size);
  }
}

}  // namespace
