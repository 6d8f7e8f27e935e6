// A 10,000-ticker master list: stored with 'S', walked with 'F'/'N' and
// searched with 'G'.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "platform/runtime.h"

namespace {

// Times a keyed ticker list of 10,000 symbols in three ways: building it, walking it in order and
// looking up each symbol. The same generated symbols serve all three, and each list lives in its
// own temporary directory, open in slot 0. The store benchmark makes the directory and the list
// anew in each iteration, so that set-up is part of its time. The walk and the lookups share a
// helper that stores the list once before the timed loop.
constexpr int kTickers = 10000;

// A fixed seed gives the same symbols on every run. The four digits are the loop index, so no two
// symbols are equal even when their letters are: index 7 always ends in 0007.
std::vector<std::string> tickers() {
  std::vector<std::string> out;
  unsigned x = 12345;
  for (int i = 0; i < kTickers; ++i) {
    x = x * 1103515245u + 12345u;
    char b[9];
    std::snprintf(b, sizeof b, "%c%c%04d", 'A' + (x >> 16) % 26, 'A' + (x >> 8) % 26, i);
    out.push_back(b);
  }
  return out;
}

struct ListDir {
  std::string path;
  ListDir() {
    plat_test_reset();  // headless, and no file on the DOS standard handles
    char dir[] = "/tmp/ticlist_bench_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    path = dir;
  }
  // The process still stands in the removed directory afterwards; the next ListDir can follow
  // because its template is an absolute path.
  ~ListDir() { std::filesystem::remove_all(path); }
};

int open_list() {
  char name[] = "TICLIST";
  return kf_call(0, 0, 'O', name, 0, nullptr, nullptr, nullptr, 0);
}

void store_all(const std::vector<std::string>& all) {
  open_list();
  TickerListRecord r{};
  // Two bytes copy the letter and its terminator.
  std::memcpy(r.type, "S", 2);
  std::memcpy(r.status, "A", 2);
  char text[KF_TEXT_SIZE];
  for (auto& t : all) {
    std::strcpy(text, t.c_str());
    std::strcpy(r.ticker, t.c_str());
    ml_call(0, 0, 'S', text, r);
  }
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
}

void BM_TicListStore(benchmark::State& state) {
  auto all = tickers();
  for (auto _ : state) {
    ListDir dir;
    store_all(all);
  }
  state.SetItemsProcessed(state.iterations() * kTickers);
}

// Runs `pass` once an iteration over the stored list, open in slot 0.
template <class Pass>
void over_stored_list(benchmark::State& state, Pass pass) {
  auto all = tickers();
  ListDir dir;
  store_all(all);
  open_list();
  TickerListRecord r{};
  char text[KF_TEXT_SIZE];
  for (auto _ : state)
    if (!pass(all, r, text)) state.SkipWithError("the list lost tickers");
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * kTickers);
}

void BM_TicListWalk(benchmark::State& state) {
  over_stored_list(state, [](const std::vector<std::string>&, TickerListRecord& r, char* text) {
    int n = 0;
    // A record number of 0 ends the walk. The count must match exactly, so both a lost and a
    // repeated record fail the pass.
    for (int rec = ml_call(0, 0, 'F', text, r); rec; rec = ml_call(0, 0, 'N', text, r)) ++n;
    return n == kTickers;
  });
}

void BM_TicListGet(benchmark::State& state) {
  over_stored_list(state, [](const std::vector<std::string>& all, TickerListRecord& r, char* text) {
    for (auto& t : all) {
      std::strcpy(text, t.c_str());
      if (!ml_call(0, 0, 'G', text, r)) return false;
    }
    return true;
  });
}

}  // namespace

BENCHMARK(BM_TicListStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicListWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicListGet)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
