// Benchmarks over a generated working directory of 10,000 stocks, 200
// groups and 20 sectors with fundamentals blocks and the ranking cases:
// the import file stored into block 2 beside reading the same file line
// by line, and a rerank (ranks by master list and master sector walk,
// ratings, report codes) beside reading every stock's block 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/dos_text.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/scan_import.h"
#include "programs/fundamentals/update_driver.h"
#include "tools/sampledata/sample_bench.h"

namespace {

struct Sample {
  // Filled from the list records of type 'S' with status 'A', in list order, so the block reads
  // follow that order.
  std::vector<std::string> paths;  // the active stocks' files, DOS paths
  FundParamsRecord params;
};

// The static local runs its lambda on the first call and later calls return the same object. Each
// benchmark calls this ahead of its timed loop, which keeps the building of the directory out of
// the measurements and makes the relative SCAN and TICKERS paths usable.
const Sample& sample() {
  static Sample s = [] {
    Sample out;
    SampleOptions o;
    o.stocks = 10000;
    o.groups = 200;
    o.sectors = 20;
    o.funds = 0;
    o.days = 60;
    o.fundamentals = o.fund_blocks = o.fund_ranks = true;
    sd_enter_bench_directory(o);
    if (fund_read_params(out.params) != 1) std::abort();
    char path[KF_TEXT_SIZE] = {};
    // strncpy writes no terminator when the source fills the count, so the zeroed buffer supplies
    // it.
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
    TickerListRecord r{};
    if (ml_call(0, 0, 'O', path, r) != 0) std::abort();
    char key[KF_TEXT_SIZE] = {};
    // 'F' fetches the first record and 'N' the next with the same key buffer; a result of zero or
    // less ends the walk.
    for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r))
      if (r.type[0] == 'S' && r.status[0] == 'A') out.paths.push_back(std::string("TICKERS\\") + r.ticker + ".DTA");
    ml_call(0, 0, 'C', path, r);
    return out;
  }();
  return s;
}

// Called before the timed loop, so that opening the list is not counted in the import time.
void open_list() {
  char path[KF_TEXT_SIZE] = {};
  std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
  if (kf_call(kFundListSlot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0) != 0) std::abort();
}

void close_list() {
  char none[KF_TEXT_SIZE] = {};
  kf_call(kFundListSlot, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
}

void BM_ImportFile(benchmark::State& state) {
  sample();
  FundFieldList fields;
  fund_read_fields(fields);
  open_list();
  for (auto _ : state) {
    // A new request is built for each iteration, so nothing the import changes in it carries over
    // to the next one.
    ScanImport q;
    q.fields = &fields;
    q.effective_date = prm_params.data_date;
    q.scan_directory = "SCAN\\";
    q.scan_file_name = "ORVFUND.DAT";
    q.service = '@';
    q.tag_list = 1;
    q.tag_list_name = "SCANTAG";
    if (fund_import_scan_file(q) != 0) std::abort();
  }
  close_list();
}
BENCHMARK(BM_ImportFile)->Unit(benchmark::kMillisecond);

void BM_ReadImportFile(benchmark::State& state) {
  sample();
  char line[kScanLineBytes];
  for (auto _ : state) {
    std::FILE* f = plat_fopen("SCAN\\ORVFUND.DAT", "rb");
    if (!f) std::abort();
    long n = 0;
    while (blk_read_text_line(line, sizeof line, f) >= 0) ++n;
    std::fclose(f);
    // Without this use of the count the optimizer would be free to drop the counting.
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadImportFile)->Unit(benchmark::kMillisecond);

void BM_Rerank(benchmark::State& state) {
  const Sample& s = sample();
  FundFieldList fields;
  fund_read_fields(fields);
  // The sample is shared and const, so the tag list is turned off in a copy.
  FundParamsRecord params = s.params;
  params.tag_list_flag = 0;
  for (auto _ : state) {
    int stop = 0;
    if (fund_update_driver(stop, fields, 0, params, "", 0, StatusPlace{}) != 0) std::abort();
  }
  state.counters["stocks"] = static_cast<double>(s.paths.size());
}
BENCHMARK(BM_Rerank)->Unit(benchmark::kMillisecond);

void BM_ReadBlock2s(benchmark::State& state) {
  const Sample& s = sample();
  uint8_t block[kBlockBytes];
  for (auto _ : state) {
    for (const std::string& path : s.paths) {
      const int fd = plat_open(path, O_RDONLY);
      // A negative descriptor short-circuits the read, and a short block aborts the run, so a
      // partial read cannot pass as a fast one.
      if (fd < 0 || blk_read_block(fd, 2, block) != kBlockBytes) std::abort();
      blk_close_file(fd);
    }
  }
  // The same counter as in the rerank, so the two times can be set against the same number of
  // stocks.
  state.counters["stocks"] = static_cast<double>(s.paths.size());
}
BENCHMARK(BM_ReadBlock2s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
