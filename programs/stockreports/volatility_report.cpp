// Report 2, the Volatility Report: the tickers by weighted volatility,
// those whose volatility change passes the test, within a line budget.
#include <string>

#include "analysis/first_record.h"
#include "common/printer.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/list_pages.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/report_values.h"

namespace {

// Lists the records of one index order whose volatility change is filled in and passes the
// criterion's test. The entry function reads the criteria, fills a ListReport with callbacks and
// gives the same report to the viewer and to the printer, so both follow one set of rules. The
// position callback has to run before the others can use a record, since belongs and write_line
// read the table's current record through rpt_stock_refs.
constexpr int kLines = 27, kOperator = 28, kThreshold = 29, kDays = 30;
constexpr int kVolatilityIndex = 14;
constexpr int kBodyTop = 7;

// The name is narrower on paper to stay clear of the star: 26 wide from 16 ends at 41, star at 43;
// on screen 28 from 13 ends at 40, star at 42.
void write_line(int print, int row) {
  const ReportFieldRefs& f = rpt_stock_refs;
  rpt_write_columns(print, row,
                    {{tbl_text(f.ticker), 2, 5},
                     {tbl_text(f.option), 11, 14},
                     {rpt_join_columns(f.name, f.urc, print ? 26 : 28), 13, 16},
                     {tbl_text(f.star), 42, 43},
                     {tbl_text(f.wt_vol), 44, 45},
                     {rpt_weight_text(tbl_text(f.vol_c)), 49, 50},
                     {rpt_scaled_percent(tbl_number(f.ts), 1), 53, 54},
                     {tbl_text(f.wt_mac), 58, 59},
                     {tbl_text(f.wt_dmi), 63, 64},
                     {tbl_text(f.wt_pvi), 68, 69},
                     {tbl_text(f.wt_va), 73, 74}});
}

}  // namespace

int16_t rpt_volatility_report(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string op = rpt_criterion_text(c, kOperator);
  const int16_t threshold = rpt_criterion_number(c, kThreshold);
  // Criteria 20 and 10 read "20 lines of 10 day Volatility"; the operator and threshold are not
  // shown.
  const std::string heading = rpt_trimmed(rpt_criterion_text(c, kLines)) + " lines of " +
                              rpt_trimmed(rpt_criterion_text(c, kDays)) + " day Volatility";
  const int table = run.table, index = run.indexes[kVolatilityIndex];

  ListReport report;
  report.budget = rpt_criterion_number(c, kLines);
  report.body_top = kBodyTop;
  // Matches the rows clear_body blanks, 7 to 22, which is 22 - 7 + 1 = 16; change them together.
  report.page_lines = 16;
  report.print_title = " Volatility Report ";
  report.weekly = run.weekly;
  report.position = [table, index] { return rpt_position_list(table, index, rpt_go_first_record); };
  // A record without a volatility change is no line of the report.
  report.belongs = [op, threshold] {
    const TableFieldRef& vol = rpt_stock_refs.vol_c;
    // The blank test comes first, so an empty field is never compared as a number.
    return !rpt_field_blank(vol) &&
           rpt_criterion_holds(op, threshold, rpt_whole16(tbl_number(vol))) != 0;
  };
  report.show_header = [&run, heading] {
    rpt_show_stock_header(rpt_dated_title(" Volatility Report for ", run.weekly, run.date_text));
    rpt_write_in_box(3, 2, "Ticker  Op Name");
    rpt_write_in_box(3, 35, "Urc       Wt  Vol   TS  Mac  Dmi  Pvi   Va");
    rpt_center_in_box(5, heading);
  };
  report.clear_body = [] { rpt_clear_box_rows(kBodyTop, 22); };
  report.write_line = write_line;
  report.write_empty = [](int print) { rpt_write_no_ticker(print, kBodyTop); };
  report.print_header = [&run, heading](int page) {
    rpt_print_blank_line();
    rpt_print_title_line(page);
    rpt_print_centered_line(
        rpt_dated_title(" Volatility Report for ", run.weekly, run.date_text, ""));
    rpt_print_centered_line(heading);
    rpt_print_blank_line();
    prn_put_at_column(5, "Ticker  Op Name");
    prn_put_at_column(36, "Urc       Wt  Vol   TS  Mac  Dmi  Pvi   Va");
    rpt_end_print_line();
  };
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}
