// The mutual fund report calculation into the report table.
#include "programs/fundreport/fund_calc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/close_series.h"
#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/price_text.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/text_format.h"
#include "market/comm_settings.h"
#include "market/history_series.h"
#include "market/indicators/indicator_periods.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_checks.h"
#include "market/rs_symbols.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "platform/tables/tables.h"
#include "programs/fundreport/fund_report_tables.h"
#include "programs/fundreport/fund_statistics.h"
#include "programs/fundreport/fund_values.h"

namespace {

// Calculates the mutual fund report into two tables, one record per fund and one control record.
// The stage driver checks the disk space, creates the tables, runs the pass over the ticker list,
// assigns the grades and closes everything. The list is read twice: first for the latest day of
// the funds, which fixes the year for all of them, then to load, compute and append each fund.
// Grades need the values of all funds, so the pass collects them in GradeState and the letters are
// written afterwards. A nonzero result skips the remaining calculation steps, and the control
// table is then deleted.
constexpr int kLogReports = 4;
constexpr int kNoDataMessage = 31;
constexpr int kListSlot = 0;
constexpr int kFirstRow = 3, kLastRow = 22;
// A fund may lag the data date by 13 days at most: with data date 1000, last day 987 is kept and
// 986 is ignored.
constexpr int kStaleDays = 13;
// A position among the criteria, not a number of months; the months are the value stored there.
constexpr int kReturnMonths = 52;
// Start of the running maximum, left in place when no fund is taken.
constexpr DayNumber kNoLatestDay = -2000;
constexpr double kDefaultRiskFree = 5.0;

int page_fg() { return scr_color(0); }
int page_bg() { return scr_color(1); }
int box_fg() { return scr_color(13); }
int box_bg() { return scr_color(14); }
int box_title_fg() { return scr_color(15); }

// Rows 1, 3 and 23 are the box top, the separator line and the box bottom, so the bar needs a
// joining character there instead of the plain one.
void draw_bar(int row, int column) {
  uint8_t ch = 179;
  if (row == 1) ch = 209;
  if (row == 3) ch = 197;
  if (row == 23) ch = 207;
  scr_set_cursor(row, column);
  scr_put_cells(1, ch, box_fg(), box_bg());
}

void draw_bars(int row) {
  // Column 51 leaves the box title on row 1 whole.
  if (row != 1) draw_bar(row, 51);
  draw_bar(row, 12);
}

// Reads a fixed-width field that may lack a terminator: it stops at width or at the first zero
// byte. Bytes outside printable ASCII become '?', and trailing spaces are cut.
std::string printable(const char* text, size_t width) {
  std::string out;
  for (size_t i = 0; i < width && text[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += c >= ' ' && c < 127 ? static_cast<char>(c) : '?';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class ProgressLines {
 public:
  // The first call gives row 4. Once row 22 is used, rows 4 to 22 scroll up by one and row 22 is
  // given out again, with its bars redrawn because the scroll blanks them.
  int next() {
    if (++row_ > kLastRow) {
      row_ = kLastRow;
      scr_scroll_window(1, page_fg(), page_bg(), kFirstRow + 1, 2, kLastRow, 78, 0);
      draw_bars(kLastRow);
    }
    return row_;
  }

 private:
  int row_ = kFirstRow;
};

bool is_fund(const TickerListRecord& rec) { return rec.status[0] == 'A' && rec.type[0] == 'M'; }

// The fund's price file as the history load takes it: its last day clipped
// to the data date, or false when the load would fail or the fund is stale.
bool current_last_day(const std::string& ticker, DayNumber data_date, DayNumber& last) {
  PriceFile file;
  // The copy has no bound of its own, so callers must check px_ticker_is_valid first.
  std::memcpy(file.ticker, ticker.data(), ticker.size());
  if (px_open(file, 1) != 0) return false;
  // The data date may not lie before the first day, and the file must span more than one day.
  const bool loadable = data_date >= file.first_day && file.first_day < file.last_day;
  last = std::min(file.last_day, data_date);
  px_close(file, 0, 0);
  return loadable && last + kStaleDays >= data_date;
}

// The latest last day of the funds the pass will take, read from their
// headers first: one year for the whole pass, whatever the key order.
DayNumber latest_fund_day(DayNumber data_date) {
  // Walks the list through the same slot as the main pass, so the list must already be open. The
  // main pass then starts again with its own 'F' call.
  DayNumber latest = kNoLatestDay;
  char key[KF_TEXT_SIZE] = {};
  TickerListRecord rec{};
  for (int found = ml_call(kListSlot, 0, 'F', key, rec); found > 0;
       found = ml_call(kListSlot, 0, 'N', key, rec)) {
    if (!is_fund(rec)) continue;
    const std::string ticker = printable(rec.ticker, sizeof rec.ticker);
    DayNumber last = 0;
    if (px_ticker_is_valid(ticker) && current_last_day(ticker, data_date, last))
      latest = std::max(latest, last);
  }
  return latest;
}

// The comparison symbol's weekly closes, when the fund's file names one
// that loads.
bool load_comparison(const std::string& ticker, float* closes) {
  // Only the second of the two symbols is used. Any failure returns false, and the caller then
  // passes no comparison at all.
  std::string first, second;
  if (px_read_rs_symbols(2, ticker, first, second) != 0 || second.empty() ||
      !px_ticker_is_valid(second))
    return false;
  return px_load_close_series(kFundWeeks, 1, 0, second, closes) == 0;
}

std::string risk_progress_text(double risk) {
  char text[kPriceTextBytes];
  txt_format_price(risk, "D", text);
  return rpt_fit_right(text, 7);
}

// Fills the appended record from the list record and the values; 0 or the
// write's error.
int write_fund_record(const std::string& ticker, const TickerListRecord& rec,
                      const FundValues& v, GradeState& grades) {
  // Works on the current record of the selected table, so tbl_append_blank must have succeeded
  // just before.
  const FundReportFieldRefs& f = rpt_fund_refs;
  tbl_put_text(f.mticker, ticker);
  tbl_put_text(f.mname, printable(rec.name, sizeof rec.name));
  tbl_put_text(f.murc, printable(rec.report_code, sizeof rec.report_code));
  tbl_put_text(f.rcc, v.rcc);
  tbl_put_text(f.mrsi, v.mrsi);
  tbl_put_text(f.mvol, v.mvol);
  tbl_put_text(f.return_pct, v.return_text);
  tbl_put_number(f.risk, v.risk);
  const TableFieldRef risks[kGradeColumns] = {f.risk1, f.risk2, f.risk3, f.risk4, f.risk5};
  const TableFieldRef marks[kGradeColumns] = {f.grade1, f.grade2, f.grade3, f.grade4, f.grade5};
  for (int k = 0; k < kGradeColumns; ++k) {
    // A graded value goes both into the record and into the column's list, so the later lookup
    // meets the boundaries it helped to set. The "*" of the others tells rpt_assign_grades to
    // leave the column alone.
    if (v.graded[k]) {
      tbl_put_number(risks[k], v.yearly[k]);
      rpt_grade_insert(grades.columns[k], v.yearly[k]);
    } else {
      tbl_put_text(marks[k], "*");
    }
  }
  return tbl_write_record();
}

void show_values(int row, const FundValues& v) {
  // A fund without a risk value leaves the VAR column empty on this screen.
  if (v.risk != kFundNoRisk) scr_write_at(row, 52, page_fg(), page_bg(), risk_progress_text(v.risk));
  scr_write_at(row, 60, page_fg(), page_bg(), v.return_text);
  scr_write_at(row, 68, page_fg(), page_bg(), v.mvol);
  scr_write_at(row, 75, page_fg(), page_bg(), v.mrsi);
}

// The weekly histories the pass works on.
struct FundSeries {
  float market[kFundWeeks];
  float close[kFundWeeks];
  DayNumber date[kFundWeeks];
  float comparison[kFundWeeks];
};

}  // namespace

double rpt_fund_risk_free_rate(const ReportCriteria& criteria) {
  const char* stored = criteria.slot[CRIT_RISK_FREE_RATE];
  double rate = 0;
  int error = 0;
  // A missing slot is parsed as empty text. Failure is told by error and not by the value, so a
  // rate of 0 that parses stays 0.
  txt_parse_price(rate, stored ? stored : "", error);
  return error ? kDefaultRiskFree : rate;
}

bool rpt_fund_intraday(DayNumber latest, DayNumber expected, DayNumber today, int processed,
                       int current, bool flag) {
  // When the latest day is the expected one, the share of funds that reached it decides: 8 of 10
  // gives 0.8 and true, 9 of 10 gives 0.9 and the passed flag.
  if (latest == expected) {
    const double share = processed > 0 ? static_cast<double>(current) / processed : 0.0;
    return share < 0.9 ? true : flag;
  }
  // Tested before the comparison with expected, so a latest day before today is never intraday
  // here, even when it is also short of the expected day.
  if (latest < today) return false;
  if (latest < expected) return true;
  return flag;
}

void rpt_show_fund_progress() {
  scr_clear_colors(page_fg(), page_bg());
  const std::string product = " ORV Lodestock ";
  scr_write_at(0, (79 - static_cast<int>(product.size())) / 2, page_fg(), page_bg(), product);
  scr_draw_box(1, 23, 0, 79, 3, box_fg(), box_bg(), box_title_fg(),
               " Generating Mutual Fund Report ");
  scr_separator_line(3, 0, 79, box_fg(), box_bg());
  // Drawn after the box and the separator, so that the joining characters replace the line
  // characters on rows 1, 3 and 23.
  for (int row = 1; row <= 23; ++row) draw_bars(row);
  scr_write_at(2, 2, page_fg(), page_bg(), "Ticker");
  scr_write_at(2, 14, page_fg(), page_bg(), "Name");
  scr_write_at(2, 53, page_fg(), page_bg(), "  VAR   Return   Vol   RS");
}

int16_t rpt_compute_fund_rows(DayNumber today, int table, int control,
                              const ReportCriteria& criteria, GradeState& grades) {
  rpt_show_fund_progress();
  const DayNumber data_date = prm_params.data_date;
  DayNumber expected = 0, previous = 0;
  int intraday = 0;
  cfg_expected_data_day(data_date, expected, previous, intraday);
  // A data date in the past cannot be a day still in progress.
  if (data_date < today) intraday = 0;

  // One block holds all the weekly arrays. FundInputs keeps pointers into it, so it is freed only
  // after the loop.
  auto* series = static_cast<FundSeries*>(mem_alloc_zeroed(1, sizeof(FundSeries)));
  std::string list_name = "TICLIST";
  IndicatorPeriods periods;
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
  // The list is opened last: when an earlier check fails, only the series block has to be
  // released.
  if (kf_files_exist(prm_directory(DIR_TICKER), list_name) != 0 ||
      px_load_close_series(kFundWeeks, 1, 1, "", series->market) != 0 ||
      ind_read_ticker_periods(periods, 0) != 0 ||
      kf_call(kListSlot, 0, 'O', key, 0, nullptr, nullptr, nullptr, 0) != 0) {
    mem_free(series);
    return 1;
  }

  FundInputs in;
  in.close = series->close;
  in.date = series->date;
  in.market = series->market;
  in.risk_free = rpt_fund_risk_free_rate(criteria);
  in.months = rpt_criterion_number(criteria, kReturnMonths);
  // Needs the open list, and must be known before the first fund is computed because all funds
  // share the year.
  in.year = rpt_fund_year(latest_fund_day(data_date));

  int16_t result = 0;
  int processed = 0, current = 0;
  DayNumber latest = kNoLatestDay;
  ProgressLines lines;
  TickerListRecord rec{};
  for (int found = ml_call(kListSlot, 0, 'F', key, rec); found > 0 && result == 0;
       found = ml_call(kListSlot, 0, 'N', key, rec)) {
    if (!is_fund(rec)) continue;
    const std::string ticker = printable(rec.ticker, sizeof rec.ticker);
    // Each fund takes a screen line before its prices are loaded, so ignored funds show up with
    // ticker and name only.
    const int row = lines.next();
    scr_write_at(row, 2, page_fg(), page_bg(), ticker);
    scr_write_at(row, 14, page_fg(), page_bg(), printable(rec.name, sizeof rec.name));
    PriceFile file;
    if (px_ticker_is_valid(ticker))
      std::memcpy(file.ticker, ticker.data(), ticker.size());
    if (px_ticker_is_valid(ticker) && px_load_history(file, kFundWeeks, 1, 1) == 0) {
      const DayNumber last = file.last_day;
      // A stale fund is logged and passed over without ending the pass; only a failed log line
      // stops it.
      if (last + kStaleDays < data_date) {
        if (log_append(kLogReports, 1, ticker, last, "last updated - Ignored") != 0) result = 1;
      } else {
        // These two counts give rpt_fund_intraday its share of up-to-date funds; stale funds are
        // in neither.
        ++processed;
        if (last >= expected) ++current;
        latest = std::max(latest, last);
        tbl_select(table);
        result = static_cast<int16_t>(tbl_append_blank());
        // Leaves the loop before any field is written; the list is still closed and the block
        // freed below.
        if (result != 0) break;
        // Copied out of the shared ind_series before the comparison symbol is loaded, so the
        // inputs do not depend on what that series holds afterwards.
        std::copy(ind_series.close, ind_series.close + kFundWeeks, series->close);
        std::copy(ind_series.date, ind_series.date + kFundWeeks, series->date);
        // The null pointer matters: the buffer may still hold the comparison closes of an earlier
        // fund.
        in.comparison = load_comparison(ticker, series->comparison) ? series->comparison : nullptr;
        FundValues values;
        rpt_compute_fund_values(in, values);
        show_values(row, values);
        result = static_cast<int16_t>(write_fund_record(ticker, rec, values, grades));
      }
    }
    // Escape is looked at between funds, so a record once begun is written before the pass stops
    // with 1.
    if (result == 0 && kbd_escape_pressed()) result = 1;
  }
  kf_call(kListSlot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  mem_free(series);

  // The control record is written only after a complete pass.
  if (result == 0) {
    tbl_select(control);
    const FundSummaryFieldRefs& c = rpt_fund_summary_refs;
    result = static_cast<int16_t>(tbl_append_blank());
    if (result == 0) {
      tbl_put_date(c.rpt_date, dt_serial_to_layout_text(4, latest));
      tbl_put_logical(c.intraday,
                      rpt_fund_intraday(latest, expected, today, processed, current, intraday != 0));
      result = static_cast<int16_t>(tbl_write_record());
    }
  }
  // The boundaries are worked out from the lists before these are freed; assigning letters needs
  // only the boundaries.
  for (GradeColumn& column : grades.columns) rpt_grade_bounds(column);
  rpt_free_grade_lists(grades);
  return result;
}

int16_t rpt_compute_fund_table(int code, DayNumber today, const ReportCriteria& criteria) {
  // This changes the shared parameters, and the new data date stays in force after the call.
  prm_params.data_date = rpt_report_date(code, today, prm_params.data_date);
  return rpt_run_fund_calc_stage(today, criteria);
}

int16_t rpt_run_fund_calc_stage(DayNumber today, const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  // Checked before anything is touched: when short, the old set stays whole.
  if (rpt_check_disk_space() == 0) return 1;
  GradeState grades;
  rpt_grade_start(grades);
  int table = -1, control = -1;
  int16_t result = rpt_create_fund_tables(table, control);
  if (result == 0) result = rpt_compute_fund_rows(today, table, control, criteria, grades);
  if (result == 0) {
    constexpr int top = 10, left = 20, bottom = 15, right = 60;
    // The screen under the notice is saved here and put back after grading, whether or not the
    // grading succeeded.
    auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, left, bottom, right)));
    scr_save_rect(top, left, bottom, right, saved);
    scr_scroll_window(0, text_fg(), text_bg(), top, left, bottom, right, 0);
    scr_draw_box(top, bottom, left, right, 3, frame_fg(), frame_bg(), frame_fg(),
                 " Mutual Fund Report ");
    scr_write_at(13, 24, text_fg() | 16, text_bg(), "Calculating grades ..............");
    // The pass ends with the control table selected, while rpt_assign_grades works on whichever
    // table is selected.
    tbl_select(table);
    result = rpt_assign_grades(grades);
    // Moving to the top shows whether there is a record at all; TBL_EOF from here is the "no fund"
    // result handled below.
    if (result == 0) result = static_cast<int16_t>(tbl_go_top());
    scr_restore_rect(top, left, bottom, right, saved);
    mem_free(saved);
  }
  const int closed = tbl_close_all();
  // A close error counts only when nothing failed earlier, so the first error is the one returned.
  if (result == 0 && closed != 0) result = static_cast<int16_t>(closed);
  if (result != 0) {
    if (result == TBL_EOF) {
      const int logged =
          log_append(kLogReports, 0, "", prm_params.data_date, "No data for Mutual Fund Report");
      // A failed log line replaces the "no fund" result.
      if (logged != 0) result = static_cast<int16_t>(logged);
      if (!sys_batch_run) msg_show(kNoDataMessage);
    }
    // The batch driver then finds the step stale.
    plat_delete(rpt_fund_file_path(FUND_FILE_CONTROL));
  }
  scr_cursor_shape(0, 12, 13);
  return result;
}
