// Time per ticker of the stock report indicator set, the Vantor rating of
// all 166 days and the market timing rating of 166 days, over one synthetic
// 346-day history.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "analysis/stock_rules.h"
#include "market/indicators/market_timing.h"

namespace {

std::unique_ptr<IndicatorWork> synthetic_history() {
  auto s = std::make_unique<IndicatorWork>();
  uint32_t seed = 2026;
  float c = 40.0f, m = 3000.0f;
  for (int i = 0; i < IND_SLOTS; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float step = static_cast<float>(static_cast<int>(seed >> 24) - 127) * 0.004f;
    c = std::fmax(1.0f, c + step);
    m += step * 20.0f;
    s->close[i] = c;
    s->high[i] = c + 0.25f + static_cast<float>(seed >> 28) * 0.05f;
    s->low[i] = c - 0.25f;
    s->open[i] = c;
    s->volume[i] = 20000 + (seed >> 12) % 80000;
    s->index_close[0][i] = m;
    s->index_high[0][i] = m + 10;
    s->index_low[0][i] = m - 10;
    s->index_open[0][i] = m;
    s->counts[0][i] = static_cast<int16_t>(600 + (seed >> 20) % 900);
    s->counts[1][i] = static_cast<int16_t>(600 + (seed >> 9) % 900);
    s->counts[4][i] = static_cast<int16_t>((seed >> 5) % 150);
    s->counts[5][i] = static_cast<int16_t>((seed >> 15) % 150);
    s->volume1[i] = (seed >> 7) % 500000;
    s->volume2[i] = (seed >> 11) % 500000;
  }
  return s;
}

void StockReportIndicators(benchmark::State& state) {
  auto s = synthetic_history();
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], out[IND_DAYS];
  for (auto _ : state) {
    ind_macd(12, 25, 9, IND_SLOTS, 1, s->close, line, signal, hist);
    ind_directional_movement(*s, 14, 0, IND_SLOTS, 1, s->high, s->low, s->close);
    ind_directional_movement(*s, 14, 1, IND_SLOTS, 1, s->high, s->low, s->close);
    ind_volume_index(*s, 21, IND_SLOTS, 1, s->close);
    ind_obv_ratio(*s, 21, IND_SLOTS, out, s->close, s->volume);
    ind_money_flow_ratio(*s, 21, IND_SLOTS, out, s->high, s->low, s->close);
    for (int n : {21, 100, 200}) ind_moving_average(n, IND_SLOTS, s->close, 200, out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

void VantorRatingAllDays(benchmark::State& state) {
  auto s = synthetic_history();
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
  auto s = synthetic_history();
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
