// Report run checks.
#include "market/report_checks.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/error_log.h"
#include "common/market_calendar.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/comm_settings.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/report_command.h"
#include "market/report_settings.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

// Checks made around a report run: that the needed lists and the market index exist, which date a
// report carries, whether the data date fits, whether the disk has room and whether computed
// values are plausible. Most failures show a message or write to the report log, using the data
// date from the system parameters. The date functions build on the expected data day and on week
// bounds that run from one Friday to the next. Results differ in sense: the list and disk checks
// return 1 to go on, while the range check returns 0 for a good value.
constexpr int kLogReports = 4;
constexpr int kHoliday = 7;

// Returns 0, the checks' result for stopping, so that callers can report and return in one
// statement.
int16_t list_missing(int help, const char* text) {
  msg_show(help);
  log_append(kLogReports, 0, "", prm_params.data_date, text);
  return 0;
}

bool list_exists(const std::string& directory, const char* list) {
  std::string name = list;
  return kf_files_exist(directory, name) == 0;
}

bool file_exists(const std::string& path) {
  std::vector<DosFileInfo> found;
  return plat_find_files(path, 0, found) == 0 && !found.empty();
}

bool market_index_exists() {
  std::string symbol;
  rpt_settings_text(SETTINGS_MARKET_INDEX, 0, symbol);
  // Either a ticker file or a group file will do. The symbol is validated first, so a refused one
  // is never made into a path.
  if (px_ticker_is_valid(symbol) &&
      (file_exists(px_file_name(prm_directory(DIR_TICKER), symbol, ".DTA")) ||
       file_exists(px_file_name(prm_directory(DIR_GROUP), symbol, ".IDD"))))
    return true;
  msg_show(27);
  // The symbol comes from the settings and may hold control characters, so only printable ASCII
  // reaches the log.
  std::string printable;
  for (char c : symbol)
    if (c >= ' ' && c < 127) printable += c;
  log_append(kLogReports, 1, printable, prm_params.data_date,
             "Relative Strength Market Index not found");
  return false;
}

}  // namespace

int16_t rpt_check_master_lists(int type) {
  if (!list_exists(prm_directory(DIR_TICKER), "TICLIST"))
    return list_missing(25, "Master Ticker List not found");
  if (type == 1 && !list_exists(prm_directory(DIR_GROUP), "GRPLIST"))
    return list_missing(26, "Group/Sector List not found");
  // Account reports end here and do not need the market index; the other types go on to check it.
  if (type == 2)
    return list_exists(prm_directory(DIR_ACCOUNT), "ACCLIST")
               ? 1
               : list_missing(29, "Account List not found");
  return market_index_exists() ? 1 : 0;
}

// Weekday 0 is Monday. The start is the Friday before e and the end is the Friday on or after it:
// a Monday numbered 100 gives 97 to 104, and Friday 104 gives 97 to 104 as well. Holidays can pull
// the end forward.
void rpt_week_bounds(DayNumber e, DayNumber& start, DayNumber& end) {
  auto is = [](int day, int weekday) {
    return dt_market_weekday(static_cast<DayNumber>(day)) == weekday;
  };
  int s = e, n = e;
  switch (dt_weekday(e)) {
    case 0:
      s = e - 3;
      n = e + 4;
      break;
    case 1:
      s = e - 4;
      n = e + 3;
      break;
    case 2:
      s = e - 5;
      // On a Wednesday the week ends at once if neither Thursday nor Friday is a trading day; if
      // either is, the end stays on Friday.
      n = (is(e + 1, 3) || is(e + 2, 4)) ? e + 2 : e;
      break;
    case 3:
      s = e - 6;
      n = is(e + 1, 4) ? e + 1 : e;
      break;
    case 4:
      s = e - 7;
      n = e;
      break;
    case 5:
      s = e - 1;
      n = e + 6;
      break;
    default:
      s = e - 2;
      n = e + 5;
      break;
  }
  start = static_cast<DayNumber>(s);
  end = static_cast<DayNumber>(n);
}

// Codes below 912 take the expected day when the data is at that day or the one before. Otherwise
// older data makes the expected day follow the data date, except for codes 913 and 914, which stay
// with today.
DayNumber rpt_report_date(int code, DayNumber today, DayNumber data_date) {
  DayNumber e = 0, p = 0;
  int intraday = 0;
  cfg_expected_data_day(today, e, p, intraday);
  const bool batch = rpt_is_batch_code(code);
  if (code < 912 && (data_date == e || data_date == p)) return e;
  if (code != 913 && code != 914 && data_date < today)
    cfg_expected_data_day(data_date, e, p, intraday);
  if (!batch) return e;
  // Steps back over holidays before the week is worked out; the guard ends the search after 30
  // days.
  for (int guard = 0; guard < 30 && dt_market_weekday(e) == kHoliday; ++guard) --e;
  DayNumber start = 0, end = 0;
  rpt_week_bounds(e, start, end);
  // Batch reports carry the last finished week: Wednesday 102 lies before its end at 104 and gives
  // 97, while Friday 104 gives 104.
  return e < end ? start : end;
}

