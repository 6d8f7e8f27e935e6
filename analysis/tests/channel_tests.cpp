// The 125-day price and OBV channels against the plain window scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "analysis/rating_series.h"

// Fills highs, lows and OBV with repeatable pseudo-random numbers, runs both channel functions
// over all slots and compares each slot with a direct maximum or minimum over its window. The
// small value ranges make ties frequent.
TEST(Channels, EqualThePlainWindowScan) {
  auto w = std::make_unique<IndicatorWork>();
  auto r = std::make_unique<StockRatingSeries>();
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < IND_SLOTS; ++i) {
    w->high[i] = static_cast<float>(next() % 50);  // many equal values
    w->low[i] = static_cast<float>(next() % 50);
    w->obv[i] = static_cast<float>(static_cast<int>(next() % 100) - 50);
  }
  ind_price_channel(*w, *r, IND_SLOTS);
  ind_obv_channel(*w, *r, IND_SLOTS);
  for (int i = 0; i < IND_SLOTS; ++i) {
    // The window is 125 slots ending at i, so i = 200 scans 76 to 200; early slots have a shorter
    // one.
    const int from = std::max(i - 124, 0);
    // Slots 0 to 54 are expected to hold 0.
    const bool out = i >= 55;
    EXPECT_EQ(r->price_high[i], out ? *std::max_element(w->high + from, w->high + i + 1) : 0) << i;
    EXPECT_EQ(r->price_low[i], out ? *std::min_element(w->low + from, w->low + i + 1) : 0) << i;
    EXPECT_EQ(r->obv_high[i], out ? *std::max_element(w->obv + from, w->obv + i + 1) : 0) << i;
    EXPECT_EQ(r->obv_low[i], out ? *std::min_element(w->obv + from, w->obv + i + 1) : 0) << i;
  }
}
