// Day record codec, ticker file names and the file growth function.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "market/block_growth.h"
#include "market/history_series.h"
#include "market/tests/market_fixture.h"
#include "market/ticker_name.h"
#include "platform/files.h"

// Checks the market file helpers from the bottom up: day records between bytes and a PriceDay,
// ticker names as file names, growth of block files, and the week and plot range sums. The record
// tests work on local buffers and follow the type and format characters, which together pick the
// layout. The growth tests use real files, and after closing the descriptor they read the whole
// file back to prove which bytes changed.
TEST(PriceDayRecord, DecodesTheStoredDailyRecord) {
  const uint8_t rec[16] = {0x0A, 0x00, 0x19, 0x0A, 0x00, 0x32, 0x0A, 0x00,
                           0x00, 0x0A, 0x00, 0x26, 0x48, 0xE8, 0x01, 0x00};
  PriceDay d;
  px_decode_day(rec, 'S', 'D', d);
  EXPECT_DOUBLE_EQ(d.open, 10.25);
  EXPECT_DOUBLE_EQ(d.high, 10.50);
  EXPECT_DOUBLE_EQ(d.low, 10.00);
  EXPECT_DOUBLE_EQ(d.close, 10.38);
  EXPECT_EQ(d.volume, 125000u);
  // A fund reads no volume and its high is the close.
  px_decode_day(rec, 'M', 'D', d);
  EXPECT_EQ(d.volume, 0u);
  EXPECT_DOUBLE_EQ(d.high, 10.38);
}

