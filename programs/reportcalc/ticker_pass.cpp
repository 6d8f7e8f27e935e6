// Walks the master ticker list, computes each active stock's record and
// writes the summary.
#include "programs/reportcalc/ticker_pass.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/close_series.h"
#include "common/date_texts.h"
#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/text_format.h"
#include "market/comm_settings.h"
#include "market/history_series.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_bindings.h"
#include "market/report_checks.h"
#include "market/ticker_name.h"
#include "market/rs_symbols.h"
#include "platform/tables/tables.h"
#include "platform/workers.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

constexpr int kLogReports = 4;
// The list is opened, read and closed through this one slot.
constexpr int kListSlot = 0;
// Ticker lines scroll between these rows; the headings on row 2 and the separator on row 3 stay
// put.
constexpr int kFirstRow = 4, kLastRow = 22;

// These working arrays serve the main thread only. Each worker has its own set in a Workspace, so
// a ticker that is done again on the main thread does not disturb them.
IndicatorWork work;
StockRatingSeries rating;
DayRatings day_ratings;
// Loaded once before the walk and then handed by pointer to every ticker's computation, on the
// workers too.
float market_close[IND_SLOTS];

// The second relative-strength symbol of a record: read when the record is
// written, or taken from a worker that read it with the allocations it made.
struct SecondSymbol {
  const std::string* text = nullptr;  // nullptr: read it now
  const MemoryTally* tally = nullptr;
  int status = 0;
};

// Keeps the bytes from 32 to 126 and then cuts trailing spaces, so a tab followed by "ABC  " gives
// "ABC". Leading spaces stay. The text must end in a zero byte.
std::string printable(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) >= ' ' && static_cast<unsigned char>(*c) < 127) out += *c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void draw_bars(int row) {
  scr_write_at(row, 12, scr_color(13), scr_color(14), "\xB3");
  scr_write_at(row, 51, scr_color(13), scr_color(14), "\xB3");
}

void draw_progress(int weekly) {
  scr_clear();
  const std::string title = " ORV Lodestock ";
  scr_write_at(0, (80 - static_cast<int>(title.size())) / 2, scr_color(0), scr_color(1), title);
  const std::string box_title = std::string(" Generating ") + (weekly ? "Weekly" : "Daily") + " Reports ";
  scr_draw_box(1, 23, 0, 79, 3, scr_color(13), scr_color(14), scr_color(15), box_title);
  scr_separator_line(3, 0, 79, scr_color(13), scr_color(14));
  // Worked out for the daily title: 26 characters start at column 27 and title_right is 53. The
  // joint at column 51 of row 1 is therefore left out, while the one at column 12 is drawn.
  const int title_left = (80 - static_cast<int>(box_title.size())) / 2;
  const int title_right = title_left + static_cast<int>(box_title.size());
  for (int row = 2; row <= 22; ++row)
    if (row != 3) draw_bars(row);
  const char joints[3][2] = {{1, '\xD1'}, {3, '\xC5'}, {23, '\xCF'}};
  for (const auto& j : joints) {
    const char c[2] = {j[1], 0};
    for (int column : {12, 51})
      // The box title keeps its letters.
      if (j[0] != 1 || column < title_left - 1 || column > title_right)
        scr_write_at(j[0], column, scr_color(13), scr_color(14), c);
  }
  scr_write_at(2, 2, scr_color(0), scr_color(1), "ticker");
  scr_write_at(2, 14, scr_color(0), scr_color(1), "name");
  scr_write_at(2, 56, scr_color(0), scr_color(1), "up        down ");
}

// The row belongs to the caller and starts at 3, so the first ticker lands on row 4. Once row 22
// is used, the window scrolls and the row stays at 22; the bars are drawn again on the line that
// scrolled in. The name is cut to 36 characters, columns 14 to 49, to stay clear of the bar at 51.
void show_line(int& row, const std::string& ticker, const std::string& name) {
  if (++row > kLastRow) {
    row = kLastRow;
    scr_scroll_window(1, scr_color(0), scr_color(1), kFirstRow, 2, kLastRow, 78, 0);
    draw_bars(kLastRow);
  }
  scr_write_at(row, 2, scr_color(0), scr_color(1), ticker);
  scr_write_at(row, 14, scr_color(0), scr_color(1), name.substr(0, 36));
}

