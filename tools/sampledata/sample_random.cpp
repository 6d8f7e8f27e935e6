// xoshiro256** with a splitmix64 seeding.
#include "tools/sampledata/sample_random.h"

namespace {

// Fills a four-word state from one seed and steps it once per draw; sr_below, sr_range and
// sr_percent turn those draws into bounded numbers. Results depend on the order of calls, so an
// added or dropped draw shifts the ones after it.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void sr_seed(SampleRandom& r, uint64_t seed) {
  // splitmix64 advances seed through its reference, so each word comes from a new step.
  for (uint64_t& s : r.state) s = splitmix64(seed);
}

uint64_t sr_next(SampleRandom& r) {
  uint64_t* s = r.state;
  uint64_t result = rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

uint32_t sr_below(SampleRandom& r, uint32_t n) {
  // Scales the upper 32 bits to n without a division: 0x80000000 with n 100 gives 50.
  return static_cast<uint32_t>(((sr_next(r) >> 32) * n) >> 32);
}

int64_t sr_range(SampleRandom& r, int64_t lo, int64_t hi) {
  // An empty or reversed range returns lo without drawing, so the sequence does not advance.
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int64_t>(sr_next(r) % span);
}

bool sr_percent(SampleRandom& r, uint32_t percent) { return sr_below(r, 100) < percent; }
