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
