// Fuzz target: the holiday calendar over arbitrary holiday.idx bytes. The
// first two bytes choose the year; a found record must be taken as it stands.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/market_calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/holiday-fuzz-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    return std::string(tmpl);
  }();
  if (size < 2) return 0;
  const int year = 1960 + (data[0] | (data[1] << 8)) % 140;
  std::FILE* f = std::fopen("holiday.idx", "wb");
  if (!f) std::abort();
  if (size > 2) std::fwrite(data + 2, 1, size - 2, f);
  std::fclose(f);
  dt_holiday_year = 0;
  const int loaded = dt_load_holidays(year);
  if (year < kHolidayFirstYear && loaded) std::abort();
  const long at = static_cast<long>(year - kHolidayFirstYear) * kHolidayRecordBytes + 2;
  if (year >= kHolidayFirstYear && static_cast<long>(size) >= at + kHolidayRecordBytes &&
      data[at] == (year & 0xFF) && data[at + 1] == (year >> 8) &&
      std::memcmp(dt_holidays.names, data + at + 2, sizeof dt_holidays.names) != 0)
    std::abort();
  for (int d = -5; d < 400; d += 7) dt_market_weekday(static_cast<DayNumber>(d * 30));
  return 0;
}
