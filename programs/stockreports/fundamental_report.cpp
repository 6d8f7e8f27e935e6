// Report 9, the Fundamental Analysis Report: the tickers of the
// fundamental user report code order, highest code first, within a line
// budget.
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

constexpr int kCode = 49, kLines = 50;
constexpr int kFundamentalIndex = 16;
constexpr int kBodyTop = 7;
constexpr int kPageLines = 16;

const char kNoFundamentalTicker[] = "No ticker meets criteria.";
const char kHowGenerated[] = "A Fundamental URC is generated through the Fundamental  ";
const char kWhereListed[] = "Interface and must be present in the Master Ticker List.";

void write_line(int print, int row) {
  const ReportFieldRefs& f = rpt_stock_refs;
  // The name is cut so that a blank column stays before the group in column 52: 18 + 33 = 51 on
  // the screen and 21 + 30 = 51 on paper.
  rpt_write_columns(print, row,
                    {{tbl_text(f.urc), 2, 5},
                     {tbl_text(f.ticker), 9, 12},
                     {tbl_text(f.name).substr(0, print ? 30 : 33), 18, 21},
                     {tbl_text(f.group), 52, 52},
                     {tbl_text(f.wal_sig), 58, 58},
                     {rpt_marked_rating(f.wal_vr, 95), 61, 61},
                     {tbl_text(f.price), 68, 68}});
}

// list_page calls this for page 1 when it wrote no line. The screen version uses fixed rows 12, 14
// and 15, inside the body, so clear_body can remove them.
void write_empty(int print) {
  if (print) {
    rpt_print_blank_line();
    rpt_print_centered_line(kNoFundamentalTicker);
    rpt_print_blank_line();
    rpt_print_centered_line(kHowGenerated);
    rpt_print_centered_line(kWhereListed);
  } else {
    rpt_center_in_box(kBodyTop + 5, kNoFundamentalTicker);
    rpt_center_in_box(kBodyTop + 7, kHowGenerated);
    rpt_center_in_box(kBodyTop + 8, kWhereListed);
  }
}

}  // namespace

int16_t rpt_fundamental_analysis_report(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string code = rpt_trimmed(rpt_criterion_text(c, kCode));
  // Criteria of "40" and a blank code read "40 lines of ALL fundamental user report codes". The
  // code is used for this text alone; with neither belongs nor ends set, the list runs through the
  // selected order until the budget or the records run out.
  const std::string heading = rpt_trimmed(rpt_criterion_text(c, kLines)) + " lines of " +
                              (code.empty() ? "ALL" : code) + " fundamental user report codes";
  const int table = run.table, index = run.indexes[kFundamentalIndex];

  ListReport report;
  // The budget covers the whole report, not a page. With 40 lines the screen pages hold 16, 16 and
  // 40 - 32 = 8; with 32 the second page is full but known to be the last. A budget of 0 lists
  // nothing and brings up the empty text, while 999 means no limit.
  report.budget = rpt_criterion_number(c, kLines);
  report.body_top = kBodyTop;
  report.page_lines = kPageLines;
  report.print_title = " Fundamental Analysis Report ";
  report.weekly = run.weekly;
  report.position = [table, index] { return rpt_position_list(table, index, rpt_go_first_record); };
  report.show_header = [&run, heading] {
    rpt_show_stock_header(
        rpt_dated_title(" Fundamental Analysis Report for ", run.weekly, run.date_text));
    rpt_write_in_box(3, 2, "URC    Ticker   Name");
    rpt_write_in_box(3, 52, "Group Sig VR     Price");
    rpt_center_in_box(5, heading);
  };
  report.clear_body = [] { rpt_clear_box_rows(kBodyTop, 22); };
  report.write_line = write_line;
  report.write_empty = write_empty;
  report.print_header = [&run, heading](int page) {
    rpt_print_blank_line();
    rpt_print_title_line(page);
    rpt_print_centered_line(
        rpt_dated_title(" Fundamental Analysis Report for ", run.weekly, run.date_text, ""));
    rpt_print_centered_line(heading);
    rpt_print_blank_line();
    // The heads start at the paper column of the first field they cover: "Ticker" is 7 characters
    // in, 5 + 7 = 12, and "Name" 16 in, 5 + 16 = 21, as in write_line.
    prn_put_at_column(5, "URC    Ticker   Name");
    prn_put_at_column(52, "Group Sig VR     Price");
    rpt_end_print_line();
  };
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}
