// Trendline values, crossings and the byte layout in stock and group files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "analysis/trendlines.h"
#include "market/params.h"
#include "testsupport/testsupport.h"

namespace {

// Checks trendlines in memory, as bytes in a buffer and in whole price files. The file tests fill
// a file with a pattern, write a set by symbol and compare the bytes before and after, so that a
// change outside the trendline fields shows up. one_line() defines a single line and leaves the
// other three at day 0, which means undefined. PriceFiles points the data directories at a
// temporary tree, and its SetUp must have run before make() can put a file there.
TrendlineSet one_line(int n, int d1, float p1, int d2, float p2) {
  TrendlineSet set;
  set.lines[n] = {{static_cast<int16_t>(d1), p1}, {static_cast<int16_t>(d2), p2}};
  return set;
}

// A price file of five blocks of patterned bytes in a temporary data tree.
struct PriceFiles : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    reset_platform({{"ORV_DRIVE_C", dir.path}, {"ORV_KEYS", "ENTER ENTER ENTER ENTER"}});
    // The paths are DOS paths on drive C, which ORV_DRIVE_C maps to the temporary directory;
    // make() writes to the same places by their host names.
    std::strcpy(prm_params.directories[DIR_TICKER], "C:\\TICKERS\\");
    std::strcpy(prm_params.directories[DIR_GROUP], "C:\\GROUPS\\");
    mkdir(dir.file("TICKERS").c_str(), 0755);
    mkdir(dir.file("GROUPS").c_str(), 0755);
  }
  std::string make(const char* where, const char* name) {
    std::string bytes(5 * 512, '\0');
    // Neighbouring bytes differ by 7, and as 7 is odd, 256 bytes in a row hold 256 different
    // values: 3, 10, 17 and so on.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    std::string path = dir.file(where) + "/" + name;
    write_file(path, bytes);
    return path;
  }
};

// Offsets where two files differ.
std::vector<size_t> differences(const std::string& a, const std::string& b) {
  std::vector<size_t> d;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) d.push_back(i);
  return d;
}

std::string bytes_at(const std::string& s, size_t at, size_t n) { return s.substr(at, n); }

}  // namespace

TEST(TrendlineValues, LinesAtDays) {
  TrendlineSet set = one_line(0, 5000, 10.0f, 5010, 20.0f);
  float v[4];
  // The day before the first point gives no value; past the second point the line runs on, so day
  // 5020 gives 30.
  trl_line_values(set, 4999, v);
  EXPECT_EQ(v[0], 0.0f);
  trl_line_values(set, 5005, v);
  EXPECT_FLOAT_EQ(v[0], 15.0f);
  trl_line_values(set, 5020, v);
  EXPECT_FLOAT_EQ(v[0], 30.0f);
  EXPECT_EQ(v[1], 0.0f);

  TrendlineSet flat = one_line(2, 5000, 12.50f, 5000, 12.50f);
  trl_line_values(flat, 6000, v);
  EXPECT_FLOAT_EQ(v[2], 12.50f);
  // The call moved the second day from 5000 to 5001, which is why the set is passed as non-const.
  EXPECT_EQ(flat.lines[2].second.day, 5001);

  TrendlineSet upright = one_line(1, 5000, 12.0f, 5000, 14.0f);  // equal days: no line
  trl_line_values(upright, 5001, v);
  EXPECT_EQ(v[1], 0.0f);

  TrendlineSet reversed = one_line(3, 5010, 20.0f, 5000, 10.0f);  // days in any order
  trl_line_values(reversed, 5005, v);
  EXPECT_FLOAT_EQ(v[3], 15.0f);
}

TEST(TrendlineValues, StepCrossings) {
  EXPECT_EQ(trl_segments_cross(10, 12, 11, 11), 1);
  EXPECT_EQ(trl_segments_cross(10, 11, 11, 11), 1);  // touch at the end
  EXPECT_EQ(trl_segments_cross(10, 12, 13, 15), 0);  // parallel
  EXPECT_EQ(trl_segments_cross(10, 12, 12, 14), 0);
  EXPECT_EQ(trl_segments_cross(10, 10, 10, 10), 0);
  // The lines through these steps meet at t = 4 / 3, after the step has ended.
  EXPECT_EQ(trl_segments_cross(10, 12, 14, 13), 0);
}

TEST(TrendlineValues, PriceBytes) {
  uint8_t b[6] = {};
  // 12.345 + 0.005 is 12.35, so the stored number is 1235 hundredths. Negative prices end at 0,
  // and huge ones at the 24-bit maximum.
  blk_put_value24(b, 0, 12.345f);
  EXPECT_EQ(b[0] | b[1] << 8 | b[2] << 16, 1235);
  blk_put_value24(b, 3, -4.0f);
  EXPECT_EQ(b[3] | b[4] << 8 | b[5] << 16, 0);
  blk_put_value24(b, 3, 1.0e9f);
  EXPECT_EQ(b[3] | b[4] << 8 | b[5] << 16, 0xFFFFFF);
}