std::string whole_percent(float value) {
  char text[kPercentTextBytes];
  return txt_percent_text(0, value, text);
}

// Pairs a raw value's field with the field of its weight through member pointers, so one routine
// can serve all the range-checked columns. The width is that of the mark put in place of a weight.
struct NumberField {
  TableFieldRef ReportFieldRefs::*value;
  TableFieldRef ReportFieldRefs::*weight;
  int weight_width;
};

// Stores a value and range-checks what the field gives back; a value that
// does not fit or is not finite is out of range whatever it reads back as.
// 0, or 1 when the pass must stop.
int put_checked(const std::string& ticker, const NumberField& f, int column, double value,
                double* maxima, double* minima) {
  const bool finite = std::isfinite(value);
  const TableFieldRef& ref = rpt_stock_refs.*f.value;
  tbl_put_number(ref, finite ? value : 0.0);
  // The check gets the number as the field returns it, not as it was computed, because the
  // weighting pass later reads the same field and compares it with these extremes.
  const double back = tbl_number(ref);
  const bool fits = finite && !tbl_overflowed(ref);
  const int rc = rpt_check_range(0, ticker, column, fits ? back : 1000.0, maxima, minima);
  // Out of range does not stop the pass. The mark goes into the weight field, and since
  // rpt_compute_weighted_values fills blank weights only, it stays there. Any other nonzero result
  // stops the pass.
  if (rc == -1) {
    tbl_put_text(rpt_stock_refs.*f.weight, rpt_out_of_range_mark(f.weight_width));
    return 0;
  }
  return rc != 0;
}

// For values that get no weight: no range check and no part in the extremes, and a value that is
// not finite is stored as 0.
void put_plain(const TableFieldRef& ref, double value) {
  tbl_put_number(ref, std::isfinite(value) ? value : 0.0);
}

using R = ReportFieldRefs;

// Fills the appended record; 0 or 1 to stop.
int write_record(const TickerListRecord& rec, const std::string& ticker, const StockValues& v,
                 int breakout, const SecondSymbol& symbol, double* maxima, double* minima) {
  const R& f = rpt_stock_refs;
  tbl_put_text(f.ticker, ticker);
  tbl_put_text(f.name, printable(rec.name));
  // A zero byte in the flag becomes a space, so the field never receives the byte itself.
  tbl_put_text(f.option, std::string(1, rec.option_flag[0] ? rec.option_flag[0] : ' '));
  const std::string urc = printable(rec.report_code);
  tbl_put_text(f.urc, urc);
  tbl_put_text(f.furc, rpt_fundamental_code(urc));
  std::string first, second;
  int status = 0;
  // The worker's text counts only if its tally can be merged. Otherwise the symbol is read again
  // here, as it is for a ticker that never went through a worker.
  if (symbol.text && mem_tally_merge(*symbol.tally)) {
    second = *symbol.text;
    status = symbol.status;
  } else {
    status = px_read_rs_symbols(2, ticker, first, second);
  }
  // A failed read or an empty symbol leaves the group unset and does not stop the pass.
  if (status == 0 && !second.empty()) tbl_put_text(f.group, second);
  tbl_put_text(f.price, v.price);
  tbl_put_text(f.vt_up, v.vt_up);
  tbl_put_text(f.vt_dn, v.vt_dn);
  tbl_put_text(f.vt_rsi, v.vt_rsi);
  // Each row ties a value to its field, its weight field, the width of the mark and its column in
  // the extremes. A field paired with the wrong column would be weighted against another column's
  // range.
  const struct {
    NumberField field;
    int column;
    double value;
  } checked[] = {
      {{&R::vt_dst_c, &R::vt_stwt, 6}, COL_DST, v.dst},
      {{&R::vt_dlt_c, &R::vt_ltwt, 3}, COL_DLT, v.dlt},
      {{&R::vt_obv_c, &R::vt_obvwt, 3}, COL_OBV_C, v.obv_c},
      {{&R::vt_va_c, &R::vt_vawt, 6}, COL_VA_C, v.va_c},
      {{&R::rsr, &R::wt_rsr, 5}, COL_RSR, v.rsr},
      {{&R::mac, &R::wt_mac, 5}, COL_MAC, v.mac},
      {{&R::dmi, &R::wt_dmi, 5}, COL_DMI, v.dmi},
      {{&R::pvi, &R::wt_pvi, 5}, COL_PVI, v.pvi},
      {{&R::va, &R::wt_va, 5}, COL_VA, v.va},
  };
  for (const auto& c : checked)
    if (put_checked(ticker, c.field, c.column, c.value, maxima, minima)) return 1;
  put_plain(f.ts, v.ts);
  put_plain(f.dts, v.dts);
  tbl_put_text(f.al_sig, v.al_sig);
  tbl_put_text(f.al_vr, v.al_vr);
  // Without a direction nothing is written here. The blank signal field is what later makes the
  // weighting pass store 101. With a direction, up and down signals keep separate extremes.
  if (v.wal_direction) {
    tbl_put_text(f.wal_sig, v.wal_sig);
    tbl_put_text(f.wal_vr, v.wal_vr);
    const NumberField wal{&R::wal_wt, &R::wal_pwt, 6};
    if (put_checked(ticker, wal, v.wal_direction == 1 ? COL_WAL_UP : COL_WAL_DN, v.wal_wt, maxima,
                    minima))
      return 1;
  }
  tbl_put_text(f.s_sig, v.s_sig);
  tbl_put_text(f.s_vr, v.s_vr);
  tbl_put_text(f.s_date, v.s_date);
  tbl_put_text(f.s_price, v.s_price);
  tbl_put_text(f.s_cdate, v.s_cdate);
  tbl_put_text(f.s_cprice, v.s_cprice);
  tbl_put_text(f.s_cdgn, v.s_cdgn);
  tbl_put_text(f.s_gain, v.s_gain);
  const TableFieldRef R::*mv[3] = {&R::mv_st, &R::mv_it, &R::mv_lt};
  const TableFieldRef R::*xo[3] = {&R::xo_stdir, &R::xo_itdir, &R::xo_ltdir};
  for (int j = 0; j < 3; ++j) {
    if (v.mv[j]) tbl_put_text(f.*mv[j], "X");
    if (v.mv_up[j]) tbl_put_text(f.*xo[j], "U");
  }
  if (v.mv_stat) tbl_put_text(f.mv_stat, "X");
  const NumberField volty{&R::volty, &R::wt_vol, 3};
  if (put_checked(ticker, volty, COL_VOLTY, v.volty, maxima, minima)) return 1;
  put_plain(f.vol_c, v.vol_c);
  if (breakout) tbl_put_text(f.bkout, "X");
  return 0;
}

