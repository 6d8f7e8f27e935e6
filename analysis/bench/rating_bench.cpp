// Time per ticker of the stock report indicator set, the Vantor rating of
// all 166 days and the market timing rating of 166 days, over one generated
// 346-day history.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/stock_rules.h"
#include "market/history_series.h"
#include "market/indicators/market_timing.h"
#include "market/market_history.h"
#include "market/params.h"
#include "market/price_history.h"
#include "platform/runtime.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

namespace {

// One generated working directory, loaded once: a stock's history and the
// market's (both kept as copies; the loads share one global array).
struct Histories {
  std::unique_ptr<IndicatorWork> stock = std::make_unique<IndicatorWork>();
  std::unique_ptr<IndicatorWork> market = std::make_unique<IndicatorWork>();
};

// The first call builds the histories and later calls return the same objects, so generating and
// loading stay outside the timed loops. A failed generation or load aborts the process, because
// timings over a partly filled history would mean nothing.
const Histories& histories() {
  static Histories h = [] {
    Histories out;
    char dir[] = "/tmp/orv_rating_bench_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // Static, so that the exit handler below, a lambda without captures, can name it. It is
    // constructed before the handler is registered, so the handler runs before its destructor.
    static std::string remove_at_exit = dir;
    setenv("ORV_SCREEN", (remove_at_exit + "/screen.log").c_str(), 1);
    plat_test_reset();
    SampleOptions o;
    o.dir = remove_at_exit + "/W";
    o.stocks = 1;
    o.funds = 0;
    o.all_current = true;
    std::string error;
    if (sd_generate(o, error) != 0) std::abort();
    std::string old = fs::current_path().string();
    // The relative path TICKERS resolves against this directory, so the old one is restored only
    // after both loads.
    fs::current_path(o.dir);
    prm_read_params(0);
    for (const auto& e : fs::directory_iterator("TICKERS")) {
      if (e.path().extension() != ".DTA") continue;
      std::string t = e.path().stem().string();
      // The index files are passed over, which leaves the one generated stock for out.stock.
      if (t == "INDU" || t == "NYA" || t == "SPX") continue;
      PriceFile f;
      std::strncpy(f.ticker, t.c_str(), 8);
      if (px_load_history(f, kSeriesDays, 0, 1) != 0) std::abort();
      ind_take_history(*out.stock, ind_series);
    }
    if (mkt_load_history(kSeriesDays, 0) != 0) std::abort();
    ind_take_history(*out.market, ind_series);
    fs::current_path(old);
    std::atexit([] {
      // The error_code form reports a failure without throwing; an exception leaving an exit
      // handler would end in std::terminate.
      std::error_code ec;
      fs::remove_all(remove_at_exit, ec);
    });
    return out;
  }();
  return h;
}

// Gives each benchmark its own work area, since indicator functions write results into the
// IndicatorWork they get and would otherwise alter the shared history.
std::unique_ptr<IndicatorWork> copy_of(const IndicatorWork& w) {
  return std::make_unique<IndicatorWork>(w);
}

void StockReportIndicators(benchmark::State& state) {
  auto s = copy_of(*histories().stock);
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], out[IND_DAYS];
  for (auto _ : state) {
    ind_macd(12, 25, 9, IND_SLOTS, 1, s->close, line, signal, hist);
    ind_directional_movement(*s, 14, 0, IND_SLOTS, 1, s->high, s->low, s->close);
    ind_directional_movement(*s, 14, 1, IND_SLOTS, 1, s->high, s->low, s->close);
    ind_volume_index(*s, 21, IND_SLOTS, 1, s->close);
    ind_obv_ratio(*s, 21, IND_SLOTS, out, s->close, s->volume);
    ind_money_flow_ratio(*s, 21, IND_SLOTS, out, s->high, s->low, s->close);
    // All three averages land in the same out that the ratios above used, so only the 200-day
    // values remain after the loop.
    for (int n : {21, 100, 200}) ind_moving_average(n, IND_SLOTS, s->close, 200, out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

// Building the series is part of the timed work: each iteration builds it once and then rates the
// days one by one from it.
void VantorRatingAllDays(benchmark::State& state) {
  auto s = copy_of(*histories().stock);
  auto r = std::make_unique<StockRatingSeries>();
  for (auto _ : state) {
    ind_build_rating_series(*s, *r, 0, IND_SLOTS, 166, 1);
    for (int k = 0; k < IND_DAYS; ++k) {
      float up, neutral, down;
      int16_t messages[STOCK_RULES];
      er_rate_stock_day(*s, *r, k, up, neutral, down, messages);
      benchmark::DoNotOptimize(up);
    }
  }
}

void MarketTimingAllDays(benchmark::State& state) {
  auto s = copy_of(*histories().market);
  // Computed once before the loop, so the timing covers the day ratings alone, unlike the stock
  // benchmark, which rebuilds its series in every iteration.
  ind_compute_market(*s, IND_SLOTS, 1);
  for (auto _ : state) {
    for (int k = 0; k < IND_DAYS; ++k) {
      float up, neutral, down;
      int16_t messages[MARKET_RULES];
      rate_market_timing(*s, k, up, neutral, down, messages);
      benchmark::DoNotOptimize(up);
    }
  }
}

}  // namespace

BENCHMARK(StockReportIndicators)->Unit(benchmark::kMicrosecond);
BENCHMARK(VantorRatingAllDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarketTimingAllDays)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
