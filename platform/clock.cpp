// The DOS clock stand-in.
#include "platform/clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

#include "platform/runtime_state.h"

namespace {

// Supplies date, time and ticks from the host clock or from a fixed start in ORV_CLOCK. Both
// sources become seconds of local time since 1970, to which the shared clock offset is added
// before the sum is split into date and time. The offset grows through plat_clock_advance, and in
// a headless run with a fixed start nothing else moves the time.
double real_now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

// Days from 1970-01-01 of a Gregorian date (proleptic).
long days_from_civil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 days make 400 years. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468, so the
  // result is 0.
  return era * 146097 + doe - 719468;
}

void civil_from_days(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes out the leap days so that the last day of a leap cycle does not spill into the next
  // year.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int>(yoe + era * 400);
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

// Seconds (local, as a count from 1970 without zone) of the fixed clock.
bool fixed_base(double& out) {
  const char* text = std::getenv("ORV_CLOCK");
  DosDateTime t;
  if (!text || !plat_parse_clock(text, t)) return false;
  out = days_from_civil(t.year, t.month, t.day) * 86400.0 + t.hour * 3600 + t.minute * 60 + t.second;
  return true;
}

double local_seconds_now() {
  double now = real_now();
  time_t secs = static_cast<time_t>(now);
  tm local;
  localtime_r(&secs, &local);
  return days_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400.0 +
         local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (now - secs);
}

}  // namespace

bool plat_parse_clock(const char* text, DosDateTime& t) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: a seventh conversion makes the count differ from 6.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (y < 1900 || y > 2100 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0)
    return false;
  t = {};
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return true;
}

DosDateTime plat_clock_now() {
  PlatformState& st = plat_state();
  double base;
  double secs;
  if (fixed_base(base)) {
    secs = base + st.clock_offset;
    // With a screen the fixed clock also runs on by the real time since clock_epoch.
    if (!st.headless) secs += real_now() - st.clock_epoch;
  } else {
    secs = local_seconds_now() + st.clock_offset;
  }
  // Floor, not truncation, keeps the time of day positive before 1970.
  long days = static_cast<long>(std::floor(secs / 86400.0));
  double in_day = secs - days * 86400.0;
  DosDateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  // The remainder can be as low as -6; adding 11 keeps it positive and makes day 0 a 4, Thursday.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  long whole = static_cast<long>(in_day);
  t.hour = static_cast<int>(whole / 3600);
  t.minute = static_cast<int>(whole / 60 % 60);
  t.second = static_cast<int>(whole % 60);
  t.hundredths = static_cast<int>((in_day - whole) * 100);
  if (t.hundredths > 99) t.hundredths = 99;
  return t;
}

void plat_clock_advance(double seconds) {
  if (seconds > 0) plat_state().clock_offset += seconds;
}

uint32_t plat_tick_count() {
  DosDateTime t = plat_clock_now();
  double secs = t.hour * 3600.0 + t.minute * 60 + t.second + t.hundredths / 100.0;
  // 10:00:00 is 36000 seconds, or 655433 ticks; the count starts again at midnight.
  return static_cast<uint32_t>(secs * 1193180.0 / 65536.0);
}
