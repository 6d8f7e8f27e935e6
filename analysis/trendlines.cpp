// Trendline values and the step crossing test.
#include "analysis/trendlines.h"

#include <algorithm>
#include <cmath>

#include "market/indicators/indicator_math.h"

// Finds where trendlines stand on a given day, whether two price steps meet, and how a price is
// packed into three bytes. A line gives 0.0 before its earlier day and runs on past its later one.
void trl_line_values(TrendlineSet& set, int day, float out[4]) {
  for (int n = 0; n < 4; ++n) {
    out[n] = 0.0f;
    TrendLine& line = set.lines[n];
    if (line.first.day == 0 || day < std::min(line.first.day, line.second.day)) continue;
    bool same_point = line.first.day == line.second.day && line.first.price == line.second.price;
    if (same_point) {
      // Callers see the moved day: the line is flat from here on.
      if (line.first.day < INT16_MAX) line.second.day = static_cast<int16_t>(line.first.day + 1);
      out[n] = ind_finite(line.first.price);
      continue;
    }
    // Negative when the points are in reverse order; the price difference changes sign too, so the
    // slope is the same.
    int span = line.second.day - line.first.day;
    if (span == 0) continue;
    float slope = (line.second.price - line.first.price) / static_cast<float>(span);
    float value = slope * static_cast<float>(day) +
                  (line.first.price - slope * static_cast<float>(line.first.day));
    out[n] = ind_finite(value);
  }
}

int trl_segments_cross(double x1, double x2, double x3, double x4) {
  double s = x2 - x1, u = x4 - x3;
  // Equal slopes have no single meeting point, and s - u would be a zero divisor below.
  if ((s == 0 && u == 0) || s == u) return 0;
  // x1 + s t = x3 + u t
  double t = (x3 - x1) / (s - u);
  return t >= 0 && t <= 1 ? 1 : 0;
}

void blk_put_value24(std::span<uint8_t> buffer, int offset, float price) {
  // Half a cent is added before the cut, which rounds 12.345 to 1235.
  int32_t v = ind_cut_int((static_cast<double>(price) + 0.005) * 100.0);
  v = std::clamp<int32_t>(v, 0, 0xFFFFFF);
  for (int b = 0; b < 3; ++b) {
    size_t at = static_cast<size_t>(offset) + b;
    if (offset >= 0 && at < buffer.size()) buffer[at] = static_cast<uint8_t>(v >> (8 * b));
  }
}
