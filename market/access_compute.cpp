// Compute Access: windows of up to 146 trading days over the active stocks
// of the master ticker list, one row per day into ACCESS.DAT.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/date_texts.h"
#include "common/date_time_text.h"
#include "common/dos_services.h"
#include "common/error_log.h"
#include "common/market_calendar.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/stop_confirm.h"
#include "market/access_conditions.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

constexpr int kWindowDays = 146;
constexpr int kLogAccess = 10;
constexpr int kTickerListSlot = 0;

IndicatorWork work;

bool trading(int d) { return dt_market_weekday(static_cast<DayNumber>(d)) < 5; }

DayNumber trading_before(int d) {
  for (int guard = 0; guard < 60 && d > -32768; ++guard)
    if (trading(--d)) return static_cast<DayNumber>(d);
  return static_cast<DayNumber>(d);
}

std::string printable(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c)
    if (*c >= ' ' && *c < 127) out += *c;
  return out;
}

long seconds_now() {
  int16_t h, m, s, hundredths;
  sys_get_time(h, m, s, hundredths);
  return h * 3600L + m * 60L + s + (hundredths > 50 ? 1 : 0);
}

const char* const kNotice[4] = {
    "Updating the Access Index can be a very lengthy process.  The system",
    "will compute the estimated processing time after one pass through your",
    "data base.  If you wish to stop the update process, you may press ESCape.",
    "You may begin updating again at a later time without losing information.",
};

void show_notice(int row) {
  scr_scroll_window(0, text_fg(), text_bg(), row, 1, row + 7, 78, 0);
  scr_draw_box(row, row + 7, 1, 78, 4, frame_fg(), frame_bg(), frame_fg(), "");
  for (int i = 0; i < 4; ++i) scr_write_at(row + 2 + i, 2, text_fg(), text_bg(), kNotice[i]);
}

void show_remaining(long seconds, int row, int column) {
  std::string text;
  dt_format_time(text, static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                 static_cast<int>(seconds % 60), 0, 9);
  scr_write_at(row, column, text_fg(), text_bg(), text);
  const long days = seconds / 86400;
  if (days >= 1) {
    scr_write_at(row, column + 10, text_fg(), text_bg(),
                 days == 1 ? std::string("plus  1 day") : "plus " + std::to_string(days) + " days");
  } else {
    scr_blank_run(row, column + 10, 8);
  }
}

struct WindowDay {
  DayNumber day = 0;
  AccessCounts counts;
};

// Everything a run holds, given back on every return.
struct Run {
  DayNumber saved_date;
  bool list_open = false;
  int box_row = -1;
  explicit Run(DayNumber saved) : saved_date(saved) {}
  ~Run() {
    if (list_open) kf_call(kTickerListSlot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
    if (box_row >= 0) scr_scroll_window(0, text_fg(), text_bg(), box_row, 1, box_row + 7, 78, 0);
    prm_params.data_date = saved_date;
  }
};

bool access_file_exists() {
  std::vector<DosFileInfo> found;
  return plat_find_files(std::string(prm_directory(DIR_TICKER)) + kAccessFileName, 0, found) == 0 &&
         !found.empty();
}

// Adds one stock's days with data to the window, newest first.
void count_stock(std::vector<WindowDay>& window, DayNumber first, DayNumber stock_first) {
  int i = IND_SLOTS - 1;
  for (WindowDay& w : window) {
    if (w.day < first || w.day < stock_first) break;
    while (i >= IND_FIRST_OUT && work.date[i] > w.day) --i;
    if (i < IND_FIRST_OUT) break;
    if (work.date[i] != w.day || !(work.close[i] > 0)) continue;
    ++w.counts.stocks;
    const uint32_t bits = acc_conditions_at(work, i);
    for (int c = 0; c < kAccessConditions; ++c)
      if (bits & (1u << c)) ++w.counts.met[c];
  }
}

}  // namespace