// Appends to whichever table is selected, so the caller must select the control table first.
// Returns 0, or 1 when the append or the write fails.
int write_summary(const CalcSummary& s, bool intraday) {
  const StockSummaryFieldRefs& f = rpt_summary_refs;
  if (tbl_append_blank() != 0) return 1;
  tbl_put_date(f.rpt_date, dt_serial_to_layout_text(4, s.latest));
  tbl_put_logical(f.intraday, intraday);
  const std::pair<const TableFieldRef*, int> counts[] = {
      {&f.wal_up, s.wal_up},     {&f.wal_dn, s.wal_dn},     {&f.wal_tot, s.wal_tot},
      {&f.db_size, s.db_size},   {&f.tot_sig, s.tot_sig},   {&f.c_up, s.c_up},
      {&f.c_upgain, s.c_upgain}, {&f.c_uploss, s.c_uploss}, {&f.c_dn, s.c_dn},
      {&f.c_dngain, s.c_dngain}, {&f.c_dnloss, s.c_dnloss}, {&f.u_up, s.u_up},
      {&f.u_upgain, s.u_upgain}, {&f.u_uploss, s.u_uploss}, {&f.u_dn, s.u_dn},
      {&f.u_dngain, s.u_dngain}, {&f.u_dnloss, s.u_dnloss}};
  for (const auto& c : counts) tbl_put_number(*c.first, c.second);
  return tbl_write_record() != 0;
}

}  // namespace

