// Trendline points decoded from any bytes, then line values at days around
// them and the crossings of a price path with the lines: always finite.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analysis/trendlines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int group = data[0] & 1;
  uint8_t block1[512] = {}, block2[512] = {};
  size_t rest = size - 1;
  // The header's point bytes first, so short inputs reach them.
  const int at = group ? 69 : 96;
  std::memcpy(block1 + at, data + 1, rest < 40u ? rest : 40u);
  if (rest > 40) std::memcpy(block2, data + 41, rest - 40 < 512u ? rest - 40 : 512u);
  TrendlineSet set;
  trl_decode_points(group, block1, block2, set);
  for (const TrendLine& line : set.lines) {
    for (int day : {line.first.day - 1, static_cast<int>(line.first.day), line.second.day + 0,
                    line.second.day + 1, 32767, -32768, 0}) {
      float v[4], w[4];
      trl_line_values(set, day, v);
      trl_line_values(set, day + 1, w);
      for (int n = 0; n < 4; ++n) {
        if (!std::isfinite(v[n])) std::abort();
        trl_segments_cross(10.0, 12.0, v[n], w[n]);
      }
    }
  }
  uint8_t out1[512] = {}, out2[512] = {};
  trl_encode_points(group, set, out1, out2);
  return 0;
}
