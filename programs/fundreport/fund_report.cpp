// The Mutual Fund Report: its headers, its lister and its entry on the
// shared page viewer and printer.
#include "programs/fundreport/fund_report.h"

#include "analysis/first_record.h"
#include "analysis/row_lister.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/text_format.h"
#include "platform/tables/tables.h"
#include "programs/fundreport/fund_calc.h"
#include "programs/fundreport/fund_report_tables.h"
#include "programs/fundreport/fund_values.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_screens.h"

namespace {

// Shows or prints the finished fund table through the shared page viewer and printer.
// kFundReportModule hands them the header and line functions, and the lister calls
// write_fund_line, or write_no_fund for an empty table. Each function reads the current record of
// the selected table, so the tables must be open. When the viewer asks for a new calculation,
// rpt_fund_report runs it and tells its caller.
constexpr int kBodyTop = 5, kBodyBottom = 22, kEmptyRow = 10;
constexpr int kInteractiveCode = 880;
constexpr char kNoValue[] = "   ***";

// An empty slot may be null, and building a std::string from a null pointer is undefined.
const char* criterion(const ReportCriteria& c, int position) {
  return c.slot[position] ? c.slot[position] : "";
}

std::string dated_title(std::string_view date_text) {
  return "Mutual Fund Report for Week Ending " + std::string(date_text);
}

void write_fund_line(int print, int row) {
  const FundReportFieldRefs& f = rpt_fund_refs;
  const double risk = tbl_number(f.risk);
  // kFundNoRisk marks a fund without a risk value; VAR, return and RS then show stars instead of
  // numbers.
  const bool none = risk == kFundNoRisk;
  // In each entry the first number is the screen column and the second the print column. Name and
  // report code share 31 characters from column 10 on the screen and 29 from column 13 in print,
  // ending at 40 and 41, just before VAR at 42.
  rpt_write_columns(print, row,
                    {{tbl_text(f.mticker), 2, 5},
                     {rpt_join_columns(f.mname, f.murc, print ? 29 : 31), 10, 13},
                     {rpt_fund_var_text(risk), 42, 42},
                     {none ? kNoValue : tbl_text(f.return_pct), 49, 49},
                     {tbl_text(f.mvol), 57, 57},
                     {none ? "***" : tbl_text(f.mrsi), 64, 64},
                     {tbl_text(f.rcc), 68, 68},
                     {tbl_text(f.grade1), 73, 73},
                     {tbl_text(f.grade2), 74, 74},
                     {tbl_text(f.grade3), 75, 75},
                     {tbl_text(f.grade4), 76, 76},
                     {tbl_text(f.grade5), 77, 77}});
}

void write_no_fund(int print) {
  if (print) {
    rpt_print_blank_line();
    rpt_print_centered_line(kNoFundText);
  } else {
    rpt_center_in_box(kEmptyRow, kNoFundText);
  }
}

}  // namespace

// Filled by position, so the order must follow the members of ReportModule.
const ReportModule kFundReportModule = {rpt_show_fund_report_header,
                                        rpt_go_first_record,
                                        rpt_list_fund_lines,
                                        rpt_print_fund_report_header,
                                        " Mutual Fund Report ",
                                        RPT_DATE_CHECK_AFTER_LIST,
                                        1};

std::string rpt_fund_criteria_line(const ReportCriteria& criteria) {
  // The stored texts are used as they are: "12" and "5.0" give "12 Month Return Period - Risk-Free
  // Interest Rate 5.0".
  return std::string(criterion(criteria, 52)) + " Month Return Period - Risk-Free Interest Rate " +
         criterion(criteria, CRIT_RISK_FREE_RATE);
}

std::string rpt_fund_var_text(double risk) {
  if (risk == kFundNoRisk) return kNoValue;
  char text[kPriceTextBytes];
  // Fitted to 7 characters on the right, so that the numbers line up in the column.
  txt_format_price(risk, "D", text);
  return rpt_fit_right(text, 7);
}

void rpt_show_fund_report_header(std::string_view date_text, const ReportCriteria& criteria) {
  std::string title = " ";
  title += dated_title(date_text);
  title += ' ';
  rpt_show_stock_header(title);
  rpt_center_in_box(2, rpt_fund_criteria_line(criteria));
  rpt_write_in_box(3, 2, "Ticker  Name");
  // The headings are placed by hand to stand over the columns of write_fund_line; move both
  // together, and the print header too.
  rpt_write_in_box(3, 35, "URC       VAR  Return   Vol   RS  RCC Grade");
}

void rpt_print_fund_report_header(int page, std::string_view date_text,
                                  const ReportCriteria& criteria) {
  rpt_print_blank_line();
  rpt_print_title_line(page);
  rpt_print_centered_line(dated_title(date_text));
  rpt_print_centered_line(rpt_fund_criteria_line(criteria));
  rpt_print_blank_line();
  prn_put_at_column(5, "Ticker  Name");
  prn_put_at_column(35, " URC      VAR  Return   Vol   RS  RCC Grade");
  rpt_end_print_line();
}

int16_t rpt_list_fund_lines(int print, int page, int limit, int16_t& escape) {
  escape = 0;
  // Only the screen keeps lines of the previous page that have to be cleared.
  if (!print) rpt_clear_box_rows(kBodyTop, kBodyBottom);
  const TableRows funds{[] { return tbl_record_count() > 0; }, write_fund_line, write_no_fund,
                        kBodyTop};
  return rpt_list_table_rows(funds, print, page, limit, escape);
}

int16_t rpt_fund_report(int interactive, int16_t& regenerated, std::string_view date_text,
                        DayNumber today, const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  int16_t result = 0;
  if (!interactive) {
    result = rpt_print_pages(kFundReportModule, date_text, criteria);
  } else {
    int16_t again = 0;
    result = rpt_view_pages(kFundReportModule, date_text, again, criteria);
    if (again && result == 0) {
      // The calculation creates the tables anew, so the ones being viewed are closed first.
      tbl_close_all();
      result = rpt_compute_fund_table(kInteractiveCode, today, criteria);
      // Set whatever the calculation returned, and never cleared here, so the caller must start it
      // at 0.
      regenerated = 1;
    }
  }
  scr_cursor_shape(0, 12, 13);
  return result;
}
