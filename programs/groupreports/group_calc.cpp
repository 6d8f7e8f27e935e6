// The group and sector calculation into the group report table.
#include "programs/groupreports/group_calc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "analysis/close_series.h"
#include "analysis/group_rules.h"
#include "analysis/rating_series.h"
#include "analysis/stock_rules.h"
#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/text_format.h"
#include "market/comm_settings.h"
#include "market/group_members.h"
#include "market/indicators/indicator_math.h"
#include "market/indicators/signal_eval.h"
#include "market/history_series.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_bindings.h"
#include "market/report_checks.h"
#include "market/report_paths.h"
#include "market/report_scaling.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "platform/tables/tables.h"
#include "platform/workers.h"
#include "programs/groupreports/group_report_tables.h"

namespace {

// Turns the group and sector list into rows of the report table, plus one summary record for
// groups and one for sectors in the control table. A row passes through start_row, load_row,
// compute_values, count_members and write_row; with more than one worker the computing is spread
// over threads, while screen, tables, totals and extremes stay with the main thread in list order.
// The extremes gathered by that pass feed rpt_compute_group_weights, which can therefore run only
// once the rows are finished. rpt_run_group_calc_stage drives the whole and deletes the control
// file on a nonzero result.
constexpr int kLogReports = 4;
constexpr int kNoDataMessage = 31;
// The latest day has two indexes: kLastDay in day arrays such as macd_hist, and IND_SLOTS - 1 in
// slot arrays such as di_difference. Mixing them up reads the wrong day.
constexpr int kLastDay = IND_DAYS - 1;
constexpr int kGroupListSlot = 0;
constexpr int kFirstRow = 3, kLastRow = 22;
// in_range accepts only values between -1000 and 1000, so the first accepted value of a column
// lies above the starting maximum and below the starting minimum and can replace both.
constexpr double kMaxStart = -1111.1, kMinStart = 1111.1;
constexpr int kWeightScale = 99;

const char* pass_name(int weekly) { return weekly ? "Weekly" : "Daily"; }

int full_fg() { return scr_color(0); }
int full_bg() { return scr_color(1); }
int box_fg() { return scr_color(13); }
int box_bg() { return scr_color(14); }
int box_title_fg() { return scr_color(15); }

void draw_bars(int row) {
  for (int column : {12, 51}) {
    uint8_t ch = 179;
    if (row == 1) ch = column == 12 ? 209 : 196;
    if (row == 3) ch = 197;
    if (row == 23) ch = 207;
    if (row == 1 && column == 51) continue;  // the frame's top edge stays
    scr_set_cursor(row, column);
    scr_put_cells(1, ch, box_fg(), box_bg());
  }
}

// Reads the ticker periods of a set afresh: a set missing from TIC.PLT must
// not keep the previous set's periods.
void use_period_set(int set, int& current, IndicatorPeriods& periods) {
  // `current` names the set that `periods` holds, so rows in succession with the same set do not
  // read the file again. Code that fills `periods` another way must set `current` to match.
  if (set == current) return;
  ind_default_periods(periods);
  ind_read_ticker_periods(periods, set);
  current = set;
}

std::string percent_text(int layout, double value) {
  char text[kPercentTextBytes];
  return txt_percent_text(layout, static_cast<float>(value), text);
}

std::string right_aligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Zero values count in `total` alone, so ts_up + ts_dn can be less than `total`. dn_sum collects
// falls as positive amounts, which lets rpt_average_delta round both sums the same way.
struct KindTotals {
  long ts_up = 0, ts_dn = 0, dts_up = 0, dts_dn = 0, total = 0;
  double up_sum = 0, dn_sum = 0;
};

bool in_range(double v) { return std::isfinite(v) && v > -1000.0 && v < 1000.0; }

// Writes a computed value, reads it back and range-checks it: 0, or the
// range check's error other than -1 (which marks the weight field).
int store_checked(const TableFieldRef& value_ref, const TableFieldRef& weight_ref, double value,
                  const std::string& symbol, int column, double* maxima, double* minima) {
  // NaN and infinity are stored as 0, but the range check below still gets the computed value and
  // can reject it.
  tbl_put_number(value_ref, std::isfinite(value) ? value : 0.0);
  // A value the field cannot hold may read back as 0: the computed one decides.
  const double checked = in_range(value) ? tbl_number(value_ref) : value;
  // An in-range value is checked as read back from the field, so the extremes agree with what the
  // weighting pass later reads there.
  const int rc = rpt_check_range(1, symbol, column, checked, maxima, minima);
  if (rc == -1) {
    // rpt_compute_group_weights fills only blank weights, so this mark survives it. Returning 0
    // lets the pass go on to the next column, while other errors stop it.
    tbl_put_text(weight_ref, kGroupOutOfRangeMark);
    return 0;
  }
  return rc;
}

bool is_sector(const std::string& type) { return !type.empty() && type[0] == 'S'; }

class ProgressLines {
 public:
  // The first 19 calls hand out rows 4 to 22. From the twentieth on, the window scrolls and row 22
  // is used again, with its column bars redrawn.
  int next() {
    ++row_;
    if (row_ > kLastRow) {
      row_ = kLastRow;
      scr_scroll_window(1, full_fg(), full_bg(), 4, 2, kLastRow, 78, 0);
      draw_bars(kLastRow);
    }
    return row_;
  }

