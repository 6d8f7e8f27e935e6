// Fuzz target: months back from any day by any count. The day stays within
// the day number range, never later than the day for a count above 0 and
// never earlier for one below, and a count of 0 keeps it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/months_before.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  int16_t day = 0;
  int32_t months = 0;
  std::memcpy(&day, data, sizeof day);
  std::memcpy(&months, data + 2, sizeof months);
  const DayNumber got = dt_months_before(day, months);
  if (got < kDayNumberMin || got > kDayNumberMax) std::abort();
  if (months > 0 && got > day) std::abort();
  if (months < 0 && got < day) std::abort();
  if (months == 0 && got != day) std::abort();
  return 0;
}
