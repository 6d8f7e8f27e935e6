// The period files: defaults, applied sets, refused bytes and short files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "market/indicators/indicator_periods.h"
#include "market/indicators/indicator_series.h"
#include "market/params.h"
#include "testsupport/testsupport.h"

namespace {

// Builds a zero-filled file image and sets single bytes by offset. Each offset must be below size.
// Values above 127, such as 0xD0, keep their bit pattern through the cast.
std::string block_with(std::initializer_list<std::pair<int, int>> bytes, size_t size = 512) {
  std::string b(size, '\0');
  for (auto [at, v] : bytes) b[at] = static_cast<char>(v);
  return b;
}

struct PeriodFiles : ::testing::Test {
  TempDir dir;
  IndicatorPeriods p;
  void SetUp() override {
    reset_platform({{"ORV_DRIVE_C", dir.path}});
    std::strcpy(prm_params.directories[DIR_MARKET], "C:\\DATA\\");
    std::strcpy(prm_params.directories[DIR_TICKER], "C:\\DATA\\");
    mkdir(dir.file("data").c_str(), 0755);
  }
  std::string file(const char* name) { return dir.file("data/") + name; }
};

}  // namespace

TEST_F(PeriodFiles, MissingFilesGiveDefaults) {
  // No ind_default_periods call comes first, so the 99 can only disappear if the read itself
  // restores the defaults when the file is missing.
  p.first[0] = 99;
  EXPECT_EQ(ind_read_ticker_periods(p, 0), 0);
  EXPECT_EQ(ind_ticker_period(p, 1), 12);
  EXPECT_EQ(ind_ticker_period(p, 2), 25);
  EXPECT_EQ(ind_ticker_period(p, 3), 9);
  EXPECT_EQ(ind_ticker_period(p, 31), 5);
  EXPECT_EQ(ind_ticker_period(p, 33), 14);
  EXPECT_FLOAT_EQ(p.value, 2.0f);
  EXPECT_EQ(ind_read_market_periods(p), 0);
  EXPECT_EQ(ind_market_period(p, 26), 99);
  EXPECT_EQ(ind_market_period(p, 35), 39);
}

TEST_F(PeriodFiles, FlaggedSetFeedsTheMacd) {
  // Byte 0 flags set 0, whose periods start at byte 10. Bytes 41 and 42 are read low byte first: 7
  // * 256 + 208 = 2000 hundredths, hence the value 20.
  write_file(file("TIC.PLT"),
             block_with({{0, '1'}, {10, 10}, {11, 20}, {12, 5}, {41, 0xD0}, {42, 0x07}}));
  ind_default_periods(p);
  ASSERT_EQ(ind_read_ticker_periods(p, 0), 0);
  EXPECT_FLOAT_EQ(p.value, 20.0f);
  IndicatorWork* s = new IndicatorWork{};
  for (int i = 0; i < IND_SLOTS; ++i) s->close[i] = 10.0f + static_cast<float>(i % 7);
  float a[3][IND_DAYS], b[3][IND_DAYS];
  ind_macd(ind_ticker_period(p, 1), ind_ticker_period(p, 2), ind_ticker_period(p, 3), 346, 1,
           s->close, a[0], a[1], a[2]);
  ind_macd(10, 20, 5, 346, 1, s->close, b[0], b[1], b[2]);
  // Exact equality is fair here because both runs use the same code and closes. The histogram is
  // compared because it depends on all three periods.
  for (int k = 0; k < IND_DAYS; ++k) ASSERT_EQ(a[2][k], b[2][k]);
  delete s;
}

TEST_F(PeriodFiles, UnflaggedSetKeepsEarlierValues) {
  // Flag byte 1 belongs to set 1, whose first period sits at byte 50, 40 bytes after that of set
  // 0. Set 0 has a 10 stored but no flag, so the 44 must survive, and the read still returns 0.
  write_file(file("tic.plt"), block_with({{0, '0'}, {1, '1'}, {10, 10}, {50, 30}}));
  ind_default_periods(p);
  p.first[0] = 44;
  ASSERT_EQ(ind_read_ticker_periods(p, 0), 0);
  EXPECT_EQ(ind_ticker_period(p, 1), 44);
  ASSERT_EQ(ind_read_ticker_periods(p, 1), 0);
  EXPECT_EQ(ind_ticker_period(p, 1), 30);
  ind_read_ticker_periods(p, 3);  // no such set: nothing
  EXPECT_EQ(ind_ticker_period(p, 1), 30);
}

TEST_F(PeriodFiles, RefusedBytesTakeTheirDefault) {
  // byte 0 and 200 refused; 179 is the largest period taken
  write_file(file("MKT.PLT"), block_with({{10, 0}, {11, 200}, {12, 179}, {53, 0}, {54, 7}}));
  ind_default_periods(p);
  ASSERT_EQ(ind_read_market_periods(p), 0);
  EXPECT_EQ(ind_market_period(p, 1), 12);
  EXPECT_EQ(ind_market_period(p, 2), 25);
  EXPECT_EQ(ind_market_period(p, 3), 179);
  EXPECT_EQ(ind_market_period(p, 36), 0);  // its default is 0
  EXPECT_EQ(ind_market_period(p, 37), 7);
  // The last file read decides the shared variables.
  write_file(file("TIC.PLT"), block_with({{0, '1'}, {12, 8}, {46, 9}}));
  // No defaults are restored in between. Byte 12 holds period 3 in both files, while period 37 is
  // byte 54 in the market file and byte 46 in the ticker file.
  ind_read_ticker_periods(p, 0);
  EXPECT_EQ(ind_market_period(p, 3), 8);
  EXPECT_EQ(ind_market_period(p, 37), 9);
}

TEST_F(PeriodFiles, ShortFileReadsMissingBytesAsZero) {
  // The file ends after byte 11. Period 4 is therefore read as 0, refused and set to its default
  // 14, while the value has no such refusal and becomes 0.
  write_file(file("MKT.PLT"), block_with({{10, 30}, {11, 40}}, 12));
  ind_default_periods(p);
  p.market_only[0] = 77;
  ASSERT_EQ(ind_read_market_periods(p), 0);
  EXPECT_EQ(ind_market_period(p, 1), 30);
  EXPECT_EQ(ind_market_period(p, 2), 40);
  EXPECT_EQ(ind_market_period(p, 4), 14);
  EXPECT_FLOAT_EQ(p.value, 0.0f);
}
