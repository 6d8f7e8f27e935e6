// Builds a 346-day history (prices, volumes, market series) from fuzz input:
// zero, flat, inverted and maximal values all occur.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "market/indicators/indicator_series.h"

// Turns a byte string of any length into a full history. FuzzBytes hands out bytes in order and
// starts over at the end, so short input still fills every day, and empty input yields zeros.
// fuzz_history draws its values from it in a fixed order, so the same bytes rebuild the same
// history.
struct FuzzBytes {
  const uint8_t* data;
  size_t size, at = 0;
  uint32_t next32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | (size ? data[at++ % size] : 0);
    return v;
  }
  uint8_t next8() { return size ? data[at++ % size] : 0; }
};

inline float fuzz_price(FuzzBytes& in) {
  uint8_t kind = in.next8();
  uint32_t raw = in.next32();
  switch (kind % 4) {
    case 0: return 0.0f;
    case 1: return static_cast<float>(raw % 100000) * 0.01f;
    case 2: return static_cast<float>(raw);  // up to 2^32 - 1, a price of format 'I'
    default: return static_cast<float>(raw % 1000);
  }
}

inline void fuzz_history(FuzzBytes& in, IndicatorWork& s) {
  for (int i = 0; i < IND_SLOTS; ++i) {
    s.close[i] = fuzz_price(in);
    // One bit chooses a flat day; otherwise the high is drawn on its own and may lie below the
    // low.
    s.high[i] = (in.next8() & 1) ? s.close[i] : fuzz_price(in);
    s.low[i] = (in.next8() & 1) ? s.close[i] : fuzz_price(in);
    s.open[i] = s.close[i];
    s.volume[i] = in.next32();
    for (int x = 0; x < 3; ++x) {
      s.index_close[x][i] = fuzz_price(in);
      s.index_high[x][i] = s.index_close[x][i] + static_cast<float>(in.next8());
      // A close of 0 can give a negative low here.
      s.index_low[x][i] = s.index_close[x][i] - static_cast<float>(in.next8());
      s.index_open[x][i] = s.index_close[x][i];
    }
    for (auto& count : s.counts) count[i] = static_cast<int16_t>(in.next32());
    s.volume1[i] = in.next32();
    s.volume2[i] = in.next32();
  }
}

// The length comes from the array type, so a pointer does not compile; abort makes the fuzzer
// report the input.
template <typename T, size_t N>
inline void fuzz_require_finite(const T (&series)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!std::isfinite(static_cast<double>(series[i]))) std::abort();
}
