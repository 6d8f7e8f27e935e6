// Compute Access: windows of up to 146 trading days over the active stocks
// of the master ticker list, one row per day into ACCESS.DAT.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/date_texts.h"
#include "common/date_time_text.h"
#include "common/dos_services.h"
#include "common/error_log.h"
#include "common/market_calendar.h"
#include "common/memory.h"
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
#include "platform/workers.h"

namespace {

// Computes the rows of ACCESS.DAT in windows of trading days. For each window the ticker list is
// walked once, each active stock's history is loaded and reduced to one bit mask per day, and the
// masks are summed into counts that are written oldest day first. The walk runs on this thread
// alone or with the loads spread over a worker pool, while results are still taken in list order.
// The walks share the open list slot and prm_params.data_date, which is set for each window and
// restored at the end. The file is opened after a walk and closed by the header update, so a
// stopped run keeps the windows already finished.
constexpr int kWindowDays = 146;
constexpr int kLogAccess = 10;
constexpr int kTickerListSlot = 0;

IndicatorWork work;

bool trading(int d) { return dt_market_weekday(static_cast<DayNumber>(d)) < 5; }

// Steps back before testing, so the result lies before d even when d is a trading day itself.
// After 60 steps, or at the lowest 16-bit day, it gives up and returns the day reached, trading or
// not.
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
  // Rounded to the second: 10:00:05 and 51 hundredths gives 36006.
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
  // Hours are taken modulo 24 because whole days are shown apart: 100000 seconds appear as 3:46:40
  // plus 1 day.
  dt_format_time(text, static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                 static_cast<int>(seconds % 60), 0, 9);
  scr_write_at(row, column, text_fg(), text_bg(), text);
  const long days = seconds / 86400;
  if (days >= 1) {
    scr_write_at(row, column + 10, text_fg(), text_bg(),
                 days == 1 ? std::string("plus  1 day") : "plus " + std::to_string(days) + " days");
  } else {
    // Clears a day count left by an earlier, longer estimate.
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
  // -1 means no notice was drawn, so the destructor clears nothing.
  int box_row = -1;
  explicit Run(DayNumber saved) : saved_date(saved) {}
  ~Run() {
    if (list_open) kf_call(kTickerListSlot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
    if (box_row >= 0) scr_scroll_window(0, text_fg(), text_bg(), box_row, 1, box_row + 7, 78, 0);
    // The windows overwrite the data date. In acc_compute_access_index the pool is declared after
    // the Run and so is destroyed before this line runs.
    prm_params.data_date = saved_date;
  }
};

bool access_file_exists() {
  std::vector<DosFileInfo> found;
  return plat_find_files(std::string(prm_directory(DIR_TICKER)) + kAccessFileName, 0, found) == 0 &&
         !found.empty();
}

// One stock's part of each window day, newest first: kCounted and the
// conditions met on the days it has data.
constexpr uint32_t kCounted = 1u << 31;
using StockDays = std::vector<uint32_t>;

// Walks the window and the history together, both from new to old, so i only moves down and one
// pass over the slots is enough. The result must be computed on the thread that ran
// acc_compute_indicators for this stock, since acc_conditions_at reads that thread's arrays.
void stock_days(const IndicatorWork& s, const std::vector<WindowDay>& window, DayNumber first,
                DayNumber stock_first, StockDays& days) {
  days.assign(window.size(), 0);
  int i = IND_SLOTS - 1;
  for (size_t k = 0; k < window.size(); ++k) {
    const DayNumber day = window[k].day;
    // The days that follow are older still, so the rest of the window keeps its zeros.
    if (day < first || day < stock_first) break;
    while (i >= IND_FIRST_OUT && s.date[i] > day) --i;
    if (i < IND_FIRST_OUT) break;
    // A day the stock has no slot for, or no positive close on, stays 0 and is left out of that
    // day's stock count.
    if (s.date[i] != day || !(s.close[i] > 0)) continue;
    // The top bit tells a day with data and no condition met from a day without data; the
    // conditions use bits 0 to 18.
    days[k] = kCounted | acc_conditions_at(s, i);
  }
}

// Adds one stock's days to the window's counts.
void count_stock(std::vector<WindowDay>& window, const StockDays& days) {
  for (size_t k = 0; k < window.size(); ++k) {
    if (!(days[k] & kCounted)) continue;
    ++window[k].counts.stocks;
    for (int c = 0; c < kAccessConditions; ++c)
      if (days[k] & (1u << c)) ++window[k].counts.met[c];
  }
}

// One record of the ticker list in a window, and what a worker loaded and
// computed of it.
struct StockItem {
  TickerListRecord record{};
  bool active = false;
  // 0 after a successful load, -1 for a ticker that is not valid, otherwise the code of the failed
  // load.
  int loaded = -1;
  DayNumber previous_last = 0, first_day = 0, last_slot_day = 0;
  StockDays days;
  MemoryTally tally;
};

// What a window's list walk keeps from one record to the next.
struct Walk {
  // current, first and last are the run's arguments, with first already settled; saved_date is the
  // caller's data date, used for log entries.
  DayNumber current = 0, first = 0, last = 0, saved_date = 0;
  int ticker_row = 0, ticker_column = 0;
  const IndicatorPeriods* periods = nullptr;
  const std::vector<WindowDay>* days = nullptr;
  DayNumber* complete = nullptr;
  // listed counts the active stocks shown, processed those that loaded, and current_count those
  // whose newest slot is the current day. The last two can therefore not exceed the first.
  int listed = 0, processed = 0, current_count = 0;
};

// Works only on the load, arrays and item it is given, plus the calling thread's condition arrays,
// so workers can run it side by side when each has its own. The history must be taken and the
// indicators computed before stock_days reads them.
void load_stock(const Walk& walk, HistoryLoad& load, IndicatorWork& s, StockItem& item) {
  PriceFile price;
  // At most 8 characters, always terminated.
  const size_t length = strnlen(item.record.ticker, sizeof price.ticker - 1);
  std::memcpy(price.ticker, item.record.ticker, length);
  price.ticker[length] = '\0';
  // Reset because walk_here uses one item for the whole list; a skipped ticker would otherwise
  // keep the result of the stock before it.
  item.loaded = -1;
  if (!px_ticker_is_valid(item.record.ticker)) return;
  item.loaded = px_load_history_into(load, price, IND_SLOTS, 0, 1);
  if (item.loaded != 0) return;
  item.previous_last = price.previous_last_day;
  item.first_day = price.first_day;
  item.last_slot_day = load.series->date[IND_SLOTS - 1];
  ind_take_history(s, *load.series);
  acc_compute_indicators(s, *walk.periods);
  stock_days(s, *walk.days, walk.first, item.first_day, item.days);
}

// The window's first day is the data date of every load; set while no
// worker reads it, and left alone when it holds the day already.
void set_data_date(DayNumber day) {
  if (prm_params.data_date != day) prm_params.data_date = day;
}

// The main thread's part of a record, in list order: the ticker shown, then
// (once loaded) its days counted and its last update noted.
void show_stock(Walk& walk, const StockItem& item) {
  ++walk.listed;
  const std::string ticker = printable(item.record.ticker);
  scr_blank_run(walk.ticker_row, walk.ticker_column, 8);
  scr_write_at(walk.ticker_row, walk.ticker_column, text_fg(), text_bg(), ticker);
}

void take_loaded(Walk& walk, const StockItem& item, std::vector<WindowDay>& window) {
  if (item.loaded != 0) return;
  ++walk.processed;
  const DayNumber u = item.previous_last;
  DayNumber& complete = *walk.complete;
  // Lowers complete to the oldest last update seen, ignoring 0 and updates after the range. It is
  // lowered as the list goes on, so the log test compares with the stocks before: from 1000, a
  // stock at 980 is logged and lowers it to 980, then one at 975 lowers it again without an entry.
  if (u < complete && u <= walk.last && u != 0) {
    if (u + 10 < complete)
      log_append(kLogAccess, 0, "", walk.saved_date,
                 printable(item.record.ticker) + " has not been updated since " +
                     dt_serial_to_text(u) + ".");
    complete = u;
  }
  if (item.last_slot_day == walk.current) ++walk.current_count;
  count_stock(window, item.days);
}

// Used together with work for loads outside the workers: the one-thread walk and the reload of a
// stock handed back.
HistoryLoad g_load;

bool active_stock(const TickerListRecord& r) { return r.status[0] == 'A' && r.type[0] == 'S'; }

// A window's walk over the list on this thread alone: false when stopped.
bool walk_here(Walk& walk, char* text, std::vector<WindowDay>& window) {
  StockItem item;
  int found = ml_call(kTickerListSlot, 0, 'F', text, item.record);
  // The guard ends the walk after a million records even if the list keeps returning more.
  for (long guard = 0; found > 0 && guard < 1000000; ++guard) {
    if (active_stock(item.record)) {
      show_stock(walk, item);
      set_data_date(window[0].day);
      load_stock(walk, g_load, work, item);
      take_loaded(walk, item, window);
    }
    // Asked after each record, active or not. Returning false drops the counts of this window
    // before anything of it is written.
    if (msg_confirm_stop() == 1) return false;
    found = ml_call(kTickerListSlot, 0, 'N', text, item.record);
  }
  return true;
}

// The working arrays of a worker thread.
struct AccessSpace {
  IndicatorSeries series;
  HistoryLoad load;
  IndicatorWork work;
};

// The same walk with the loads and indicators on the workers.
bool walk_on_workers(Walk& walk, char* text, std::vector<WindowDay>& window, WorkerPool& pool,
                     std::vector<std::unique_ptr<AccessSpace>>& spaces) {
  set_data_date(window[0].day);
  bool first = true, stopped = false;
  long guard = 0;
  // The first function fetches the next record and ends the walk by returning false, the second
  // computes it on a worker with that worker's own space, and the third shows and counts it in
  // list order. Only the third touches the window's counts and the walk's totals, so these need no
  // lock.
  plat_run_in_order<StockItem>(
      pool, pool.threads() * 32, 8,
      [&](StockItem& item) {
        if (guard++ >= 1000000) return false;
        const int found = ml_call(kTickerListSlot, 0, first ? 'F' : 'N', text, item.record);
        first = false;
        // Inactive records are passed on too, with the flag off, so the stop question is still
        // asked for them.
        item.active = found > 0 && active_stock(item.record);
        return found > 0;
      },
      [&](StockItem& item, int worker) {
        if (!item.active) return;
        AccessSpace& s = *spaces[worker];
        // Memory use of this load is gathered in the item until the nullptr call ends it; the
        // third function merges it.
        mem_tally_begin(&item.tally);
        load_stock(walk, s.load, s.work, item);
        mem_tally_begin(nullptr);
      },
      [&](StockItem& item, bool ran) {
        if (item.active) {
          show_stock(walk, item);
          // A stock handed back is loaded again here, the one-thread way.
          if (!ran || !mem_tally_merge(item.tally)) load_stock(walk, g_load, work, item);
          take_loaded(walk, item, window);
        }
        stopped = msg_confirm_stop() == 1;
        return !stopped;
      });
  return !stopped;
}

}  // namespace

int acc_compute_access_index(int mode, DayNumber current, DayNumber first, DayNumber last,
                             int intraday, int ticker_row, int ticker_column, int time_row,
                             int time_column, int box_row) {
  Run run(prm_params.data_date);
  AccessFile file;
  // A range with last before first asks for the start to be taken from the file: day 0 without a
  // file, else the day after complete when that lies before first, else the day after the last
  // one. With first 500, complete 480 gives 481; complete 505 and last 510 give 511.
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
  // Cut to leave at least one zero of the cleared buffer as the terminator.
  std::string list_path = ml_ticker_list_path().substr(0, KF_TEXT_SIZE - 1);
  std::memcpy(text, list_path.data(), list_path.size());
  if (int rc = kf_call(kTickerListSlot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0)) return rc;
  run.list_open = true;

  if (last - first > 145) {
    // Set before drawing, so that the destructor clears the box on whatever return follows.
    run.box_row = box_row;
    show_notice(box_row);
  }

  IndicatorPeriods periods;
  ind_read_ticker_periods(periods, 0);
  DayNumber complete = last;
  // The end is exclusive, as trading_before steps back from it. Mode 1 starts at the newest end of
  // the range; mode 0 starts near first, so first 1000 and last 2000 give 1145 and a newest day of
  // at most 1144.
  int window_end = mode == 1 ? last + 1 : std::min(first + 145, last + 1);
  const DayNumber last_trading = trading(last) ? last : trading_before(last);
  const long started = seconds_now();
  int windows_left = -1, windows_done = 0;
  long elapsed = 0;
  // The workers, when there are more threads than this one; the arrays of
  // each, with the market's arrays as loaded.
  std::unique_ptr<WorkerPool> pool;
  std::vector<std::unique_ptr<AccessSpace>> spaces;
  if (const int threads = plat_worker_count(); threads > 1) {
    for (int i = 0; i < threads; ++i) {
      auto space = std::make_unique<AccessSpace>();
      space->series = ind_series;
      // The load points into its own space; the space is held by unique_ptr, so the address stays
      // good when the vector grows.
      space->load.series = &space->series;
      spaces.push_back(std::move(space));
    }
    pool = std::make_unique<WorkerPool>(threads);
  }

  for (;;) {
    std::vector<WindowDay> window(kWindowDays);
    // Index 0 is the newest day and the last index the oldest. A window may reach back before
    // first; those days are skipped when counting and writing.
    DayNumber d = trading_before(window_end);
    for (WindowDay& w : window) {
      w.day = d;
      d = trading_before(d);
    }

    Walk walk;
    walk.current = current;
    walk.first = first;
    walk.last = last;
    walk.saved_date = run.saved_date;
    walk.ticker_row = ticker_row;
    walk.ticker_column = ticker_column;
    walk.periods = &periods;
    walk.days = &window;
    walk.complete = &complete;
    const bool walked = pool ? walk_on_workers(walk, text, window, *pool, spaces)
                             : walk_here(walk, text, window);
    const int listed = walk.listed, processed = walk.processed, current_count = walk.current_count;
    const bool stopped = !walked;
    // Returns before the file is opened, so this window leaves no trace in it.
    if (stopped) return ACC_STOPPED;

    DayNumber f = 0, l = 0, c = 0;
    if (int rc = acc_open(current, f, l, c, file)) return rc;
    // With no stock loaded no rows are written; the header update closes the file, and its result
    // ends the run.
    if (processed == 0) return acc_update_header(file, 0, l, 0);

    // Start from the header's own days, so a window without any counted stock leaves first and
    // last as they were.
    DayNumber first_written = f, last_written = l;
    bool any = false;
    // Oldest first, so the first day with stocks becomes first_written and the latest one
    // last_written. Days without stocks are written as zeros but do not move either.
    for (int j = kWindowDays - 1; j >= 0; --j) {
      const WindowDay& w = window[j];
      if (w.day < first) continue;
      if (int rc = acc_write_row(0, file, w.day, w.counts)) {
        // acc_write_row leaves the file open on an error, unlike acc_update_header, which closes
        // it itself.
        acc_close(file);
        return rc;
      }
      if (w.counts.stocks > 0) {
        if (!any) first_written = w.day;
        last_written = w.day;
        any = true;
      }
    }
    // Going forward outside an intraday run, more than 89 percent of the listed stocks at the
    // current day is enough to call the range complete, whatever the laggards lowered it to: of
    // 100 listed, 90 pass and 89 do not.
    if (listed == 0) complete = 0;
    else if (mode == 1) complete = std::min(complete, last);
    else if (current_count * 100 > listed * 89 && !intraday) complete = last;
    if (int rc = acc_update_header(file, first_written, last_written, complete)) return rc;

    bool done;
    // Backward, the next window ends just before the oldest day of this one. Forward, the end
    // moves at most 166 calendar days past the newest day, less than 146 trading days span, so
    // windows overlap and leave no gap.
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
      // The clock restarts at midnight, so a negative difference gets one day's seconds added.
      if (elapsed < 0) elapsed += 86400;
      // The remaining span is counted in weekdays and divided by 145, rounding down: 300 weekdays
      // give 2 windows. It is done once, after the first window.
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
      // The first window's time stands for each later one: 90 seconds with 3 left shows 4:30, then
      // 3:00 after the next.
      show_remaining(elapsed * windows_left, time_row, time_column);
      --windows_left;
    }
    if (done) return 0;
  }
}