int acc_compute_access_index(int mode, DayNumber current, DayNumber first, DayNumber last,
                             int intraday, int ticker_row, int ticker_column, int time_row,
                             int time_column, int box_row) {
  Run run(prm_params.data_date);
  AccessFile file;
  if (last < first) {
    if (!access_file_exists()) {
      first = 0;
    } else {
      DayNumber f = 0, l = 0, c = 0;
      if (int rc = acc_open(current, f, l, c, file)) return rc;
      acc_close(file);
      first = static_cast<DayNumber>(c < first ? c + 1 : l + 1);
    }
  }

  std::string list_name = "TICLIST";
  if (int rc = kf_files_exist(prm_directory(DIR_TICKER), list_name)) return rc;
  char text[KF_TEXT_SIZE] = {};
  std::string list_path = ml_ticker_list_path().substr(0, KF_TEXT_SIZE - 1);
  std::memcpy(text, list_path.data(), list_path.size());
  if (int rc = kf_call(kTickerListSlot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0)) return rc;
  run.list_open = true;

  if (last - first > 145) {
    run.box_row = box_row;
    show_notice(box_row);
  }

  IndicatorPeriods periods;
  ind_read_ticker_periods(periods, 0);
  DayNumber complete = last;
  int window_end = mode == 1 ? last + 1 : std::min(first + 145, last + 1);
  const DayNumber last_trading = trading(last) ? last : trading_before(last);
  const long started = seconds_now();
  int windows_left = -1, windows_done = 0;
  long elapsed = 0;

  for (;;) {
    std::vector<WindowDay> window(kWindowDays);
    DayNumber d = trading_before(window_end);
    for (WindowDay& w : window) {
      w.day = d;
      d = trading_before(d);
    }

    int listed = 0, processed = 0, current_count = 0;
    bool stopped = false;
    TickerListRecord record{};
    int found = ml_call(kTickerListSlot, 0, 'F', text, record);
    for (long guard = 0; found > 0 && guard < 1000000; ++guard) {
      if (record.status[0] == 'A' && record.type[0] == 'S') {
        ++listed;
        const std::string ticker = printable(record.ticker);
        scr_blank_run(ticker_row, ticker_column, 8);
        scr_write_at(ticker_row, ticker_column, text_fg(), text_bg(), ticker);
        PriceFile price;
        // At most 8 characters, always terminated.
        const size_t length = strnlen(record.ticker, sizeof price.ticker - 1);
        std::memcpy(price.ticker, record.ticker, length);
        price.ticker[length] = '\0';
        prm_params.data_date = window[0].day;
        if (px_ticker_is_valid(record.ticker) && px_load_history(price, IND_SLOTS, 0, 1) == 0) {
          ++processed;
          const DayNumber u = price.previous_last_day;
          if (u < complete && u <= last && u != 0) {
            if (u + 10 < complete)
              log_append(kLogAccess, 0, "", run.saved_date,
                         ticker + " has not been updated since " + dt_serial_to_text(u) + ".");
            complete = u;
          }
          if (ind_series.date[IND_SLOTS - 1] == current) ++current_count;
          ind_take_history(work, ind_series);
          acc_compute_indicators(work, periods);
          count_stock(window, first, price.first_day);
        }
      }
      if (msg_confirm_stop() == 1) {
        stopped = true;
        break;
      }
      found = ml_call(kTickerListSlot, 0, 'N', text, record);
    }
    if (stopped) return ACC_STOPPED;

    DayNumber f = 0, l = 0, c = 0;
    if (int rc = acc_open(current, f, l, c, file)) return rc;
    if (processed == 0) return acc_update_header(file, 0, l, 0);

    DayNumber first_written = f, last_written = l;
    bool any = false;
    for (int j = kWindowDays - 1; j >= 0; --j) {
      const WindowDay& w = window[j];
      if (w.day < first) continue;
      if (int rc = acc_write_row(0, file, w.day, w.counts)) {
        acc_close(file);
        return rc;
      }
      if (w.counts.stocks > 0) {
        if (!any) first_written = w.day;
        last_written = w.day;
        any = true;
      }
    }
    if (listed == 0) complete = 0;
    else if (mode == 1) complete = std::min(complete, last);
    else if (current_count * 100 > listed * 89 && !intraday) complete = last;
    if (int rc = acc_update_header(file, first_written, last_written, complete)) return rc;

    bool done;
    if (mode == 1) {
      window_end = window[kWindowDays - 1].day;
      done = window_end <= first;
    } else {
      done = window[0].day >= last_trading;
      window_end = std::min(window[0].day + 166, last + 1);
    }

    ++windows_done;
    if (windows_done == 1) {
      elapsed = seconds_now() - started;
      if (elapsed < 0) elapsed += 86400;
      int from = first, to = first_written;
      if (mode == 0) {
        from = window[0].day - 145;
        while (dt_weekday(from) > 4) ++from;
        to = last;
      }
      windows_left = (dt_weekday_index(static_cast<DayNumber>(to)) -
                      dt_weekday_index(static_cast<DayNumber>(from)) + 1) /
                     145;
    }
    if (!done && windows_left > 0) {
      show_remaining(elapsed * windows_left, time_row, time_column);
      --windows_left;
    }
    if (done) return 0;
  }
}