 private:
  int row_ = kFirstRow;
};

}  // namespace

// With up 0.62 and down 0.35 the score is 62; swapped, it is -62. On a tie the positive score
// wins.
float rpt_group_score(float up, float down) {
  const float u = up * 100.0f, d = down * 100.0f;
  return d > u ? -d : u;
}

// A sum of 7.5 over 3 gives 2.5, and 3 after adding a half and cutting. This rounds correctly only
// for sums that are not negative, which is why falls are summed without their sign.
long rpt_average_delta(double sum, long count) {
  return count > 0 ? static_cast<long>(sum / static_cast<double>(count) + 0.5) : 0;
}

std::string rpt_member_number_text(int count) {
  if (count > 99) return "**";
  return right_aligned(count, 2);
}

void rpt_show_group_progress(int weekly) {
  scr_clear_colors(full_fg(), full_bg());
  scr_write_at(0, 31, full_fg(), full_bg(), "ORV Lodestock");
  scr_draw_box(1, 23, 0, 79, 3, box_fg(), box_bg(), box_title_fg(),
               std::string(" Generating ") + pass_name(weekly) + " Group/Sector Reports ");
  scr_separator_line(3, 0, 79, box_fg(), box_bg());
  // The bars come after the box and the separator, because draw_bars puts its joining characters
  // over them in rows 1, 3 and 23.
  for (int row = 1; row <= 23; ++row) draw_bars(row);
  scr_write_at(2, 2, full_fg(), full_bg(), "ticker  ty");
  scr_write_at(2, 14, full_fg(), full_bg(), "name");
  scr_write_at(2, 33, full_fg() | 16, full_bg(), "Generating ....");
  scr_write_at(2, 55, full_fg(), full_bg(), "ts    dts      er   num");
}

namespace {

// The history loads of the main thread's pass.
HistoryLoad g_main_load;

// Counts one member through a history load and its series.
void count_member(HistoryLoad& history, const std::string& member, const ReportCriteria& criteria,
                  int weekly, int lookup, int& period_set, IndicatorPeriods& periods,
                  MemberCounts& counts) {
  // The length test also guards the memcpy calls below, which copy the whole name into the fixed
  // ticker field.
  if (member.empty() || member.size() > kTickerMaxLength || !px_ticker_is_valid(member)) return;
  PriceFile file;
  std::memcpy(file.ticker, member.data(), member.size());
  if (px_open(file, 1, lookup) != 0) return;
  const bool group = file.kind == PX_GROUP;
  // The status byte lies at a different header offset in group files, so the kind px_open found
  // decides where to look.
  const char status = static_cast<char>(file.header[group ? 41 : 55]);
  const char type = file.security_type;
  px_close(file, 0, 0);
  if (status != 'A') return;
  PriceFile load;
  std::memcpy(load.ticker, member.data(), member.size());
  // A member first opened as a group is loaded as a group only, so a stock with the same ticker
  // cannot be taken in its place.
  if (px_load_history_into(history, load, kSeriesDays, weekly, 1,
                           group ? PX_GROUP_ONLY : lookup) != 0)
    return;
  // Counted only once the history is loaded: `count` is the divisor of the percentages in
  // write_row, so inactive or unloadable members do not lower them.
  ++counts.count;
  // Stocks use set 0, groups set 1 and sectors set 2. This changes the caller's periods, which is
  // why compute_values selects its own set for every row.
  use_period_set(!group ? 0 : type == 'S' ? 2 : 1, period_set, periods);

  // The member gets its own working arrays, so those of the group being reported are not
  // overwritten.
  MemObject<IndicatorWork> work;
  MemObject<StockRatingSeries> rating;
  ind_take_history(*work, *history.series);
  ind_build_rating_series(*work, *rating, 0, IND_SLOTS, IND_DAYS, 1);
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], change[IND_DAYS];
  ind_macd(ind_ticker_period(periods, 1), ind_ticker_period(periods, 2),
           ind_ticker_period(periods, 3), IND_SLOTS, 1, work->close, line, signal, hist);
  if (ind_regression_slope(5, kLastDay, hist) > 0) ++counts.macd;
  ind_directional_movement(*work, ind_ticker_period(periods, 4), 0, IND_SLOTS, 1, work->high,
                           work->low, work->close);
  if (ind_regression_slope(5, IND_SLOTS - 1, work->di_difference) > 0) ++counts.di;
  ind_accumulation(*work, IND_SLOTS);
  ind_accumulation_change(*work, ind_ticker_period(periods, 6), IND_DAYS, change);
  if (ind_regression_slope(5, kLastDay, change) > 0) ++counts.accumulation;

