// A group file's blocks 1 and 2 from the input: the member walk's symbol
// extraction under every type letter, and the breakout test of the decoded
// lines over a fixed close series.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/trendlines.h"
#include "market/group_members.h"
#include "market/indicators/indicator_series.h"
#include "programs/groupreports/group_calc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t block1[512] = {}, block2[512] = {};
  std::memcpy(block1, data, size < 512 ? size : 512);
  if (size > 512) std::memcpy(block2, data + 512, size - 512 < 512 ? size - 512 : 512);
  char slots[400];
  std::memcpy(slots, block1 + 90, sizeof slots);
  for (char type : {'S', 'G', 'B', 'M', 'U', 'A', static_cast<char>(block1[40])})
    for (const std::string& s : rpt_group_member_symbols(type, slots))
      if (s.empty() || s.size() > 8) __builtin_trap();

  TrendlineSet set;
  trl_decode_points(1, block1, block2, set);
  static float close[IND_SLOTS];
  for (int i = 0; i < IND_SLOTS; ++i) close[i] = 10.0f + static_cast<float>(i % 17);
  for (int i = IND_SLOTS - 1; i >= 1; --i) {
    float before[4], after[4];
    trl_line_values(set, 5000 + i - 1, before);
    trl_line_values(set, 5000 + i, after);
    for (int n = 0; n < 4; ++n) trl_segments_cross(close[i - 1], close[i], before[n], after[n]);
  }
  return 0;
}
