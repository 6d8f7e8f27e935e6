// The scan walk over the ProSearch report and the import file of a
// 10,000-stock sample directory, beside reading the same file's lines
// alone: the walk's cost per file as a ratio to the plain read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/dos_text.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "programs/fundamentals/scan_tickers.h"
#include "tools/sampledata/sample_data.h"
#include "tools/sampledata/sample_fundamentals.h"

namespace {

struct SampleDir {
  std::string path;
  SampleDir() {
    plat_test_reset();  // headless, and no file on the DOS standard handles
    char dir[] = "/tmp/scan_walk_bench_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so dir must be a writable array and
    // not a pointer to a literal.
    if (!mkdtemp(dir)) std::abort();
    path = dir;
    SampleOptions o;
    o.dir = path + "/W";
    o.stocks = 10000;
    o.funds = 0;
    o.fundamentals = true;
    std::string error;
    // The calls below and the benchmarks use paths relative to the generated directory, so it
    // becomes the current one first.
    if (sd_generate(o, error) != 0 || chdir(o.dir.c_str()) != 0) std::abort();
    prm_read_params(0);
    char list[KF_TEXT_SIZE] = {};
    std::strncpy(list, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
    // The ticker list stays open in this slot for all benchmarks, so opening it is not part of a
    // walk's time.
    if (kf_call(kFundListSlot, 0, 'O', list, 0, nullptr, nullptr, nullptr, 0) != 0) std::abort();
  }
  ~SampleDir() {
    // Files are closed and the directory left before it is removed.
    kf_close_all();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(path);
  }
};

SampleDir& sample() {
  // Built on the first call and kept until exit, so the benchmarks share one directory.
  static SampleDir dir;
  return dir;
}

void walk(benchmark::State& state, char service, const char* file) {
  // Called ahead of the loop to keep the generation out of the timing.
  sample();
  for (auto _ : state) {
    // A fresh walk each time, so no pass starts with the results of the last.
    ScanWalk w;
    w.service = service;
    w.act_on_missing = 1;
    w.scan_path = "SCAN\\";
    w.file_name = file;
    if (fund_collect_scan_tickers(w) != 0) state.SkipWithError("no stock matched");
    state.PauseTiming();
    // Each pass starts without a COMM.ER from the one before, and removing it is not timed.
    std::remove("COMM.ER");
    state.ResumeTiming();
  }
}

void read_lines(benchmark::State& state, const char* file) {
  sample();
  const std::string path = std::string("SCAN\\") + file;
  long lines = 0;
  for (auto _ : state) {
    std::FILE* f = plat_fopen(path, "rb");
    if (!f) state.SkipWithError("no scan file");
    // The baseline reads lines with a buffer of kScanLineBytes and does nothing but count them.
    char buffer[kScanLineBytes];
    while (blk_read_text_line(buffer, sizeof buffer, f) >= 0) ++lines;
    std::fclose(f);
  }
  // Using the count keeps the compiler from dropping it.
  benchmark::DoNotOptimize(lines);
}

void BM_CollectProSearchReport(benchmark::State& s) { walk(s, 'T', kSampleProSearchReport); }
void BM_ReadProSearchReportLines(benchmark::State& s) { read_lines(s, kSampleProSearchReport); }
void BM_CollectImportFile(benchmark::State& s) { walk(s, '@', kSampleImportFile); }
void BM_ReadImportFileLines(benchmark::State& s) { read_lines(s, kSampleImportFile); }

}  // namespace

// Each walk is followed by the plain read of the same file, so the two times can be set against
// each other.
BENCHMARK(BM_CollectProSearchReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProSearchReportLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectImportFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImportFileLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
