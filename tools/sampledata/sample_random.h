// The sample generator's random engine: xoshiro256** seeded by splitmix64,
// integers only, so one seed gives the same numbers from every compiler.
#pragma once
#include <cstdint>

struct SampleRandom {
  uint64_t state[4];
};

void sr_seed(SampleRandom& r, uint64_t seed);
uint64_t sr_next(SampleRandom& r);
// Uniform in 0 .. n - 1 (0 for n 0).
uint32_t sr_below(SampleRandom& r, uint32_t n);
// Uniform in lo .. hi inclusive.
int64_t sr_range(SampleRandom& r, int64_t lo, int64_t hi);
// True with probability percent / 100.
bool sr_percent(SampleRandom& r, uint32_t percent);