  const std::string op = criteria.slot[46] ? criteria.slot[46] : "";
  const int16_t threshold = rpt_criterion_number(criteria, 47);
  const int lookback = rpt_criterion_number(criteria, CRIT_GROUP_LOOKBACK);
  bool up_found = false, down_found = false;
  // Walks back from the latest day over `lookback` days; with 3 it looks at kLastDay, kLastDay - 1
  // and kLastDay - 2. A lookback of 0 looks at none. Each flag lets a member count once per
  // direction, however many days qualify, and the walk ends early when both are set.
  for (int k = kLastDay; k > kLastDay - lookback && k >= 0 && !(up_found && down_found); --k) {
    float up, neutral, down;
    int16_t messages[STOCK_RULES];
    er_rate_stock_day(*work, *rating, k, up, neutral, down, messages);
    if (!up_found && rpt_criterion_holds(op, threshold, ind_cut_i16(up * 100.0f + 0.5f))) {
      up_found = true;
      ++counts.up_rating;
    }
    // Both directions are tested with the same operator and threshold, so one member can add to
    // up_rating and down_rating alike.
    if (!down_found && rpt_criterion_holds(op, threshold, ind_cut_i16(down * 100.0f + 0.5f))) {
      down_found = true;
      ++counts.down_rating;
    }
  }
}

}  // namespace

void rpt_count_member_signals(const std::string& member, const ReportCriteria& criteria,
                              int weekly, int lookup, int& period_set, IndicatorPeriods& periods,
                              MemberCounts& counts) {
  // Uses the load shared with the main thread's pass, so it must not be called from a worker.
  count_member(g_main_load, member, criteria, weekly, lookup, period_set, periods, counts);
}

int16_t rpt_compute_group_weights(int group_flag, const double* maxima, const double* minima) {
  const GroupReportFieldRefs& r = rpt_group_refs;
  // The order of these two arrays is the column number used in write_row's store list and in the
  // maxima and minima. All of them must change together.
  const TableFieldRef values[kGroupColumns] = {r.rsr, r.mac, r.dmi, r.pvi, r.va};
  const TableFieldRef weights[kGroupColumns] = {r.wt_rsr, r.wt_mac, r.wt_dmi, r.wt_pvi, r.wt_va};
  for (int moved = tbl_go_top(); moved == TBL_OK && !tbl_eof(); moved = tbl_skip(1)) {
    // Skips the other kind: a nonzero group_flag passes over sectors, and 0 passes over everything
    // else. Each kind is weighted against its own extremes.
    if (is_sector(tbl_text(r.type)) == (group_flag != 0)) continue;
    int stars = 0;
    for (int column = 0; column < kGroupColumns; ++column) {
      std::string held = tbl_text(weights[column]);
      held.erase(std::remove(held.begin(), held.end(), ' '), held.end());
      // A weight that already holds text, such as the out-of-range mark, is left alone and earns
      // no star.
      if (!held.empty()) continue;
      const double v = tbl_number(values[column]);
      double weight = 0;
      if (column == 0) {
        // The first column is scaled from its minimum to its maximum. With extremes of 51 and 150
        // the step is (150 - 51) / 99 = 1, so weights run upward from the lowest value.
        const double step = (maxima[0] - minima[0]) / kWeightScale;
        rpt_scale_clamp(v, minima[0], step, kWeightScale, weight);
        if (weight >= 95) ++stars;
      } else {
        // The other columns are scaled from zero, each sign against its own extreme. A maximum of
        // 1.98 gives steps of 0.02 for gains, while a minimum of -0.99 gives steps of 0.01 for
        // losses. The magnitude is scaled first and the sign put back afterwards.
        const double step = v >= 0 ? maxima[column] / kWeightScale : -minima[column] / kWeightScale;
        rpt_scale_clamp(std::fabs(v), 0, step, kWeightScale, weight);
        if (v < 0) weight = -weight;
        if (weight >= 95 || weight <= -95) ++stars;
      }
      // The text routine takes a fraction, so a weight of 95 is passed as 0.95.
      tbl_put_text(weights[column], percent_text(1, weight * 0.01));
    }
    // One star is written no matter how many columns reached 95 in either direction.
    if (stars > 0) tbl_put_text(r.star, "*");
    // A lost weight must not pass as a finished table.
    if (const int written = tbl_write_record(); written != TBL_OK)
      return static_cast<int16_t>(written);
  }
  return 0;
}

