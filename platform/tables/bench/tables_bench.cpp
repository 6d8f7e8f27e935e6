// Benchmarks: 10,000 appends to the stock report table and the 17 stock
// index builds over them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "market/report_dir.h"
#include "market/report_fields.h"
#include "market/report_paths.h"
#include "market/tests/fixture/report_fixture.h"
#include "platform/tables/tables.h"

namespace {
// Times the table layer on a stock report of kRecords rows, once for writing the table and once
// for indexing it. Both benchmarks first call enter_workdir, so their files land in a temporary
// directory, and bracket the work with tbl_init and tbl_shutdown. The append benchmark creates the
// table afresh in each pass, while the index benchmark fills it once and times only the builds.
constexpr int kRecords = 10000;

void enter_workdir() {
  // Both benchmarks run in one process and the library may call each several times, so the
  // directory is made just once.
  static bool done = false;
  if (done) return;
  char pattern[] = "/tmp/orv_bench_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  rpt_set_report_dir("");
  done = true;
}

void BM_Append10000(benchmark::State& state) {
  enter_workdir();
  tbl_init(1, 1, 20, 1000, 0);
  for (auto _ : state) {
    int t = rpt_create_table(rpt_stock_file_path(0, 17), kStockReportFields,
                             kStockReportFieldCount);
    fill_report_table(kStockReportFields, kStockReportFieldCount, kRecords);
    tbl_close(t);
  }
  tbl_shutdown();
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Append10000)->Unit(benchmark::kMillisecond);

void BM_Build17StockIndexes(benchmark::State& state) {
  enter_workdir();
  tbl_init(1, 1, 20, 1000, 0);
  int t = rpt_create_table(rpt_stock_file_path(0, 17), kStockReportFields,
                           kStockReportFieldCount);
  fill_report_table(kStockReportFields, kStockReportFieldCount, kRecords);
  for (auto _ : state) {
    for (const StockIndexKey& key : kStockIndexKeys) {
      int ix = tbl_index_create(rpt_stock_file_path(0, key.type), key.expression, 1, 0, nullptr);
      if (ix < 0) state.SkipWithError("index build failed");
      tbl_index_close(ix);
    }
  }
  tbl_close(t);
  tbl_shutdown();
}
BENCHMARK(BM_Build17StockIndexes)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