// Counts the WAL signal and the review signal independently. A review signal goes to one of four
// groups by direction and confirmation: direction 1 with confirm_day 12 adds to c_up, with
// confirm_day -1 to u_up. A change of exactly 0 raises the group's count but neither its gains nor
// its losses, so those two need not add up to it.
void rpt_count_signals(const StockValues& v, CalcSummary& s) {
  if (v.wal_direction == 1) ++s.wal_up;
  if (v.wal_direction == 2) ++s.wal_dn;
  if (v.wal_direction) ++s.wal_tot;
  const ReviewSignal& r = v.review;
  if (r.direction == 0) return;
  ++s.tot_sig;
  const bool gain = v.review_change > 0, loss = v.review_change < 0;
  const bool confirmed = r.confirm_day >= 0;
  int& count = r.direction == 1 ? (confirmed ? s.c_up : s.u_up) : (confirmed ? s.c_dn : s.u_dn);
  int& gains = r.direction == 1 ? (confirmed ? s.c_upgain : s.u_upgain)
                                : (confirmed ? s.c_dngain : s.u_dngain);
  int& losses = r.direction == 1 ? (confirmed ? s.c_uploss : s.u_uploss)
                                 : (confirmed ? s.c_dnloss : s.u_dnloss);
  ++count;
  if (gain) ++gains;
  if (loss) ++losses;
}

// The rules are tried in order and the first that applies decides. With 200 tickers counted and
// the latest day equal to the expected one, 179 current tickers give true and 180 do not. The
// weekly rule stands before the last two, so it overrides both a late day and the flag passed in.
bool rpt_summary_intraday(const CalcSummary& s, int weekly, DayNumber today, DayNumber expected,
                          bool intraday) {
  if (s.latest == expected && s.current < 0.9 * s.db_size) return true;
  if (weekly && s.latest < today) return false;
  if (s.latest < expected) return true;
  return intraday;
}