namespace {

// What the pass keeps from one row to the next.
struct GroupPass {
  // Workers read only weekly, criteria, market_closes and breakout_steps, which are set before the
  // first row. The extremes, totals, latest, any_row and lines change in write_row on the main
  // thread, so they need no lock.
  int weekly = 0;
  const ReportCriteria* criteria = nullptr;
  double *group_max = nullptr, *group_min = nullptr, *sector_max = nullptr, *sector_min = nullptr;
  float market_closes[IND_SLOTS];
  int breakout_steps = 0;
  KindTotals totals[2];  // groups, sectors
  DayNumber latest = kDayNumberMin;
  bool any_row = false;
  ProgressLines lines;
};

// The working arrays and periods of the thread that computes a row.
struct GroupSpace {
  // load_row loads through `load` and then takes the history from `series`, so the two must refer
  // to the same arrays. The defaults are the main thread's; a worker replaces them with its own.
  IndicatorSeries* series = &ind_series;
  HistoryLoad* load = &g_main_load;
  IndicatorWork* work = nullptr;
  GroupRatingSeries* ratings = nullptr;
  StockRatingSeries* rating = nullptr;
  IndicatorPeriods periods;
  int period_set = kNoPeriodSet;
};

// A group's values computed from its loaded history.
struct GroupValues {
  double mac = 0, dmi = 0, va = 0, pvi = 0, rsr = 0;
  float ts = 0, dts = 0;
  std::string up_text, down_text;
};

void compute_values(const GroupPass& p, GroupSpace& s, bool sector, GroupValues& v) {
  // Must come first: counting the previous row's members may have left the stock periods in place.
  use_period_set(sector ? 2 : 1, s.period_set, s.periods);
  IndicatorWork& work = *s.work;
  GroupRatingSeries& series = *s.ratings;
  ind_compute_group_series(work, series, s.periods);
  float rs[IND_DAYS];
  ind_relative_strength_base100(IND_SLOTS, work.close, p.market_closes, rs, 0);
  v.mac = series.macd_hist[kLastDay];
  v.dmi = work.di_difference[IND_SLOTS - 1];
  v.va = (series.obv_ratio[kLastDay] + series.mfr[kLastDay]) * 0.5f;
  v.pvi = work.volume_rise[IND_SLOTS - 1] - work.volume_rise_avg[IND_SLOTS - 1];
  v.rsr = rs[kLastDay];
  float up, neutral, down;
  // The day before is rated first because the same three variables are reused for the latest day.
  // A score going from -55 to 62 gives a dts of 117.
  er_rate_group_day(work, series, kLastDay - 1, up, neutral, down);
  const float before = rpt_group_score(up, down);
  er_rate_group_day(work, series, kLastDay, up, neutral, down);
  v.ts = rpt_group_score(up, down);
  v.dts = v.ts - before;
  ind_build_rating_series(work, *s.rating, 0, IND_SLOTS, IND_DAYS, 1);
  int16_t messages[STOCK_RULES];
  // The up and down texts come from the stock rules, not from the group rules behind ts, so the
  // two need not agree in direction.
  er_rate_stock_day(work, *s.rating, kLastDay, up, neutral, down, messages);
  v.up_text = percent_text(0, up);
  v.down_text = percent_text(0, down);
}

void count_members(const GroupPass& p, GroupSpace& s, const GroupListRecord& rec, char type,
                   MemberCounts& counts) {
  const std::vector<std::string> members = rpt_group_member_symbols(type, rec.members);
  if (type == 'A') {
    // One level of member groups, counted as their stock members.
    for (const std::string& g : members) {
      PriceFile header;
      std::memcpy(header.ticker, g.data(), std::min<size_t>(g.size(), 8));
      if (px_open_group_header(header, 1) != 0) continue;
      const char status = static_cast<char>(header.header[41]);
      char slots[GROUP_MEMBER_SLOTS * GROUP_MEMBER_WIDTH];
      // The member slots are copied out before the file is closed, since the header is not used
      // after that.
      std::memcpy(slots, header.header + 90, sizeof slots);
      px_close(header, 0, 0);
      if (status != 'A') continue;
      // The inner groups are expanded as type 'G', so nesting stops here. A stock that belongs to
      // two of the groups is counted twice.
      for (const std::string& m : rpt_group_member_symbols('G', slots))
        count_member(*s.load, m, *p.criteria, p.weekly, PX_STOCK_FIRST, s.period_set, s.periods,
                     counts);
    }
  } else {
    // The members of a sector are looked up as groups first, those of other types as stocks first,
    // which matters when a ticker exists as both.
    const int lookup = type == 'S' ? PX_GROUP_FIRST : PX_STOCK_FIRST;
    for (const std::string& m : members)
      count_member(*s.load, m, *p.criteria, p.weekly, lookup, s.period_set, s.periods, counts);
  }
}

// One record of the list, and what a worker computed of it.
struct GroupRow {
  GroupListRecord rec{};
  std::string sym;
  bool active = false, loadable = false;
  int loaded = -1;
  DayNumber last_day = 0;
  GroupValues values;
  bool breakout = false;
  MemberCounts counts;
  MemoryTally tally;
};

// A record just read: what it asks for, nothing computed yet.
void start_row(GroupRow& row) {
  // The record is saved before the reset, which would wipe it. The reset itself clears the values,
  // counts and tally of the row that used this object before.
  const GroupListRecord rec = row.rec;
  row = GroupRow{};
  row.rec = rec;
  const char type = row.rec.type[0];
  // Rows of type 'B', rows without a type and rows that are not active are neither shown nor
  // written.
  row.active = row.rec.status[0] == 'A' && type != 'B' && type != 0;
  row.sym = row.rec.symbol;
  row.sym.erase(std::remove(row.sym.begin(), row.sym.end(), ' '), row.sym.end());
  row.loadable = !row.sym.empty() && px_ticker_is_valid(row.sym);
}

void load_row(const GroupPass& p, GroupSpace& s, GroupRow& row) {
  PriceFile file;
  std::memcpy(file.ticker, row.sym.data(), std::min<size_t>(row.sym.size(), 8));
  row.loaded = px_load_history_into(*s.load, file, kSeriesDays, p.weekly, 1, PX_GROUP_ONLY);
  row.last_day = file.last_day;
  // The working arrays are filled only after a good load; callers must test `loaded` before using
  // them.
  if (row.loaded == 0) ind_take_history(*s.work, *s.series);
}

// An active row on the main thread, in list order. The load, values,
// breakout and member counts come from a worker when `computed`, else they
// are made here where the row needs them. 0 or the stop code.
int16_t write_row(GroupPass& p, GroupSpace& s, GroupRow& row, bool computed) {
  const GroupReportFieldRefs& r = rpt_group_refs;
  const char type = row.rec.type[0];
  // The line is taken before the load is tried, so a group that cannot be loaded still appears on
  // the screen, though it gets no record.
  const int line = p.lines.next();
  scr_write_at(line, 2, full_fg(), full_bg(), row.sym);
  scr_write_at(line, 10, full_fg(), full_bg(), std::string(1, type));
  scr_write_at(line, 14, full_fg(), full_bg(), row.rec.name);
  if (!row.loadable) return 0;
  if (!computed) load_row(p, s, row);
  if (row.loaded != 0) return 0;
  int16_t result = static_cast<int16_t>(tbl_append_blank());
  if (result != 0) return result;
  p.any_row = true;
  p.latest = std::max(p.latest, row.last_day);
  const bool sector = type == 'S';
  double* maxima = sector ? p.sector_max : p.group_max;
  double* minima = sector ? p.sector_min : p.group_min;
  tbl_put_text(r.ticker, row.sym);
  tbl_put_text(r.name, row.rec.name);
  tbl_put_text(r.type, std::string(1, type));
  if (!computed) compute_values(p, s, sector, row.values);
  const GroupValues& v = row.values;
  // The last number picks the slot in the maxima and minima and must match the column order in
  // rpt_compute_group_weights. The order of storing does not matter to the result, only which
  // error is met first.
  const struct {
    TableFieldRef value, weight;
    double v;
    int column;
  } stores[] = {{r.mac, r.wt_mac, v.mac, 1},
                {r.dmi, r.wt_dmi, v.dmi, 2},
                {r.va, r.wt_va, v.va, 4},
                {r.pvi, r.wt_pvi, v.pvi, 3},
                {r.rsr, r.wt_rsr, v.rsr, 0}};
  for (const auto& st : stores) {
    result = static_cast<int16_t>(
        store_checked(st.value, st.weight, st.v, row.sym, st.column, maxima, minima));
    if (result != 0) return result;
  }
  if (!p.weekly) {
    // Only the daily table gets the breakout mark. The test needs the group's history in s.work,
    // so it follows load_row and compute_values.
    if (!computed) row.breakout = trl_breakout_within(*s.work, row.sym, p.breakout_steps, PX_GROUP);
    tbl_put_text(r.bkout, row.breakout ? "X" : "");
  }
  result = static_cast<int16_t>(tbl_write_record());
  if (result != 0) return result;

  tbl_put_number(r.ts, v.ts);
  tbl_put_number(r.dts, v.dts);
  KindTotals& t = p.totals[sector ? 1 : 0];
  ++t.total;
  if (v.ts > 0) ++t.ts_up;
  if (v.ts < 0) ++t.ts_dn;
  // A change of exactly 0 adds to neither side, so the averages are over rows that moved.
  if (v.dts > 0) ++t.dts_up, t.up_sum += v.dts;
  if (v.dts < 0) ++t.dts_dn, t.dn_sum += -v.dts;
  scr_write_at(line, 53, full_fg(), full_bg(), percent_text(1, v.ts * 0.01));
  scr_write_at(line, 60, full_fg(), full_bg(), percent_text(1, v.dts * 0.01));
  tbl_put_text(r.up_vr, v.up_text);
  tbl_put_text(r.down_vr, v.down_text);
  scr_write_at(line, 67, full_fg(), full_bg(), v.up_text);
  scr_write_at(line, 71, full_fg(), full_bg(), v.down_text);

  // Left until last because the members are loaded through the same HistoryLoad and may switch the
  // period set.
  if (!computed) count_members(p, s, row.rec, type, row.counts);
  const MemberCounts& counts = row.counts;
  const std::string number = rpt_member_number_text(counts.count);
  tbl_put_text(r.number, number);
  scr_write_at(line, 76, full_fg(), full_bg(), number);
  if (counts.count > 0) {
    // The percentage is cut, not rounded: 3 of 7 gives 300 / 7 = 42. The division is guarded by
    // the test above, and a group without countable members keeps these fields as appended.
    auto share = [&](int n) { return right_aligned(static_cast<long>(n) * 100 / counts.count, 3); };
    tbl_put_text(r.pup_vr, share(counts.up_rating));
    tbl_put_text(r.pdown_vr, share(counts.down_rating));
    tbl_put_text(r.mdosc, share(counts.macd));
    tbl_put_text(r.dirmov, share(counts.di));
    tbl_put_text(r.mfosc, share(counts.accumulation));
  }
  // The same record is written a second time, now with the scores, texts and counts added since
  // the first write.
  return static_cast<int16_t>(tbl_write_record());
}

// A worker's part of a row: everything but the screen and the tables.
void compute_row(const GroupPass& p, GroupSpace& s, GroupRow& row) {
  if (!row.active || !row.loadable) return;
  // Memory use is tallied in the row while the worker computes it, and the main thread merges it
  // later. The call with nullptr at the end must be reached, or later work would go on counting
  // into this row.
  mem_tally_begin(&row.tally);
  load_row(p, s, row);
  if (row.loaded == 0) {
    compute_values(p, s, row.rec.type[0] == 'S', row.values);
    if (!p.weekly) row.breakout = trl_breakout_within(*s.work, row.sym, p.breakout_steps, PX_GROUP);
    count_members(p, s, row.rec, row.rec.type[0], row.counts);
  }
  mem_tally_begin(nullptr);
}

// The working arrays of a worker thread (not from the counting allocator:
// the pass on one thread has no such arrays to count).
struct GroupWorkspace {
  IndicatorSeries series;
  HistoryLoad load;
  IndicatorWork work;
  GroupRatingSeries ratings;
  StockRatingSeries rating;
  // Points into the other members of this same object, so a workspace must not be moved or copied
  // after it is set up. The unique_ptr in rows_on_workers keeps its address fixed while the vector
  // grows.
  GroupSpace space;
};

// The rows on the workers, the list read ahead by the main thread.
int16_t rows_on_workers(GroupPass& p, GroupSpace& main_space, int threads, char* key) {
  std::vector<std::unique_ptr<GroupWorkspace>> spaces;
  for (int i = 0; i < threads; ++i) {
    auto w = std::make_unique<GroupWorkspace>();
    w->series = ind_series;  // the market's arrays as loaded
    w->load.series = &w->series;
    // Copies the periods and their set number, and with them the main thread's pointers. The five
    // assignments that follow must replace all of these, or a worker would write into the main
    // thread's arrays.
    w->space = main_space;
    w->space.series = &w->series;
    w->space.load = &w->load;
    w->space.work = &w->work;
    w->space.ratings = &w->ratings;
    w->space.rating = &w->rating;
    spaces.push_back(std::move(w));
  }
  // Declared after `spaces`, so the pool is destroyed before the arrays its workers use.
  WorkerPool pool(threads);
  bool first = true;
  int16_t result = 0;
  plat_run_in_order<GroupRow>(
      pool, threads * 16, 1,
      [&](GroupRow& row) {
        // 'F' fetches the first record and 'N' each following one; a result of 0 or less ends the
        // reading.
        const int got = ml_call(kGroupListSlot, 0, first ? 'F' : 'N', key, row.rec);
        first = false;
        if (got <= 0) return false;
        start_row(row);
        return true;
      },
      [&](GroupRow& row, int worker) { compute_row(p, spaces[worker]->space, row); },
      [&](GroupRow& row, bool ran) {
        // A row handed back is done again here, the one-thread way.
        if (row.active) {
          const bool computed = ran && mem_tally_merge(row.tally);
          // Clears whatever the worker left in the row before write_row computes it afresh with
          // the main thread's arrays.
          if (!computed) start_row(row);
          result = write_row(p, main_space, row, computed);
        }
        // Escape is tested after every record, including those not written. Returning false ends
        // the run, and `result` tells the caller why.
        if (result == 0 && kbd_escape_pressed()) result = 1;
        return result == 0;
      });
  return result;
}

}  // namespace