TEST_F(PriceFiles, StockLineBytesAndRoundTrip) {
  std::string path = make("TICKERS", "ABC.DTA");
  std::string before = read_file(path);
  TrendlineSet set = one_line(0, 5000, 12.345f, 5010, 13.00f);
  ASSERT_EQ(trl_write(set, "abc"), 0);
  std::string after = read_file(path);
  // Day 5000 is 0x1388 and 1235 is 0x04D3, low byte first; then come 5010 and 1300. The length is
  // given because the literal holds zero bytes.
  EXPECT_EQ(bytes_at(after, 96, 10),
            std::string("\x88\x13\xD3\x04\x00\x92\x13\x14\x05\x00", 10));
  // Eight points of five bytes take 40 bytes, 96 to 135.
  for (size_t at : differences(before, after)) {
    EXPECT_GE(at, 96u);
    EXPECT_LT(at, 136u);
  }
  TrendlineSet back;
  ASSERT_EQ(trl_read(back, "ABC"), 0);
  EXPECT_EQ(back.lines[0].first.day, 5000);
  // Prices are kept in hundredths, so 12.345 comes back as 12.35.
  EXPECT_FLOAT_EQ(back.lines[0].first.price, 12.35f);
  EXPECT_EQ(back.lines[0].second.day, 5010);
  EXPECT_FLOAT_EQ(back.lines[0].second.price, 13.00f);
  EXPECT_EQ(back.lines[1].first.day, 0);
  EXPECT_EQ(read_file(path), after);  // reading changes nothing
}

TEST_F(PriceFiles, GroupLineThreeGoesToBlockTwo) {
  std::string path = make("GROUPS", "GRP1.IDD");
  std::string before = read_file(path);
  // Line index 2 holds points 4 and 5, the first two of block 2, which starts at byte 512.
  TrendlineSet set = one_line(2, 6000, 50.00f, 6020, 55.00f);
  ASSERT_EQ(trl_write(set, "GRP1"), 0);
  std::string after = read_file(path);
  EXPECT_EQ(bytes_at(after, 512, 10),
            std::string("\x70\x17\x88\x13\x00\x84\x17\x7C\x15\x00", 10));
  for (size_t at : differences(before, after))
    EXPECT_TRUE((at >= 69 && at < 89) || (at >= 512 && at < 532)) << at;
  EXPECT_EQ(bytes_at(after, 69, 20), std::string(20, '\0'));
  TrendlineSet back;
  ASSERT_EQ(trl_read(back, "GRP1"), 0);
  EXPECT_EQ(back.lines[2].second.day, 6020);
  EXPECT_FLOAT_EQ(back.lines[2].second.price, 55.0f);
}

TEST_F(PriceFiles, ClearingTheLastLine) {
  std::string path = make("TICKERS", "XYZ.DTA");
  TrendlineSet set = one_line(0, 5000, 10.0f, 5010, 11.0f);
  set.lines[1] = {{5100, 12.0f}, {5110, 13.0f}};
  ASSERT_EQ(trl_write(set, "XYZ"), 0);
  std::string written = read_file(path);
  ASSERT_EQ(trl_clear_last_line(set, "XYZ"), 0);
  std::string cleared = read_file(path);
  // Line index 1 holds points 2 and 3, at 96 + 10 and 96 + 15, so its bytes are 106 to 115.
  for (size_t at : differences(written, cleared)) {
    EXPECT_GE(at, 106u);
    EXPECT_LT(at, 116u);
  }
  EXPECT_EQ(bytes_at(cleared, 96, 10), bytes_at(written, 96, 10));
  EXPECT_EQ(bytes_at(cleared, 106, 10), std::string(10, '\0'));
  EXPECT_EQ(set.lines[1].first.day, 0);

  TrendlineSet none;
  std::string untouched = make("TICKERS", "NONE.DTA");
  std::string original = read_file(untouched);
  // With no line defined the call succeeds without writing, and the pattern in the file survives.
  EXPECT_EQ(trl_clear_last_line(none, "NONE"), 0);
  EXPECT_EQ(read_file(untouched), original);
}

TEST_F(PriceFiles, MissingAndUnsafeNames) {
  TrendlineSet set = one_line(0, 1, 1.0f, 2, 2.0f);
  EXPECT_EQ(trl_read(set, "NOSUCH"), -1);
  EXPECT_EQ(set.lines[0].first.day, 1);  // kept
  EXPECT_EQ(trl_write(set, "..\\X"), -1);
  EXPECT_EQ(trl_write(set, "LONGERTHAN8"), -1);
  // CON is a DOS device name and cannot be a file name there; the symbol CON finds its data in
  // CONXX.DTA.
  std::string con = make("TICKERS", "CONXX.DTA");
  EXPECT_EQ(trl_write(set, "CON"), 0);
}
