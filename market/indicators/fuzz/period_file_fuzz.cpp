// The period-file reader on one block: every period taken is 1..179 or the
// position's default, whatever the bytes.
#include <cstdlib>
#include <cstring>

#include "market/indicators/indicator_periods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t block[512] = {};
  std::memcpy(block, data, size < sizeof block ? size : sizeof block);
  IndicatorPeriods defaults, p;
  ind_default_periods(defaults);
  p = defaults;
  ind_apply_market_block(p, block);
  for (int i = 1; i <= MARKET_PERIODS; ++i) {
    int v = ind_market_period(p, i);
    if (v != block[i <= 32 ? 9 + i : 17 + i] && v != ind_market_period(defaults, i)) std::abort();
    if (v > 179) std::abort();
  }
  for (int set = -1; set <= 3; ++set) ind_apply_ticker_block(p, block, set);
  for (int i = 1; i <= TICKER_PERIODS; ++i)
    if (ind_ticker_period(p, i) > 179) std::abort();
  return 0;
}