namespace {

// What the pass keeps from one ticker to the next.
struct Pass {
  // Settings, filled in before the walk begins. Workers read them through a const reference; the
  // summary and the row below change only as tickers are taken in list order.
  int weekly = 0, table = -1;
  DayNumber data_date = 0, expected = 0;
  int stale_days = 7, breakout_steps = 0;
  const IndicatorPeriods* periods = nullptr;
  const ReportCriteria* criteria = nullptr;
  double *maxima = nullptr, *minima = nullptr;
  CalcSummary summary;
  // One above the first ticker row, because show_line advances before it writes.
  int row = 3;
};

enum Step { GO_ON = 0, STOP = 1 };

// Bundles the pass's settings with what the loaded file says. The history length is the difference
// between its last and first day numbers, and a zero price format counts as 'D'.
StockInputs inputs_for(const Pass& p, const PriceFile& file) {
  StockInputs in;
  in.market_close = market_close;
  in.periods = p.periods;
  in.criteria = p.criteria;
  in.history_days = file.last_day - file.first_day;
  in.price_format = file.price_format ? file.price_format : 'D';
  return in;
}

// After the values: the ratings on the progress line, the record, the
// signal counts and the ESC poll.
Step write_ticker(Pass& p, const TickerListRecord& rec, const std::string& ticker,
                  const StockValues& v, int breakout, const SecondSymbol& symbol) {
  scr_write_at(p.row, 55, scr_color(0), scr_color(1), whole_percent(v.up_rating));
  scr_write_at(p.row, 66, scr_color(0), scr_color(1), whole_percent(v.down_rating));
  // The append and the write take no table argument and work on the selected one, so the selection
  // comes first for each ticker.
  tbl_select(p.table);
  if (tbl_append_blank() != 0 ||
      write_record(rec, ticker, v, breakout, symbol, p.maxima, p.minima) != 0 ||
      tbl_write_record() != 0)
    return STOP;
  // Reached only after the record is written, so the signal counts never include a ticker whose
  // record failed. ESC is polled last, which leaves the current record complete.
  rpt_count_signals(v, p.summary);
  return kbd_escape_pressed() ? STOP : GO_ON;
}

// A loaded ticker: stale ones are logged and left out, the others counted.
// GO_ON to compute it, STOP, or 2 to leave it out.
int take_loaded(Pass& p, const std::string& ticker, DayNumber last) {
  // With 7 stale days and a data date of 107, a last day of 100 is kept (107 < 107 is false) and
  // 99 is left out. Leaving out happens before the counts, so stale tickers do not enter db_size.
  // A failed log write stops the pass.
  if (last + p.stale_days < p.data_date)
    return log_append(kLogReports, 1, ticker, last, "last updated - Ignored") != 0 ? STOP : 2;
  ++p.summary.db_size;
  if (last >= p.expected) ++p.summary.current;
  if (last > p.summary.latest) p.summary.latest = last;
  return GO_ON;
}

// One active stock of the list, all on this thread.
Step run_ticker(Pass& p, const TickerListRecord& rec) {
  const std::string ticker = printable(rec.ticker);
  show_line(p.row, ticker, printable(rec.name));
  // A ticker with an invalid name or a history that fails to load has had its line shown, but is
  // neither counted nor recorded, and the walk goes on.
  if (!px_ticker_is_valid(ticker)) return GO_ON;
  PriceFile file;
  std::memcpy(file.ticker, ticker.data(), ticker.size());
  if (px_load_history(file, IND_SLOTS, p.weekly, 1) != 0) return GO_ON;
  // The result 2 means only this ticker is left out, so it becomes GO_ON for the walk.
  if (int taken = take_loaded(p, ticker, file.last_day)) return taken == STOP ? STOP : GO_ON;
  // The history has to be taken into the working arrays before the values are computed, and the
  // breakout test then uses those same arrays.
  ind_take_history(work, ind_series);
  StockValues v;
  rpt_compute_stock_values(work, rating, day_ratings, inputs_for(p, file), v);
  const int breakout = trl_breakout_within(work, ticker, p.breakout_steps, PX_STOCK);
  // The empty symbol makes write_record read it itself.
  return write_ticker(p, rec, ticker, v, breakout, SecondSymbol{});
}

// The working arrays of one worker thread.
struct Workspace {
  IndicatorSeries series;
  HistoryLoad load;
  IndicatorWork work;
  StockRatingSeries rating;
  DayRatings day_ratings;
};

// One active stock as a worker computes it for the main thread.
struct TickerItem {
  TickerListRecord rec{};
  std::string ticker;
  bool valid = false;
  // The load's result, 0 for success; -1 until a load was tried.
  int loaded = -1;
  PriceFile file;
  bool stale = false;
  StockValues values;
  int breakout = 0;
  MemoryTally tally;  // the load, the values and the breakout
  std::string second;
  int second_status = 0;
  // Kept apart from the first tally, so that a refused merge costs only a new read of the symbol
  // and not the whole computation.
  MemoryTally second_tally;
};

// Runs on a worker and puts its results into the item and the workspace. Screen lines, table
// records, log entries and counts are left to take_ticker, which needs them in list order.
void compute_ticker(const Pass& p, Workspace& w, TickerItem& item) {
  if (!item.valid) return;
  mem_tally_begin(&item.tally);
  std::memcpy(item.file.ticker, item.ticker.data(), item.ticker.size());
  item.loaded = px_load_history_into(w.load, item.file, IND_SLOTS, p.weekly, 1);
  // The same test as in take_loaded, made here to save the computation. The item is still passed
  // on, because the main thread has to log it. last_day is looked at only after a successful load.
  item.stale = item.loaded == 0 && item.file.last_day + p.stale_days < p.data_date;
  if (item.loaded == 0 && !item.stale) {
    ind_take_history(w.work, w.series);
    rpt_compute_stock_values(w.work, w.rating, w.day_ratings, inputs_for(p, item.file), item.values);
    item.breakout = trl_breakout_within(w.work, item.ticker, p.breakout_steps, PX_STOCK);
    // From here the allocations go to the second tally, until the null below ends the counting for
    // this thread.
    mem_tally_begin(&item.second_tally);
    std::string first;
    item.second_status = px_read_rs_symbols(2, item.ticker, first, item.second);
  }
  mem_tally_begin(nullptr);
}

// The main thread's part of a computed ticker, in list order; a ticker the
// worker handed back is done again here, the one-thread way.
Step take_ticker(Pass& p, TickerItem& item, bool ran) {
  // This comes before show_line because run_ticker shows the line itself; the other order would
  // show the ticker twice.
  if (!ran || !mem_tally_merge(item.tally)) return run_ticker(p, item.rec);
  show_line(p.row, item.ticker, printable(item.rec.name));
  if (!item.valid || item.loaded != 0) return GO_ON;
  // A stale item returns here, before its values are used; the worker never computed them.
  if (int taken = take_loaded(p, item.ticker, item.file.last_day)) return taken == STOP ? STOP : GO_ON;
  const SecondSymbol symbol{&item.second, &item.second_tally, item.second_status};
  return write_ticker(p, item.rec, item.ticker, item.values, item.breakout, symbol);
}

bool active_stock(const TickerListRecord& rec) { return rec.status[0] == 'A' && rec.type[0] == 'S'; }

// The list walk on the workers: the list read ahead by the main thread.
Step run_on_workers(Pass& p, int threads, char* text) {
  // Holding pointers keeps each workspace at a fixed address while the vector grows, which
  // load.series relies on, since it points into its own workspace.
  std::vector<std::unique_ptr<Workspace>> spaces;
  for (int i = 0; i < threads; ++i) {
    auto w = std::make_unique<Workspace>();
    w->series = ind_series;  // the market's arrays as loaded
    w->load.series = &w->series;
    spaces.push_back(std::move(w));
  }
  // Declared after the workspaces, so it is destroyed before them.
  WorkerPool pool(threads);
  bool first = true, stopped = false;
  // The first function fills an item from the list, the second computes it on a worker with that
  // worker's own workspace, and the third takes the results in list order.
  plat_run_in_order<TickerItem>(
      pool, threads * 32, 8,
      [&](TickerItem& item) {
        for (;;) {
          // The first call asks for the first record and later ones for the next, so the flag must
          // outlive a single item. A result of 0 or less ends the list. Records that are not
          // active stocks are passed over within the loop and use up no item.
          const int found = ml_call(kListSlot, 0, first ? 'F' : 'N', text, item.rec);
          first = false;
          if (found <= 0) return false;
          if (!active_stock(item.rec)) continue;
          item.ticker = printable(item.rec.ticker);
          item.valid = px_ticker_is_valid(item.ticker);
          return true;
        }
      },
      [&](TickerItem& item, int worker) { compute_ticker(p, *spaces[worker], item); },
      [&](TickerItem& item, bool ran) {
        // Returning false ends the run. The flag is kept because the run also ends when the list
        // does, and the caller must tell the two apart.
        stopped = take_ticker(p, item, ran) == STOP;
        return !stopped;
      });
  return stopped ? STOP : GO_ON;
}

}  // namespace