int16_t rpt_compute_group_rows(int weekly, int table, int control, double* group_max,
                               double* group_min, double* sector_max, double* sector_min,
                               const ReportCriteria& criteria) {
  rpt_show_group_progress(weekly);
  tbl_select(table);

  int16_t result = 0;
  MemObject<IndicatorWork> work;
  MemObject<GroupRatingSeries> series;
  MemObject<StockRatingSeries> rating;
  GroupSpace space;
  space.work = work.p;
  space.ratings = series.p;
  space.rating = rating.p;
  GroupPass p;
  p.weekly = weekly;
  p.criteria = &criteria;
  p.group_max = group_max;
  p.group_min = group_min;
  p.sector_max = sector_max;
  p.sector_min = sector_min;
  ind_default_periods(space.periods);
  std::string list_name = "GRPLIST";
  std::string list_path = ml_group_list_path();
  // The list is opened last in this chain, so a failure at any point returns with nothing to
  // close.
  if (kf_files_exist(prm_directory(DIR_GROUP), list_name) != 0 ||
      px_load_close_series(IND_SLOTS, weekly, 1, "", p.market_closes) != 0 ||
      ind_read_ticker_periods(space.periods, 1) != 0 ||
      kf_call(kGroupListSlot, 0, 'O', list_path.data(), 0, nullptr, nullptr, nullptr, 0) != 0) {
    scr_blank_run(2, 33, 15);
    return 1;
  }
  // Matches the set read in the condition above, so the first plain group does not read it again.
  space.period_set = 1;
  p.breakout_steps = rpt_criterion_number(criteria, CRIT_BREAKOUT_PERIOD);
  char key[KF_TEXT_SIZE] = {};
  const int threads = plat_worker_count();
  if (threads > 1) {
    result = rows_on_workers(p, space, threads, key);
  } else {
    GroupRow row;
    for (int got = ml_call(kGroupListSlot, 0, 'F', key, row.rec); got > 0 && result == 0;
         got = ml_call(kGroupListSlot, 0, 'N', key, row.rec)) {
      start_row(row);
      if (row.active) result = write_row(p, space, row, false);
      if (result == 0 && kbd_escape_pressed()) result = 1;
    }
  }
  kf_call(kGroupListSlot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);

  // Without a written row `latest` has no real date, so no summary is made. The stage driver then
  // finds the report table empty and returns 3.
  if (result == 0 && p.any_row) {
    DayNumber expected = 0, previous = 0;
    int intraday = 0;
    cfg_expected_data_day(p.latest, expected, previous, intraday);
    tbl_select(control);
    const GroupSummaryFieldRefs& c = rpt_group_summary_refs;
    // Both records are written in the order groups, sectors, even when one kind had no rows and
    // its totals are all 0.
    for (KindTotals& t : p.totals) {
      const long adts_up = rpt_average_delta(t.up_sum, t.dts_up);
      const long adts_dn = rpt_average_delta(t.dn_sum, t.dts_dn);
      result = static_cast<int16_t>(tbl_append_blank());
      if (result != 0) break;
      tbl_put_date(c.rpt_date, dt_serial_to_layout_text(4, p.latest));
      tbl_put_logical(c.intraday, intraday != 0);
      tbl_put_number(c.ts_up, t.ts_up);
      tbl_put_number(c.ts_dn, t.ts_dn);
      tbl_put_number(c.dts_up, t.dts_up);
      tbl_put_number(c.dts_dn, t.dts_dn);
      tbl_put_number(c.adts_up, adts_up);
      tbl_put_number(c.adts_dn, adts_dn);
      tbl_put_number(c.total, t.total);
      result = static_cast<int16_t>(tbl_write_record());
      if (result != 0) break;
    }
    if (result == 0) result = static_cast<int16_t>(tbl_flush());
  }
  // Blanks the 15 characters of "Generating ...." that rpt_show_group_progress put at this place.
  scr_blank_run(2, 33, 15);
  return result;
}

