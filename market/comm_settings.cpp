// Reading and writing the communication settings.
#include "market/comm_settings.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "common/block_file.h"
#include "common/dos_services.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "platform/files.h"

namespace {

// Reads market hours, report flags and fund settings from fixed offsets in the first block of one
// settings file, and rewrites a single digit of it. The hours are combined with the system date
// and time to tell which data day should be complete. Unreadable hours or flags fall back to
// defaults, while the fund settings report an error code instead. Times are held as minutes of the
// day, so 9:30 is 570.
constexpr int kOpenTimeDefault = 9 * 60 + 30;
constexpr int kCloseTimeDefault = 16 * 60;

// Block 1, or false when the file is missing, cannot be opened (dialog) or
// is short.
bool read_settings_block(uint8_t* block) {
  int fd = plat_open(kCommSettingsFileName, O_RDONLY);
  if (ferr_check_open_handle(fd, kCommSettingsFileName, 1) != 0) return false;
  int16_t got = blk_read_block(fd, 1, block);
  blk_close_file(fd);
  return got == kBlockBytes;
}

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// "H:MM", "HH:M" ... within 0-23 and 0-59 as minutes of the day; else the default.
int read_time(const uint8_t* field, int fallback) {
  int pos = 0, hours = 0, minutes = 0, digits = 0;
  while (pos < 5 && is_digit(field[pos]) && digits < 2) hours = hours * 10 + (field[pos++] - '0'), ++digits;
  // For "9:30" one digit is read before the colon, then two after it, and the zero byte at
  // position 4 ends the field: 9 * 60 + 30 = 570. "16:00" fills all five bytes and needs no
  // terminator.
  if (digits == 0 || pos >= 5 || field[pos] != ':') return fallback;
  ++pos;
  digits = 0;
  while (pos < 5 && is_digit(field[pos]) && digits < 2) minutes = minutes * 10 + (field[pos++] - '0'), ++digits;
  if (digits == 0 || (pos < 5 && field[pos] != 0)) return fallback;
  if (hours > 23 || minutes > 59) return fallback;
  return hours * 60 + minutes;
}

// Weekday values above 4 are stepped over; a day that already qualifies is returned unchanged.
DayNumber last_trading_day_from(DayNumber d) {
  while (dt_market_weekday(d) > 4) --d;
  return d;
}

}  // namespace

void cfg_expected_data_day(DayNumber data_date, DayNumber& expected_day, DayNumber& previous_day,
                           int& intraday) {
  int open_time = kOpenTimeDefault, close_time = kCloseTimeDefault;
  uint8_t block[kBlockBytes] = {};
  if (read_settings_block(block)) {
    open_time = read_time(block + 34, kOpenTimeDefault);
    close_time = read_time(block + 39, kCloseTimeDefault);
  }
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  DayNumber today = dt_serial_of_date(day, month, year);
  int16_t hours, minutes, seconds, hundredths;
  sys_get_time(hours, minutes, seconds, hundredths);
  long now = hours * 3600L + minutes * 60L + seconds;

  intraday = 0;
  // With the default hours and today's data, 9:00 expects yesterday, 10:00 expects today with
  // intraday 1, and 17:00 expects today with intraday 0.
  if (data_date == today) {
    if (now < open_time * 60L) {
      expected_day = static_cast<DayNumber>(today - 1);
    } else {
      expected_day = today;
      if (now < close_time * 60L) intraday = 1;
    }
    // When today is no trading day, the expected day moves back and the market cannot be open,
    // whatever the clock says.
    while (dt_market_weekday(expected_day) > 4) {
      --expected_day;
      intraday = 0;
    }
  } else {
    // An older or later data date is taken as it stands, without a weekday check.
    expected_day = data_date;
  }
  previous_day = last_trading_day_from(static_cast<DayNumber>(expected_day - 1));
}

void cfg_read_report_flags(char five_flags[6]) {
  // Six bytes include the terminator, so the caller has a valid string even when the read fails.
  std::memcpy(five_flags, "NNNNN", 6);
  uint8_t block[kBlockBytes] = {};
  if (!read_settings_block(block)) return;
  for (int i = 0; i < 5; ++i) five_flags[i] = block[372 + i] ? static_cast<char>(block[372 + i]) : 'N';
}

int cfg_fund_settings(int mode, int& digit5, int& digit246, int& number21) {
  if (mode != 0 && mode != 1) return -2;
  // Only the write needs update access.
  int fd = plat_open(kCommSettingsFileName, mode == 1 ? O_RDWR : O_RDONLY);
  // A missing file returns before the open check is called.
  if (fd < 0 && errno == ENOENT) return -1;
  if (int rc = ferr_check_open_handle(fd, kCommSettingsFileName, 0)) return rc;
  uint8_t block[kBlockBytes] = {};
  int result = 0;
  if (blk_read_block(fd, 1, block) != kBlockBytes) {
    result = -1;
  } else if (mode == 0) {
    number21 = 0;
    // At most four digits are taken, ending at the first other byte.
    for (int i = 21; i < 25 && is_digit(block[i]); ++i) number21 = number21 * 10 + (block[i] - '0');
    digit5 = is_digit(block[5]) ? block[5] - '0' : 0;
    digit246 = is_digit(block[246]) ? block[246] - '0' : 5;
  } else {
    // The parameter is a reference, so the caller also sees the corrected value.
    if (digit246 < 0 || digit246 > 5) digit246 = 5;
    // The block was read whole first, so the write changes this byte alone.
    block[246] = static_cast<uint8_t>('0' + digit246);
    result = blk_write_block(fd, 1, block);
  }
  int closed = blk_close_file(fd);
  // A close error is returned only when nothing failed earlier.
  if (result == 0) result = closed;
  return result;
}
