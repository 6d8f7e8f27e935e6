// Benchmarks over a generated working directory: the 346-slot loads of
// 10,000 stocks beside reading the same files' bytes, the market load, and
// Compute Access over the last days on one thread and on every core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/market_history.h"
#include "market/params.h"
#include "market/price_history.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "tools/sampledata/sample_bench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStocks = 10000;

struct Sample {
  std::string dir;
  std::vector<std::string> tickers;
  std::vector<std::string> paths;  // DOS paths from the working directory
};

// Generated once per run, the working directory entered for the loads.
const Sample& sample() {
  static Sample s = [] {
    Sample out;
    SampleOptions o;
    o.seed = 1;
    o.stocks = kStocks;
    o.funds = 0;
    o.all_current = true;
    sd_enter_bench_directory(o);
    out.dir = o.dir;
    for (const auto& e : fs::directory_iterator("TICKERS")) {
      if (e.path().extension() != ".DTA") continue;
      std::string t = e.path().stem().string();
      if (t == "INDU" || t == "NYA" || t == "SPX") continue;
      out.tickers.push_back(t);
      out.paths.push_back("TICKERS\\" + e.path().filename().string());
    }
    return out;
  }();
  return s;
}

void BM_LoadStockHistories(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    for (const std::string& t : s.tickers) {
      PriceFile f;
      std::strncpy(f.ticker, t.c_str(), 8);
      if (px_load_history(f, kSeriesDays, static_cast<int>(state.range(0)), 1) != 0) std::abort();
      benchmark::DoNotOptimize(ind_series.close[kSeriesDays - 1]);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.tickers.size()));
}
BENCHMARK(BM_LoadStockHistories)->Arg(0)->Arg(1)->ArgName("weekly")->Unit(benchmark::kMillisecond);

// The floor: opening and reading every byte of the same files.
void BM_ReadStockFileBytes(benchmark::State& state) {
  const Sample& s = sample();
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& p : s.paths) {
      int fd = plat_open(p, O_RDONLY);
      long n;
      while ((n = read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(n);
      close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.paths.size()));
}
BENCHMARK(BM_ReadStockFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMarketHistory(benchmark::State& state) {
  sample();
  for (auto _ : state)
    if (mkt_load_history(kSeriesDays, static_cast<int>(state.range(0))) != 0) std::abort();
}
BENCHMARK(BM_LoadMarketHistory)->Arg(0)->Arg(1)->ArgName("weekly")->Unit(benchmark::kMicrosecond);

// One window of the batch's update: the last 30 days, every stock loaded
// and rated. Threads 0: one a core.
void BM_ComputeAccess(benchmark::State& state) {
  sample();
  const DayNumber day = prm_params.data_date;
  if (state.range(0) > 0)
    setenv("ORV_THREADS", std::to_string(state.range(0)).c_str(), 1);
  else
    unsetenv("ORV_THREADS");
  sys_batch_run = 1;
  for (auto _ : state)
    if (acc_compute_access_index(0, day, static_cast<DayNumber>(day - 30), day, 0, 20, 10, 21, 10, 5) != 0)
      std::abort();
  sys_batch_run = 0;
  unsetenv("ORV_THREADS");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sample().tickers.size()));
}
BENCHMARK(BM_ComputeAccess)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
