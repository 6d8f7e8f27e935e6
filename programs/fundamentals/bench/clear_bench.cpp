// Benchmarks over a generated working directory of 10,000 stocks with
// fundamentals blocks: clearing all tickers' fundamentals through the
// clearing request, beside a plain read and write of the same block 2s.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "platform/files.h"
#include "programs/fundamentals/clear_passes.h"
#include "tools/sampledata/sample_bench.h"

namespace {

constexpr int kStocks = 10000;

struct Sample {
  std::vector<std::string> paths;  // the active stocks' files, DOS paths
};

const Sample& sample() {
  static Sample s = [] {
    Sample out;
    SampleOptions o;
    o.stocks = kStocks;
    o.funds = 0;
    // Clearing reads and writes block 2 alone: a short history will do.
    o.days = 60;
    o.fundamentals = true;
    o.fund_blocks = true;
    sd_enter_bench_directory(o);
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
    TickerListRecord r{};
    if (ml_call(0, 0, 'O', path, r) != 0) std::abort();
    char key[KF_TEXT_SIZE] = {};
    for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r))
      if (r.type[0] == 'S' && r.status[0] == 'A')
        out.paths.push_back(std::string("TICKERS\\") + r.ticker + ".DTA");
    ml_call(0, 0, 'C', path, r);
    return out;
  }();
  return s;
}

void BM_ClearAllTickers(benchmark::State& state) {
  const Sample& s = sample();
  FundClearRequest q;
  q.fundamentals = 1;
  q.fund_kind = 'T';
  for (auto _ : state) benchmark::DoNotOptimize(fund_clear_request(q, "", 'T'));
  state.counters["stocks"] = static_cast<double>(s.paths.size());
}
BENCHMARK(BM_ClearAllTickers)->Unit(benchmark::kMillisecond);

void BM_ReadWriteBlock2(benchmark::State& state) {
  const Sample& s = sample();
  uint8_t block[kBlockBytes];
  for (auto _ : state) {
    for (const std::string& path : s.paths) {
      const int fd = plat_open(path, O_RDWR);
      if (fd < 0 || blk_read_block(fd, 2, block) != kBlockBytes || blk_write_block(fd, 2, block) != 0)
        std::abort();
      blk_close_file(fd);
    }
  }
  state.counters["stocks"] = static_cast<double>(s.paths.size());
}
BENCHMARK(BM_ReadWriteBlock2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
