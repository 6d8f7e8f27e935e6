// Over a generated working directory: a ticker's loaded history through every
// series with the periods of the period files, the evaluators, the Vantor
// rating of all days, the market timing rating and the trendline round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/stock_rules.h"
#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/history_series.h"
#include "market/indicators/indicator_periods.h"
#include "market/indicators/market_timing.h"
#include "market/indicators/signal_eval.h"
#include "market/market_history.h"
#include "market/params.h"
#include "market/price_history.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace {

// Builds a small working directory with generated data, then pushes one stock's history through
// the indicator routines, the evaluators and the day ratings, and does the same for the market.
// Loading fills the shared ind_series; ind_take_history then hands that history to an
// IndicatorWork, and the later steps work on that. The order matters: the series routines run
// before the evaluators, and the rating series is built before a day is rated. At the end a
// trendline is written and read back, and the closes are loaded again to show that they did not
// change.
struct GeneratedDir : ::testing::Test {
  TempDir dir;
  std::string w;
  void SetUp() override {
    reset_platform({{"ORV_KEYS", "x x x x"}});
    SampleOptions o;
    o.dir = w = dir.file("W");
    o.stocks = 3;
    o.funds = 0;
    o.all_current = true;
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    // This global outlives the fixture, so it is cleared after generating and again in TearDown;
    // no year is carried into the code that runs next.
    dt_holiday_year = 0;
  }
  void TearDown() override { dt_holiday_year = 0; }
};

std::unique_ptr<IndicatorWork> load(const char* ticker) {
  PriceFile f;
  std::strncpy(f.ticker, ticker, 8);
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. A failed load is
  // therefore reported, but the caller still gets a work area and carries on.
  EXPECT_EQ(px_load_history(f, kSeriesDays, 0, 1), 0) << ticker;
  auto s = std::make_unique<IndicatorWork>();
  ind_take_history(*s, ind_series);
  return s;
}

}  // namespace

TEST_F(GeneratedDir, TickerSeriesEvaluatorsAndRatings) {
  ScopedCwd cwd(w);
  prm_read_params(0);
  IndicatorPeriods p;
  ind_default_periods(p);
  ASSERT_EQ(ind_read_market_periods(p), 0);  // missing: defaults
  ASSERT_EQ(ind_read_ticker_periods(p, 0), 0);
  EXPECT_EQ(ind_ticker_period(p, 1), 12);
  // A ticker period file of the user's: set 0 changes the MACD periods.
  std::string tic(512, '\0');
  // Bytes 10 to 12 hold the periods as plain numbers, while byte 0 holds the character '1'. The
  // check below expects the 20 of byte 11 back as period 2.
  tic[0] = '1', tic[10] = 10, tic[11] = 20, tic[12] = 5;
  std::string tickers = prm_directory(DIR_TICKER);
  tickers.pop_back();  // the trailing backslash
  write_file(tickers + "/TIC.PLT", tic);
  ASSERT_EQ(ind_read_ticker_periods(p, 0), 0);
  ASSERT_EQ(ind_ticker_period(p, 2), 20);

  std::string stock;
  // Directory order is unspecified and the last match wins, so the chosen stock may differ between
  // machines; the checks below have to hold for whichever one it is.
  for (const auto& e : std::filesystem::directory_iterator(tickers)) {
    std::string name = e.path().stem().string();
    if (e.path().extension() == ".DTA" && name != "INDU" && name != "NYA" && name != "SPX")
      stock = name;
  }
  ASSERT_FALSE(stock.empty());
  auto s = load(stock.c_str());
  ASSERT_GT(s->close[345], 0);
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], out[IND_DAYS];
  // Two index scales meet from here on: the work area's slots end at 345, while the IND_DAYS
  // result arrays end at 165. Both are the newest day.
  ind_macd(ind_ticker_period(p, 1), ind_ticker_period(p, 2), ind_ticker_period(p, 3), 346, 1,
           s->close, line, signal, hist);
  ind_directional_movement(*s, ind_ticker_period(p, 4), 0, 346, 1, s->high, s->low, s->close);
  ind_directional_movement(*s, ind_ticker_period(p, 5), 1, 346, 1, s->high, s->low, s->close);
  ind_money_flow_ratio(*s, ind_ticker_period(p, 7), 346, out, s->high, s->low, s->close);
  ind_obv_ratio(*s, ind_ticker_period(p, 8), 346, out, s->close, s->volume);
  ind_volume_index(*s, ind_ticker_period(p, 9), 346, 1, s->close);
  ind_signed_volume_ema(*s, 21, 346, 1, s->close);
  ind_accumulation(*s, 346);
  ind_double_average(*s, 10, 346, s->close);
  // The earlier calls that take out are overwritten here, so the check and ind_eval_slope_n below
  // see the moving average.
  ind_moving_average(21, 346, s->close, 200, out);
  EXPECT_GT(out[165], 0.0f);
  EXPECT_NE(hist[165], 0.0f);
  EXPECT_GT(s->adx[345], 0.0f);

  int up = 0, down = 0, state = 0;
  int codes[] = {ind_eval_trend(165, hist), ind_eval_slope(165, hist),
                 ind_eval_crossing(165, state, line, signal),
                 ind_eval_slope_n(165, 5, out, 15, 75),
                 ind_eval_float_series(165, 1, line, up, down),
                 ind_eval_fixed_pair(*s, 345)};
  for (int c : codes) EXPECT_TRUE(c >= 0 && c <= 6) << c;
  EXPECT_GE(up + down, 1);

  auto r = std::make_unique<StockRatingSeries>();
  // er_rate_stock_day reads its day from this series, so it must be filled before the loop.
  ind_build_rating_series(*s, *r, 0, 346, 166, 1);
  for (int k = 0; k < IND_DAYS; ++k) {
    float u, n, d;
    int16_t messages[STOCK_RULES];
    er_rate_stock_day(*s, *r, k, u, n, d, messages);
    ASSERT_NEAR(u + n + d, 1.0f, 1e-5) << k;
  }

  // This load goes through ind_series as well. The stock's data must already be held in s, which
  // is used again further down.
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  auto m = std::make_unique<IndicatorWork>();
  ind_take_history(*m, ind_series);
  ind_compute_market(*m, 346, 1);
  int voting_days = 0;
  for (int k = 0; k < IND_DAYS; ++k) {
    float u, n, d;
    int16_t messages[MARKET_RULES];
    rate_market_timing(*m, k, u, n, d, messages);
    ASSERT_NEAR(u + n + d, 1.0f, 1e-5) << k;
    // The sum check cannot tell whether a rule voted at all, so days whose first message differs
    // from 100 are counted too.
    voting_days += messages[0] != 100;
  }
  EXPECT_GT(voting_days, 0);

  TrendlineSet set;
  // Both prices are exact in binary (31.25 is 125/4, 33.5 is 67/2), so a float stores them without
  // rounding.
  set.lines[0] = {{static_cast<int16_t>(s->date[200]), 31.25f},
                  {static_cast<int16_t>(s->date[300]), 33.5f}};
  ASSERT_EQ(trl_write(set, stock), 0);
  TrendlineSet back;
  ASSERT_EQ(trl_read(back, stock), 0);
  EXPECT_EQ(back.lines[0].second.day, s->date[300]);
  EXPECT_FLOAT_EQ(back.lines[0].second.price, 33.5f);
  auto again = load(stock.c_str());  // the history reads as before
  EXPECT_EQ(std::memcmp(again->close, s->close, sizeof s->close), 0);
}
