// Test fixture for the market data tests: a temporary working directory,
// a headless platform with keys for dialogs, and file builders.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/market_calendar.h"
#include "common/tests/screen_capture.h"
#include "market/params.h"
#include "market/price_day.h"
#include "market/price_history.h"
#include "platform/keyboard.h"
#include "testsupport/testsupport.h"

// Each test runs inside its own temporary directory with the global state set back, since the
// parameters and the holiday year outlive a test. `home` is read when the fixture is built, before
// start() changes the directory, and TearDown() returns there before `dir` is destroyed.
struct MarketTest : ::testing::Test {
  TempDir dir;
  std::string home = std::filesystem::current_path();
  void SetUp() override { start("1995-01-05 10:00:00"); }
  void start(const std::string& clock) {
    std::filesystem::current_path(dir.path);
    std::string keys;
    // Sixty keystrokes stand ready, so an error box that waits for a key gets one.
    for (int i = 0; i < 60; ++i) keys += "x ";
    reset_platform({{"ORV_KEYS", keys}, {"ORV_CLOCK", clock}});
    prm_params = SystemParams{};
    dt_holiday_year = 0;
    px_read_day(0, nullptr, 0, scratch);
    start_capture();
  }
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    dt_holiday_year = 0;
    std::filesystem::current_path(home);
  }
  std::string row(int r) const { return g_capture.cells.empty() ? "" : text_at(g_capture.cells, r, 0, 80); }
  PriceDay scratch;
};

// holiday.idx records without holidays for the years.
inline void write_no_holidays(int from, int to) {
  // One record per year from 1970, so 1994 is record 24. Years before `from` keep zero records
  // without a year number; neither bound may lie before 1970.
  std::string data(static_cast<size_t>(to - 1970 + 1) * kHolidayRecordBytes, '\0');
  for (int y = from; y <= to; ++y) {
    size_t at = static_cast<size_t>(y - 1970) * kHolidayRecordBytes;
    data[at] = static_cast<char>(y & 0xFF);
    data[at + 1] = static_cast<char>(y >> 8);
  }
  write_file(kHolidayFileName, data);
}

// A stock price file: header, and records of `days` (day -> prices).
inline std::string price_file(const std::string& ticker, char type, char format, DayNumber first,
                              DayNumber last, const std::map<DayNumber, PriceDay>& days,
                              int min_blocks = 5) {
  int size = px_record_size(type, format), per = 512 / size;
  std::vector<uint8_t> image(static_cast<size_t>(min_blocks) * 512, 0);
  std::span<uint8_t> h(image.data(), 512);
  blk_put_text(h, 0, ticker);
  h[43] = static_cast<uint8_t>(type);
  h[44] = static_cast<uint8_t>(format);
  blk_put_text(h, 67, "ZORVZ");
  blk_put_coded16(h, 72, first);
  blk_put_coded16(h, 74, last);
  // Word 76 is the previous last day; it starts out equal to the last day in word 74.
  blk_put_coded16(h, 76, last);
  for (const auto& [day, p] : days) {
    // Only weekdays take a record. With 16-byte records, 32 fit in a block, so weekday 100 lies 3
    // blocks and 4 records in: block 5 counted from 0, byte 64. The first two blocks hold no days.
    // No day may come before `first`.
    int w = dt_weekday_index(day) - dt_weekday_index(first);
    size_t at = static_cast<size_t>(w / per + 2) * 512 + (w % per) * size;
    if (image.size() < at + 512) image.resize((at / 512 + 1) * 512, 0);
    px_encode_day(image.data() + at, type, format, p);
  }
  return std::string(image.begin(), image.end());
}

inline PriceDay prices(double o, double h, double l, double c, uint32_t v) {
  PriceDay p;
  p.open = o;
  p.high = h;
  p.low = l;
  p.close = c;
  p.volume = v;
  return p;
}

// The weekdays ending at `last`, newest first (holidays not looked at).
inline std::vector<DayNumber> weekdays_back(DayNumber last, int count) {
  std::vector<DayNumber> out;
  // Takes Monday to Friday only. Since the newest day comes first, back() is the oldest and serves
  // as a file's first day.
  for (int d = last; static_cast<int>(out.size()) < count; --d)
    if (dt_weekday(d) <= 4) out.push_back(static_cast<DayNumber>(d));
  return out;
}
