// Report 7, the Signal Review Report: the tickers' latest signals, the
// latest signal date first and the higher rating first within a date,
// those whose rating passes the test.
#include <string>

#include "common/date_texts.h"
#include "common/printer.h"
#include "market/report_table_date.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/list_pages.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/report_values.h"

namespace {

constexpr int kHeadingCriteria = 42;  // operator, threshold, the two day counts
constexpr int kSignalIndex = 9;
constexpr int kBodyTop = 6;
constexpr int kPrintedHeaderLines = 8;

// A signal date in the user's date order; a text that is no date as stored.
std::string signal_date(const std::string& stored) {
  if (!rpt_valid_table_date(stored)) return stored;
  return dt_serial_to_text(dt_layout_text_to_serial(4, stored));
}

void write_line(int print, int row) {
  const ReportFieldRefs& f = rpt_stock_refs;
  rpt_write_columns(print, row,
                    {{tbl_text(f.ticker), 2, 2},
                     {tbl_text(f.s_sig), 10, 11},
                     {rpt_rating_text(tbl_text(f.s_vr)), 16, 17},
                     {signal_date(tbl_text(f.s_date)), 21, 21},
                     {tbl_text(f.s_price), 31, 31},
                     {tbl_text(f.s_cdate), 41, 41},
                     {tbl_text(f.s_cprice), 51, 51},
                     {tbl_text(f.s_cdgn), 60, 60},
                     {tbl_text(f.price), 66, 66},
                     {tbl_text(f.s_gain), 75, 75}});
}

}  // namespace

int16_t rpt_signal_review_report(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string op = rpt_criterion_text(c, kHeadingCriteria);
  const int16_t threshold = rpt_criterion_number(c, kHeadingCriteria + 1);
  const std::string heading = rpt_phase_change_heading(c, kHeadingCriteria, run.weekly);
  const int table = run.table, index = run.indexes[kSignalIndex];

  ListReport report;
  report.body_top = kBodyTop;
  report.page_lines = RPT_SCREEN_PAGE_LINES;
  report.header_lines = kPrintedHeaderLines;
  report.print_title = " Signal Review Report ";
  report.weekly = run.weekly;
  report.backward = true;
  // From the last record of the order: the latest signal.
  report.position = [table, index]() -> int16_t {
    tbl_select(table);
    if (const int selected = tbl_index_select(index)) return static_cast<int16_t>(selected);
    const int bottom = tbl_go_bottom();
    return bottom == TBL_OK || bottom == TBL_EOF ? 0 : static_cast<int16_t>(bottom);
  };
  // Records without a signal sort first: the walk back ends at them.
  report.ends = [] { return rpt_field_blank(rpt_stock_refs.s_date) != 0; };
  report.belongs = [op, threshold] {
    return rpt_criterion_holds(op, threshold, rpt_rating_value(tbl_text(rpt_stock_refs.s_vr))) != 0;
  };
  report.show_header = [&run, heading] {
    rpt_show_stock_header(rpt_dated_title(" Signal Review for ", run.weekly, run.date_text), 5);
    rpt_center_in_box(2, heading);
    rpt_write_in_box(4, 2,
                     "ticker  signal er   date     price     confirm   price   gain%  current gain%");
  };
  report.clear_body = [] { rpt_clear_box_rows(kBodyTop, 22); };
  report.write_line = write_line;
  report.write_empty = [](int print) { rpt_write_no_ticker(print, kBodyTop, true); };
  report.print_header = [&run, heading](int page) {
    rpt_print_blank_line();
    rpt_print_title_line(page);
    rpt_print_centered_line(std::string(run.weekly ? "Weekly " : "") + "Signal Review " +
                            run.date_text);
    rpt_print_centered_line(heading);
    rpt_print_blank_line();
    prn_put_at_column(
        2, "Ticker  Signal  VR   Date    Price     Confirm  Price   Gain%  Current Gain%");
    rpt_end_print_line();
    rpt_print_blank_line();
  };
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}