int rpt_compute_ticker_rows(DayNumber today, int weekly, int table, int control,
                            const ReportCriteria& criteria, double* maxima, double* minima) {
  draw_progress(weekly);
  const DayNumber data_date = prm_params.data_date;
  DayNumber expected = 0, previous = 0;
  int intraday = 0;
  cfg_expected_data_day(data_date, expected, previous, intraday);
  // Data from before today cannot be intraday, whatever the settings call reported.
  if (data_date < today) intraday = 0;

  std::string list = "TICLIST";
  if (kf_files_exist(prm_directory(DIR_TICKER), list) != 0) return 1;
  // Has to come before the workers start, since each copies ind_series into its workspace.
  if (px_load_close_series(IND_SLOTS, weekly, 1, "", market_close) != 0) return 1;
  IndicatorPeriods periods;
  if (ind_read_ticker_periods(periods, 0) != 0) return 1;
  char text[KF_TEXT_SIZE] = {};
  // The buffer starts zeroed and one byte is held back, so the path always ends in a zero byte.
  std::strncpy(text, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
  // The returns above happen with the slot still closed. After a successful open there is no
  // return until the close below.
  if (kf_call(kListSlot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0) != 0) return 1;

  Pass p;
  p.weekly = weekly;
  p.table = table;
  p.data_date = data_date;
  p.expected = expected;
  // Weekly data may lag further behind the data date before a ticker counts as stale.
  p.stale_days = weekly ? 13 : 7;
  p.breakout_steps = rpt_criterion_number(criteria, CRIT_BREAKOUT_PERIOD);
  p.periods = &periods;
  p.criteria = &criteria;
  p.maxima = maxima;
  p.minima = minima;
  bool stopped = false;
  const int threads = plat_worker_count();
  if (threads > 1) {
    stopped = run_on_workers(p, threads, text) == STOP;
  } else {
    TickerListRecord rec{};
    for (int found = ml_call(kListSlot, 0, 'F', text, rec); found > 0 && !stopped;
         found = ml_call(kListSlot, 0, 'N', text, rec))
      if (active_stock(rec)) stopped = run_ticker(p, rec) == STOP;
  }
  // Closed before the stop is looked at, so a stopped pass releases the slot too. A stopped pass
  // writes no summary.
  kf_call(kListSlot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  if (stopped) return 1;
  // The walk leaves the report table selected, and write_summary appends to the selected one.
  tbl_select(control);
  const bool flag = rpt_summary_intraday(p.summary, weekly, today, expected, intraday != 0);
  return write_summary(p.summary, flag);
}