DayNumber rpt_run_today() {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  const long serial = dt_serial_wide(day, month, year);
  // A clock date that does not fit a day number falls back to the data date, since the cast would
  // turn it into some other day.
  if (serial < 1 || serial > kDayNumberMax) return prm_params.data_date;
  return static_cast<DayNumber>(serial);
}

void rpt_check_data_date(int weekly, std::string_view date_text) {
  const DayNumber date = dt_text_to_serial(date_text);
  DayNumber e = 0, p = 0;
  int intraday = 0;
  cfg_expected_data_day(prm_params.data_date, e, p, intraday);
  bool misfit;
  if (weekly) {
    DayNumber start = 0, end = 0;
    rpt_week_bounds(e, start, end);
    misfit = date < start || date > end;
  } else {
    // Outside intraday use the date must equal e exactly; with intraday set, anything from p to e
    // passes.
    misfit = date > e || date < (intraday ? p : e);
  }
  if (misfit) msg_show(1);
}

int16_t rpt_check_disk_space() {
  const std::string directory = prm_directory(DIR_TICKER);
  std::vector<DosFileInfo> files;
  plat_find_files(directory + "*.dta", 0, files);
  if (files.empty()) return 0;
  // Allows 1024 bytes for every 21 ticker files plus one more: 100 files need (4 + 1) * 1024 =
  // 5120 bytes, shown as 5K.
  const uint64_t need = (files.size() / 21 + 1) * 1024;
  uint64_t free_bytes = 0;
  // Unknown free space: the table writes report a full disk themselves.
  if (sys_disk_free(directory, free_bytes) != 0) return 1;
  if (free_bytes >= need) return 1;

  // The screen area is saved before the box is drawn, and the restore must name the same rectangle
  // because the buffer was sized for it.
  uint8_t* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(8, 10, 20, 68)));
  scr_save_rect(8, 10, 20, 68, saved);
  // The box takes both rows and then both columns, unlike the save and restore calls, which take
  // top, left, bottom, right.
  scr_draw_box(8, 20, 10, 68, 4, frame_fg(), frame_bg(), frame_fg(), " WARNING ");
  scr_scroll_window(0, text_fg(), text_bg(), 9, 11, 19, 67, 0);
  const std::string amount = need < 1000000 ? std::to_string((need + 500) / 1000) + "K"
                                            : std::to_string((need + 500000) / 1000000) + "M";
  const struct {
    int row;
    std::string text;
  } lines[] = {
      {10, "There is insufficient space on your ORV system drive"},
      {11, "to continue without running out of disk space."},
      {14, "You will need approximately " + amount + " to generate"},
      {15, "reports."},
      {18, "Please delete unnecessary files."},
  };
  for (const auto& line : lines) scr_write_at(line.row, 13, text_fg(), text_bg(), line.text);
  int kind = 0;
  int16_t code = 0;
  dlg_wait_key(kind, code);
  scr_restore_rect(8, 10, 20, 68, saved);
  mem_free(saved);
  log_append(kLogReports, 0, "", prm_params.data_date,
             "Insufficient disk space - ORV system drive");
  return 0;
}

int16_t rpt_check_range(int kind, std::string_view ticker, int index, double value, double* maxima,
                        double* minima) {
  if (std::isfinite(value) && value > -1000.0 && value < 1000.0) {
    // A negative index checks the value without recording it; otherwise both arrays must have an
    // entry at that index.
    if (index >= 0) {
      if (value > maxima[index]) maxima[index] = value;
      if (value < minima[index]) minima[index] = value;
    }
    return 0;
  }
  static const char* const kStockTags[] = {"(ST delta)", "(LT delta)", "(Vol Acc)", "(21 day OBV)"};
  static const char* const kGroupTags[] = {"(RSR)", "(MAC)", "(DMI)",
                                           "(PVI)", "(VA)",  "(volatility)"};
  const char* tag = "";
  if (kind == 0 && index >= 0 && index < 4) tag = kStockTags[index];
  if (kind == 1 && index >= 0 && index < 6) tag = kGroupTags[index];
  const std::string message =
      std::string(" Range error ") + tag + " - Check price/volume data for validity";
  const int logged = log_append(kLogReports, 1, ticker, prm_params.data_date, message);
  // A value out of range never returns 0: a log error is passed on, and a successful log entry
  // becomes -1.
  return static_cast<int16_t>(logged != 0 ? logged : -1);
}