TEST(PriceDayRecord, SizesByTypeAndFormat) {
  struct Case { char type, format; int size, per_block; };
  // A record never straddles two 512-byte blocks, so the count is the whole part of 512 / size:
  // 512 / 24 is 21 and leaves 8 bytes over.
  const Case cases[] = {{'S', 'D', 16, 32}, {'O', '4', 24, 21}, {'F', 'I', 24, 21},
                        {'S', 'X', 12, 42}, {'S', 'F', 16, 32}, {'F', 'D', 20, 25},
                        {'S', '4', 20, 25}, {'S', 'I', 20, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(px_record_size(c.type, c.format), c.size) << c.type << c.format;
    EXPECT_EQ(px_records_per_block(c.type, c.format), c.per_block) << c.type << c.format;
  }
}

TEST(PriceDayRecord, FormatsRoundTripAndRound) {
  struct Case { char type, format; double price, read_back; };
  const Case cases[] = {
      {'S', 'F', 12.09375, 12.09375},  // 3/32
      {'S', '4', 7.1234, 7.1234},
      {'S', 'I', 1234567.0, 1234567.0},
      {'S', 'X', 42.75, 42.0},
      {'S', 'D', 12.999, 13.0},        // 12 and 100 hundredths
      {'S', 'F', 12.999, 12.96875},    // 12 and 31 32nds
      {'O', '4', 3.5, 3.5},
  };
  for (const Case& c : cases) {
    uint8_t rec[32] = {};
    PriceDay in = prices(c.price, c.price, c.price, c.price, 777);
    // Set for every case, though just the 'O' record has room for it; the other types must read
    // back 0.
    in.open_interest = 99;
    px_encode_day(rec, c.type, c.format, in);
    PriceDay out;
    px_decode_day(rec, c.type, c.format, out);
    EXPECT_NEAR(out.close, c.read_back, 1e-9) << c.format << " " << c.price;
    EXPECT_EQ(out.volume, 777u);
    EXPECT_EQ(out.open_interest, c.type == 'O' ? 99u : 0u);
  }
  // Out-of-range prices saturate instead of overflowing.
  uint8_t rec[32] = {};
  // The open of -5 becomes 0 and the high of 1e30 becomes 4294967295, the largest unsigned 32-bit
  // value.
  px_encode_day(rec, 'S', 'I', prices(-5, 1e30, 0, 5e9, 1));
  PriceDay out;
  px_decode_day(rec, 'S', 'I', out);
  EXPECT_EQ(out.open, 0);
  EXPECT_EQ(out.high, 4294967295.0);
}

TEST(TickerNames, ValidatorAndDeviceNames) {
  // The literal "\x01" "A" is split because a hex escape would otherwise take the A as another
  // digit. Eight characters is the longest name accepted, so the nine of ABCDEFGHI fail.
  for (const char* bad : {"../X", "A/B", "A\\B", "C:X", "*", "A?", "\x01" "A", "", "ABCDEFGHI",
                          "A.B", ".."})
    EXPECT_EQ(px_ticker_is_valid(bad), 0) << bad;
  for (const char* good : {"IBM", "BRK-A", "ABCDEFGH", "con", "A&B"})
    EXPECT_EQ(px_ticker_is_valid(good), 1) << good;
  // A device name passes the validator, as "con" does above, and is made harmless here by adding
  // XX. The match is on the whole name in either case, so CONX stays as it is.
  EXPECT_EQ(px_file_name("TICKERS\\", "CON", ".DTA"), "TICKERS\\CONXX.DTA");
  EXPECT_EQ(px_file_name("", "con", ".DTA"), "conXX.DTA");
  EXPECT_EQ(px_file_name("", "CONX", ".DTA"), "CONX.DTA");
}

struct GrowthTest : MarketTest {
  int open_rw(const std::string& name) { return plat_open(name, O_RDWR); }
};

TEST_F(GrowthTest, GrowsFromThePhysicalEndKeepingBytes) {
  std::string data(700, '\0');
  // Neighbouring bytes differ, so data moved by a byte during growth would not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
  write_file("F.DAT", data);
  int fd = open_rw("F.DAT");
  ASSERT_GE(fd, 5);
  // The 700 bytes end inside the second block. Growth to 4 blocks must add 1348 zeros right there,
  // not from the next block boundary.
  EXPECT_EQ(blk_grow_file(fd, 4), 0);
  close(fd);
  std::string grown = read_file("F.DAT");
  ASSERT_EQ(grown.size(), 4u * 512);
  EXPECT_EQ(grown.substr(0, 700), data);
  EXPECT_EQ(grown.substr(700), std::string(4 * 512 - 700, '\0'));
}

TEST_F(GrowthTest, ReadPastTheEndGrowsOnlyWritableFiles) {
  std::string data(5 * 512, '\x5A');
  write_file("F.DAT", data);
  uint8_t buffer[512];
  int fd = open_rw("F.DAT");
  // Blocks count from 1: asking for block 9 of a 5-block file makes it 9 * 512 bytes long, and the
  // new block reads as zeros.
  EXPECT_EQ(blk_read_block_growing(fd, 9, buffer, true), 0);
  EXPECT_EQ(buffer[0], 0);
  close(fd);
  std::string grown = read_file("F.DAT");
  EXPECT_EQ(grown.size(), 9u * 512);
  EXPECT_EQ(grown.substr(0, 5 * 512), data);

  write_file("R.DAT", data);
  chmod("R.DAT", 0444);
  bool writable = true;
  // Root ignores the 0444 mode, so the read-only result has to be forced; it is switched off again
  // straight after the open.
  if (geteuid() == 0) blk_test_open_read_only(true);
  fd = blk_open_update_or_read("R.DAT", writable);
  blk_test_open_read_only(false);
  ASSERT_GE(fd, 5);
  EXPECT_FALSE(writable);
  EXPECT_EQ(blk_read_block_growing(fd, 9, buffer, writable), 0);
  EXPECT_EQ(blk_read_block_growing(fd, 2, buffer, writable), 0);
  EXPECT_EQ(buffer[0], 0x5A);
  close(fd);
  EXPECT_EQ(read_file("R.DAT"), data);
}

TEST_F(GrowthTest, AReadErrorIsAnErrorAndWritesNothing) {
  std::string data(5 * 512, '\x11');
  write_file("F.DAT", data);
  int fd = plat_open("F.DAT", O_WRONLY);  // reads fail on it
  uint8_t buffer[512];
  // Blocks 3, 8 and 0 lie inside, past and before the file. A failed read must not be taken for
  // end of file, which would start growth.
  EXPECT_NE(blk_read_block_growing(fd, 3, buffer, true), 0);
  EXPECT_NE(blk_read_block_growing(fd, 8, buffer, true), 0);
  EXPECT_NE(blk_read_block_growing(fd, 0, buffer, true), 0);
  close(fd);
  EXPECT_EQ(read_file("F.DAT"), data);
}

TEST(CalendarWeek, WeeksRoundDown) {
  // Monday 31 December 1979 starts week 0; the Friday before is week -1.
  EXPECT_EQ(ind_calendar_week(0), 0);
  EXPECT_EQ(ind_calendar_week(4), 0);
  EXPECT_EQ(ind_calendar_week(7), 1);
  // C++ division truncates toward zero, so a plain -3 / 7 would put this Friday in week 0.
  EXPECT_EQ(ind_calendar_week(-3), -1);
  EXPECT_EQ(ind_calendar_week(-7), -1);
  EXPECT_EQ(ind_calendar_week(-8), -1);
  EXPECT_EQ(ind_calendar_week(-10), -2);
}

TEST(PlotRange, MarginAndEmptyHistory) {
  PlotRange r;
  ind_set_plot_range(r, 10, 20);
  EXPECT_FLOAT_EQ(r.lower, 10);
  // The top gets 1.5 of headroom over the high of 20, and the scale is the full span, 21.5 - 10,
  // over 18.
  EXPECT_FLOAT_EQ(r.upper, 21.5f);
  EXPECT_FLOAT_EQ(r.scale, 11.5f / 18);
  ind_set_plot_range(r, 10, 200);  // the margin stops at 4.99
  EXPECT_FLOAT_EQ(r.upper, 204.99f);
  ind_set_plot_range(r, 1.0e10f, 0);  // no low above 0
  EXPECT_FLOAT_EQ(r.lower, 0);
  EXPECT_FLOAT_EQ(r.upper, 0.5f);
}
