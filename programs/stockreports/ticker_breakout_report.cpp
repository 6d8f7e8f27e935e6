// Report 10 on the report page viewer and printer: the tickers whose
// trendline broke in the breakout period, strongest trend score first.
#include "programs/stockreports/ticker_breakout_report.h"

#include <string>

#include "analysis/row_lister.h"
#include "analysis/first_record.h"
#include "common/printer.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/trend_lines.h"

namespace {

// Shows the tickers of the breakout order as trend score lines, on screen or on paper. The entry
// function at the end selects the table and its index first, since the lister takes neither as an
// argument, and then hands rpt_run_stock_module one callback to view and one to print. Both
// callbacks work through kTickerBreakoutModule, which binds the headers, the seek and the lister.
// The lister in turn passes the row writers here to rpt_list_breakout_rows.
constexpr int kBreakoutIndex = 15;
constexpr int kBodyTop = 6;
constexpr char kNoBreakout[] = "(No trendline breakouts have occurred.)";
// The name must end before the star: on screen 27 wide from 13 ends at 39, star at 42; on paper 25
// wide from 16 ends at 40, star at 43. The direction columns stay 0 because write_row passes no
// direction field.
constexpr TrendLineLayout kBreakoutLine = {11, 14, 13, 16, 27, 25, 42, 43};

void write_row(int print, int row) { rpt_write_trend_line(print, row, kBreakoutLine); }

// Paper has no fixed row, so blank lines set the message apart; on screen it goes to row 6 + 5 =
// 11.
void write_empty(int print) {
  if (print) {
    rpt_print_blank_line();
    rpt_print_centered_line(kNoBreakout);
    rpt_print_blank_line();
  } else {
    rpt_center_in_box(kBodyTop + 5, kNoBreakout);
  }
}

}  // namespace

// The extern declaration in the included header gives this const object external linkage; without
// it the object would be private to this source.
const ReportModule kTickerBreakoutModule = {rpt_show_ticker_breakout_header,
                                            rpt_seek_first_breakout,
                                            rpt_list_ticker_breakouts,
                                            rpt_print_ticker_breakout_header,
                                            " Breakout Analysis Report ",
                                            RPT_DATE_CHECK_AFTER_LIST,
                                            0};

void rpt_show_ticker_breakout_header(std::string_view date_text, const ReportCriteria& criteria) {
  rpt_show_stock_header(rpt_dated_title(" Ticker Breakout Analysis Report for ", 0, date_text));
  rpt_center_in_box(2, rpt_breakout_period_text(criteria));
  rpt_write_in_box(3, 2, "Ticker  Op Name");
  rpt_write_in_box(3, 34, "Urc        TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
}

int16_t rpt_list_ticker_breakouts(int print, int page, int limit, int16_t& escape) {
  // Clears rows 6 to 22 first, so a short page leaves no rows of a longer one behind.
  if (!print) rpt_clear_box_rows(kBodyTop, 22);
  const BreakoutRows rows{rpt_stock_refs.bkout, write_row, write_empty, kBodyTop};
  return rpt_list_breakout_rows(rows, print, page, limit, escape);
}

void rpt_print_ticker_breakout_header(int page, std::string_view date_text,
                                      const ReportCriteria& criteria) {
  rpt_print_blank_line();
  rpt_print_title_line(page);
  rpt_print_centered_line(rpt_dated_title("Ticker Breakout Analysis Report for ", 0, date_text, ""));
  rpt_print_centered_line(rpt_breakout_period_text(criteria));
  rpt_print_blank_line();
  prn_put_at_column(5, "Ticker   Op Name");
  prn_put_at_column(35, "Urc        TS  Rsr  Mac  Dmi  Pvi   Va   DTS");
  rpt_end_print_line();
}

// The daily table in the breakout order; the viewer's 1 for ESC or after
// printing is no failure here.
int16_t rpt_ticker_breakout_report(StockReportRun& run) {
  tbl_select(run.table);
  // A failed index selection ends the report with that code before anything is shown or printed.
  if (const int selected = tbl_index_select(run.indexes[kBreakoutIndex]))
    return static_cast<int16_t>(selected);
  const ReportCriteria& c = *run.criteria;
  return rpt_run_stock_module(
      run,
      [&](int16_t& again) {
        rpt_view_pages(kTickerBreakoutModule, run.date_text, again, c);
        return int16_t{0};
      },
      [&] { return rpt_print_pages(kTickerBreakoutModule, run.date_text, c); });
}
