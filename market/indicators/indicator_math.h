// Small arithmetic shared by the indicator and rating code: saturating cuts
// of floats to integers, the exponential average step, finite guards.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero that saturates at the type's limits; NaN gives 0.
template <typename Int>
inline Int ind_cut(double x) {
  if (std::isnan(x)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (x <= lo) return std::numeric_limits<Int>::min();
  if (x >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(x);
}
inline int32_t ind_cut_int(double x) { return ind_cut<int32_t>(x); }
inline int16_t ind_cut_i16(double x) { return ind_cut<int16_t>(x); }

inline float ind_ema_factor(int n) { return 2.0f / (static_cast<float>(n) + 1.0f); }
inline float ind_ema_step(float avg, float x, float k) { return avg * (1.0f - k) + x * k; }

// A value that overflowed or lost its meaning is stored as the missing value.
inline float ind_finite(float x) { return std::isfinite(x) ? x : 0.0f; }

inline int ind_clamp_end(int end) { return end > 346 ? 346 : end; }
inline int ind_clamp_start(int start) { return start < 1 ? 1 : start; }

// The fixed-factor averages of a close: fast 0.18, mid 0.0725, slow 0.04.
struct FixedAverages {
  float fast, mid, slow;
  explicit FixedAverages(float start) : fast(start), mid(start), slow(start) {}
  void add(float c) {
    fast = fast * 0.82f + c * 0.18f;
    mid = mid * 0.9275f + c * 0.0725f;
    slow = slow * 0.96f + c * 0.04f;
  }
  // The mid average's change in hundredths of a percent, cut to an integer.
  int mid_change(float previous_mid) const {
    return ind_cut_int((mid - previous_mid) / mid * 10000.0f);
  }
  float ratio() const { return ind_finite((fast / slow - 1.0f) * 100.0f); }
};