int16_t rpt_run_group_calc_stage(int weekly, const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  double group_max[kGroupColumns], group_min[kGroupColumns], sector_max[kGroupColumns],
      sector_min[kGroupColumns];
  for (int i = 0; i < kGroupColumns; ++i) {
    // Groups and sectors keep separate extremes, so that a wide swing in one kind does not flatten
    // the weights of the other.
    group_max[i] = sector_max[i] = kMaxStart;
    group_min[i] = sector_min[i] = kMinStart;
  }
  int table = -1, control = -1;
  int16_t result = rpt_create_group_tables(weekly, table, control);
  if (result == 0 && rpt_check_disk_space() == 0) result = 1;
  if (result == 0)
    result = rpt_compute_group_rows(weekly, table, control, group_max, group_min, sector_max,
                                    sector_min, criteria);
  if (result == 0) {
    constexpr int top = 10, left = 20, bottom = 15, right = 60;
    uint8_t* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, left, bottom, right)));
    scr_save_rect(top, left, bottom, right, saved);
    scr_scroll_window(0, text_fg(), text_bg(), top, left, bottom, right, 0);
    scr_draw_box(top, bottom, left, right, 3, frame_fg(), frame_bg(), frame_fg(),
                 std::string(" ") + pass_name(weekly) + " Group/Sector Reports ");
    scr_write_at(13, 24, text_fg() | 16, text_bg(), "Calculating weighted values......");
    tbl_select(table);
    // Groups go with the group extremes and sectors with the sector extremes; the flag and the
    // arrays must stay paired.
    result = rpt_compute_group_weights(1, group_max, group_min);
    if (result == 0) result = rpt_compute_group_weights(0, sector_max, sector_min);
    if (result == 0) {
      result = static_cast<int16_t>(tbl_go_top());
      // An empty table is not an error of the table layer, so it gets its own code, which selects
      // the log entry and message below.
      if (result == TBL_OK && tbl_record_count() == 0) result = 3;
    }
    scr_restore_rect(top, left, bottom, right, saved);
    mem_free(saved);
  }
  // The tables are closed whatever happened before, and ahead of the delete below. A close error
  // is reported only if nothing failed earlier.
  const int closed = tbl_close_all();
  if (result == 0 && closed != 0) result = static_cast<int16_t>(closed);
  if (result != 0) {
    if (result == 3) {
      const std::string text = std::string("No data for ") + pass_name(weekly) +
                               " Group/Sector Reports";
      const int logged = log_append(kLogReports, 0, "", prm_params.data_date, text);
      // A failed log entry replaces code 3, so the caller then sees an error and not a plain lack
      // of data.
      if (logged != 0) result = static_cast<int16_t>(logged);
      if (!sys_batch_run) msg_show(kNoDataMessage);
    }
    // The batch driver then finds the step stale.
    plat_delete(rpt_group_file_path(weekly, GROUP_FILE_CONTROL));
  }
  scr_cursor_shape(0, 12, 13);
  return result;
}
