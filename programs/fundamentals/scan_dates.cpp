// Scan file dates.
#include "programs/fundamentals/scan_dates.h"

#include <cstdio>
#include <string>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "common/message_pager.h"
#include "platform/files.h"
#include "programs/fundamentals/scan_tickers.h"

namespace {

// Reads month/day/year dates out of text lines and finds the one that dates a whole scan file.
// Every reader ends in fund_slash_date, which works outwards from a given slash and sets the
// caller's day only when the date is complete and real. The file reader looks for a marker line
// first, then picks the slash to try, and refuses a date after today.
bool digit(char c) { return c >= '0' && c <= '9'; }

// The text's line end is not part of a date.
std::string_view without_end(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

long today() {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  return dt_serial_wide(day, month, year);
}

}  // namespace

int fund_slash_date(std::string_view text, size_t slash, DayNumber& day) {
  text = without_end(text);
  if (slash == 0 || slash >= text.size() || text[slash] != '/') return 0;
  const char units = text[slash - 1];
  const char tens = slash >= 2 ? text[slash - 2] : ' ';
  if (!digit(units)) return 0;
  // "12/31/99" has the units 2 and the tens '1', which makes 12. "19/" makes 19 and is refused by
  // the range test below.
  int month = units - '0';
  if (tens == '1')
    month += 10;
  else if (tens != ' ' && tens != '0')
    return 0;
  size_t at = slash + 1;
  if (at >= text.size() || !digit(text[at])) return 0;
  int d = text[at++] - '0';
  if (at < text.size() && text[at] != '/') {
    if (!digit(text[at])) return 0;
    d = d * 10 + (text[at++] - '0');
  }
  if (at + 2 >= text.size() || text[at] != '/' || !digit(text[at + 1]) || !digit(text[at + 2])) return 0;
  const int year = dt_full_year((text[at + 1] - '0') * 10 + (text[at + 2] - '0'));
  // The month is tested before the month's length is asked for, so that call gets only 1 to 12.
  if (month < 1 || month > 12 || d < 1 || d > dt_month_length(year, month)) return 0;
  const long serial = dt_serial_wide(d, month, year);
  // Tested in the wide type, before the cast to DayNumber could change the value.
  if (serial < 1 || serial > kDayNumberMax) return 0;
  day = static_cast<DayNumber>(serial);
  return 1;
}

int fund_line_date(std::string_view text, DayNumber& day) {
  const size_t slash = text.find('/');
  return slash == std::string_view::npos ? 0 : fund_slash_date(text, slash, day);
}

int fund_scan_file_date(std::string_view name, DayNumber& date, std::string_view scan_directory,
                        char service) {
  const std::string path = std::string(scan_directory) + std::string(name);
  std::FILE* f = plat_fopen(path, "rb");
  DayNumber found = 0;
  bool have = false;
  if (f != nullptr) {
    char buffer[kScanLineBytes];
    const char* marker = service == '@' ? "BASE DATA UPDATED" : "Prosearch";
    bool marked = false;
    for (int n; !have && (n = blk_read_text_line(buffer, sizeof buffer, f)) >= 0;) {
      const std::string_view line(buffer, static_cast<size_t>(n));
      if (!marked) {
        marked = line.find(marker) != std::string_view::npos;
        if (!marked) continue;
        if (service == '@') {
          // Each slash of the marker line is tried until one belongs to a date. The search ends
          // with this line even if none does.
          for (size_t s = line.find('/'); !have && s != std::string_view::npos; s = line.find('/', s + 1))
            have = fund_slash_date(line, s, found);
          break;
        }
        // The report's date may stand on its "Prosearch" line.
      }
      size_t slash = line.find('/');
      if (slash == std::string_view::npos) continue;
      const size_t dash = line.find('-');
      // In a range such as "1/2/98 - 3/4/98" the slash after the dash is taken, which gives
      // 3/4/98.
      if (dash != std::string_view::npos && line.find('/', dash) != std::string_view::npos)
        slash = line.find('/', dash);
      have = fund_slash_date(line, slash, found);
      break;
    }
    std::fclose(f);
  }
  if (!have) {
    msg_show(74);
    return -1;
  }
  if (found > today()) {
    msg_show(75);
    return -1;
  }
  date = found;
  return 1;
}
