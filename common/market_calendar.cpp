// Market holidays by year and the trading-day test.
#include "common/market_calendar.h"

#include <fcntl.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "common/block_file.h"
#include "platform/files.h"
#include "platform/workers.h"

HolidayTable dt_holidays = {
    {"New Year's Day", "Presidents' Day", "Good Friday", "Memorial Day", "Independence Day",
     "Labor Day", "Thanksgiving Day", "Christmas Day", "Other", "Other"},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
int dt_holiday_year = 0;

namespace {

constexpr int kLastRecordYear = kHolidayFirstYear + 32766;  // record numbers are 16-bit

long long record_offset(int year) {
  return static_cast<long long>(year - kHolidayFirstYear) * kHolidayRecordBytes;
}


// Reads the year's record into the table; false when missing or foreign.
bool read_record(int year) {
  int fd = plat_open(kHolidayFileName, O_RDONLY);
  if (fd < 0) return false;
  uint8_t record[kHolidayRecordBytes];
  long got = -1;
  if (plat_seek(fd, record_offset(year)) >= 0)
    got = plat_read_full(fd, record, sizeof record);
  plat_close(fd);
  if (got != kHolidayRecordBytes || blk_get_i16(record, 0) != static_cast<int16_t>(year)) return false;
  std::memcpy(dt_holidays.names, record + 2, sizeof dt_holidays.names);
  for (int i = 0; i < kHolidays; ++i)
    dt_holidays.days[i] = blk_get_i16(record, 202 + 2 * i);
  return true;
}

DayNumber day_of(int day, int month, int year) { return dt_serial_of_date(day, month, year); }

// The years of a run kept in memory: a history walk crosses a year end two
// to eight times per ticker, and each crossing would read the file again.
// Starting afresh (dt_holiday_year 0) forgets them.
struct CachedYear {
  int year = 0;
  HolidayTable table;
};
constexpr int kCachedYears = 16;
CachedYear cached_years[kCachedYears];
int next_cached = 0;
// The main thread changes the kept years under the lock; worker threads read
// them under it, and hold a copy of one year until the generation moves.
std::mutex g_years_mutex;
std::atomic<unsigned> g_years_generation{0};

void forget_years() {
  std::lock_guard lock(g_years_mutex);
  for (CachedYear& c : cached_years) c.year = 0;
  next_cached = 0;
  ++g_years_generation;
}

void remember_year(int year) {
  std::lock_guard lock(g_years_mutex);
  ++g_years_generation;
  for (CachedYear& c : cached_years)
    if (c.year == year) {
      c.table = dt_holidays;
      return;
    }
  cached_years[next_cached] = {year, dt_holidays};
  next_cached = (next_cached + 1) % kCachedYears;
}

// A worker's trading-day test: only years the run has already kept, since
// loading one may write the holiday file; any other hands the job back.
struct WorkerYear {
  unsigned generation = 0;
  int year = 0;
  DayNumber days[kHolidays] = {};
};
thread_local WorkerYear t_year;

int worker_market_weekday(DayNumber d, int year, int weekday) {
  const unsigned generation = g_years_generation.load();
  if (t_year.year != year || t_year.generation != generation) {
    std::lock_guard lock(g_years_mutex);
    const CachedYear* kept = nullptr;
    for (const CachedYear& c : cached_years)
      if (c.year == year) kept = &c;
    if (!kept) {
      plat_hand_back();
      return weekday;
    }
    t_year.year = year;
    t_year.generation = generation;
    std::memcpy(t_year.days, kept->table.days, sizeof t_year.days);
  }
  for (DayNumber holiday : t_year.days)
    if (holiday != 0 && holiday == d) return 7;
  return weekday;
}

bool recall_year(int year) {
  for (const CachedYear& c : cached_years)
    if (c.year == year) {
      dt_holidays = c.table;
      return true;
    }
  return false;
}

// The n-th given weekday (0 Monday) of a month.
DayNumber nth_weekday(int year, int month, int weekday, int n) {
  long first = dt_serial_wide(1, month, year);
  int offset = (weekday - dt_weekday(first) + 7) % 7;
  return static_cast<DayNumber>(first + offset + 7 * (n - 1));
}

DayNumber last_weekday(int year, int month, int weekday) {
  long last = dt_serial_wide(dt_month_length(year, month), month, year);
  int back = (dt_weekday(last) - weekday + 7) % 7;
  return static_cast<DayNumber>(last - back);
}

DayNumber easter_sunday(int year) {
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return day_of(day, month, year);
}

// A fixed-date holiday moved off the weekend: Saturday to Friday, Sunday to Monday.
DayNumber observed(int day, int month, int year) {
  DayNumber d = day_of(day, month, year);
  int w = dt_weekday(d);
  if (w == 5) return static_cast<DayNumber>(d - 1);
  if (w == 6) return static_cast<DayNumber>(d + 1);
  return d;
}

}  // namespace

void dt_clear_holidays() { std::memset(&dt_holidays, 0, sizeof dt_holidays); }

void dt_default_holidays(int year) {
  DayNumber* days = dt_holidays.days;
  DayNumber new_year = day_of(1, 1, year);
  int w = dt_weekday(new_year);
  days[0] = w == 5 ? 0 : w == 6 ? static_cast<DayNumber>(new_year + 1) : new_year;
  days[1] = nth_weekday(year, 2, 0, 3);
  days[2] = static_cast<DayNumber>(easter_sunday(year) - 2);
  days[3] = last_weekday(year, 5, 0);
  days[4] = observed(4, 7, year);
  days[5] = nth_weekday(year, 9, 0, 1);
  days[6] = nth_weekday(year, 11, 3, 4);
  days[7] = observed(25, 12, year);
  days[8] = 0;
  days[9] = 0;
}

int dt_save_holidays(int year) {
  if (year < kHolidayFirstYear || year > kLastRecordYear) {
    dt_clear_holidays();
    return 0;
  }
  uint8_t record[kHolidayRecordBytes];
  blk_put_u16(record, 0, static_cast<uint16_t>(year));
  std::memcpy(record + 2, dt_holidays.names, sizeof dt_holidays.names);
  for (int i = 0; i < kHolidays; ++i) blk_put_u16(record, 202 + 2 * i, static_cast<uint16_t>(dt_holidays.days[i]));
  int fd = plat_open(kHolidayFileName, O_RDWR | O_CREAT, 0666);
  bool ok = fd >= 0;
  if (ok) {
    ok = plat_seek(fd, record_offset(year)) >= 0 &&
         plat_write_full(fd, record, sizeof record) == kHolidayRecordBytes;
    if (plat_close(fd) != 0) ok = false;
  }
  // The kept copy follows the file: the year is read again next time.
  {
    std::lock_guard lock(g_years_mutex);
    for (CachedYear& c : cached_years)
      if (c.year == year) c.year = 0;
    ++g_years_generation;
  }
  if (!ok) {
    dt_clear_holidays();
    return 0;
  }
  return 1;
}

int dt_load_holidays(int year) {
  if (year < kHolidayFirstYear || year > kLastRecordYear) {
    dt_clear_holidays();
    return 0;
  }
  if (read_record(year)) return 1;
  dt_default_holidays(year);
  const HolidayTable defaults = dt_holidays;
  if (dt_save_holidays(year)) return 1;
  // Not saved (read-only file or directory): the rules still give the year.
  dt_holidays = defaults;
  return 0;
}

int dt_market_weekday(DayNumber d) {
  int day, month, year;
  dt_date_of_serial(d, day, month, year);
  const int weekday = dt_weekday(d);
  if (year < kHolidayFirstYear) return weekday;
  if (plat_on_worker()) return worker_market_weekday(d, year, weekday);
  if (year != dt_holiday_year) {
    if (dt_holiday_year == 0) forget_years();
    if (!recall_year(year)) {
      dt_load_holidays(year);
      remember_year(year);
    }
    dt_holiday_year = year;
  }
  for (DayNumber holiday : dt_holidays.days)
    if (holiday != 0 && holiday == d) return 7;
  return weekday;
}
