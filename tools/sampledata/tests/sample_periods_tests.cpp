// The generator's period files and trendlines read back through the
// indicator and trendline libraries.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/indicators/indicator_periods.h"
#include "market/params.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

// Generates a directory inside the test process and reads its indicator periods and trendlines
// back through the libraries that use them. The options are filled in first, and the reads start
// only after the change into the generated directory. The holiday year is a global, cleared before
// the reads and again at the end so that no later test starts with the value left here.
TEST(SamplePeriods, PeriodFilesAndTrendlinesReadBack) {
  reset_platform();
  TempDir dir;
  SampleOptions o;
  o.dir = dir.file("W");
  o.stocks = 30;
  std::string error;
  ASSERT_EQ(sd_generate(o, error), 0) << error;
  ScopedCwd cwd(o.dir);
  dt_holiday_year = 0;
  prm_read_params(0);
  IndicatorPeriods p;
  ind_default_periods(p);
  for (int set = 0; set < 3; ++set) {
    // Zeroed before the read, so that a value left by the defaults or by the previous set cannot
    // pass for one that was read.
    p.first[0] = 0;
    ASSERT_EQ(ind_read_ticker_periods(p, set), 0);
    EXPECT_EQ(ind_ticker_period(p, 1), 12) << set;  // the set was applied
  }
  EXPECT_EQ(ind_ticker_period(p, 4), 14);
  p.first[0] = 0;
  ASSERT_EQ(ind_read_market_periods(p), 0);
  EXPECT_EQ(ind_market_period(p, 1), 12);
  EXPECT_EQ(ind_market_period(p, 9), 6);

  int with_lines = 0, stocks = 0;
  for (const auto& e : fs::directory_iterator("TICKERS")) {
    if (e.path().extension() != ".DTA") continue;
    std::string ticker = e.path().stem().string();
    // The three indexes are left out of both counts.
    if (ticker == "INDU" || ticker == "NYA" || ticker == "SPX") continue;
    ++stocks;
    TrendlineSet set;
    ASSERT_EQ(trl_read(set, ticker), 0) << ticker;
    const TrendLine& l = set.lines[0];
    // Day 0 marks an unused line. Such a ticker must still read with status 0, but does not count
    // as having lines.
    if (l.first.day == 0) continue;
    ++with_lines;
    EXPECT_LT(l.first.day, l.second.day);
    EXPECT_GT(l.first.price, 0.0f);
  }
  EXPECT_GT(with_lines, 0);
  // Some tickers must have a line and some must not, so that both cases occur in the sample.
  EXPECT_LT(with_lines, stocks);
  dt_holiday_year = 0;
}
