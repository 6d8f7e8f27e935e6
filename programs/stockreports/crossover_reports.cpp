// Reports 3 and 4: the Moving Average Crossover Report in up to three
// sections by the crossover's term, and the Moving Average Status Report;
// both list the marked tickers, strongest trend score first.
#include <string>

#include "analysis/first_record.h"
#include "common/printer.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/list_pages.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/report_values.h"
#include "programs/stockreports/section_pages.h"
#include "programs/stockreports/trend_lines.h"

namespace {

constexpr int kFirstPeriod = 31;  // 31-33: short, intermediate, long term
constexpr int kStatusPeriod = 51;
constexpr int kFirstCrossoverIndex = 10;  // 10-12, in the sections' order
constexpr int kStatusIndex = 13;
constexpr int kStatusBodyTop = 6;

using R = ReportFieldRefs;

// The fields are pointers to members, not field references, so the constant table can be built
// before any report table is open; rpt_stock_refs is read when a line or a test needs it.
struct CrossoverSpec {
  const char* title;
  TableFieldRef R::*marker;
  TableFieldRef R::*direction;
};
// The order has to match criteria 31-33 and indexes 10-12, because one loop counter picks all
// three. Term 1, for example, takes this table's second row, criterion 32 and indexes[11].
const CrossoverSpec kCrossovers[] = {
    {"Short Term Crossover", &R::mv_st, &R::xo_stdir},
    {"Intermediate Term Crossover", &R::mv_it, &R::xo_itdir},
    {"Long Term Crossover", &R::mv_lt, &R::xo_ltdir},
};

// The status layout leaves out the last pair, 77 and 78, and its write_line passes no direction
// field.
constexpr TrendLineLayout kCrossoverLine = {10, 13, 12, 15, 26, 24, 40, 41, 77, 78};
constexpr TrendLineLayout kStatusLine = {11, 14, 13, 16, 28, 26, 42, 43};

// The orders put the marked records together: the list holds those whose
// marker begins with "X".
bool marked(const TableFieldRef& marker) {
  // Just the first character counts, and it must be a capital X; an empty marker is unmarked.
  const std::string text = tbl_text(marker);
  return !text.empty() && text[0] == 'X';
}

// On the first "X" of the selected marker order: 0, TBL_EOF when it has
// none, else the table error.
int16_t seek_marked() {
  const int16_t found = rpt_seek_first_breakout();
  return found == 1 ? static_cast<int16_t>(TBL_EOF) : found;
}

// The status report keeps the default header_lines, so a line added or removed here has to be
// matched by that count or its printed pages come out at the wrong length.
void print_heads(int page, const std::string& title, const std::string& subtitle,
                 int heads_column, const char* heads) {
  rpt_print_blank_line();
  rpt_print_title_line(page);
  rpt_print_centered_line(title);
  rpt_print_centered_line(subtitle);
  rpt_print_blank_line();
  prn_put_at_column(5, "Ticker  Op Name");
  prn_put_at_column(heads_column, heads);
  rpt_end_print_line();
}

}  // namespace

int16_t rpt_ma_crossover_report(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  SectionedReport report;
  report.table = run.table;
  report.weekly = run.weekly;
  report.print_title = " Moving Average Crossover Report ";
  report.printed_page_lines = RPT_PRINTED_PAGE_LINES;
  report.section_per_page = true;
  for (int term = 0; term < 3; ++term) {
    const CrossoverSpec& spec = kCrossovers[term];
    const int period = kFirstPeriod + term;
    ReportSection section;
    section.title = spec.title;
    section.heading =
        rpt_trimmed(rpt_criterion_text(c, period)) + (run.weekly ? " weeks " : " days ");
    // A period of 0 removes the section; the others list every marked record.
    section.lines = rpt_criterion_number(c, period) == 0 ? 0 : RPT_SECTION_ALL_LINES;
    section.index = run.indexes[kFirstCrossoverIndex + term];
    section.position = seek_marked;
    const TableFieldRef R::*marker = spec.marker;
    // The lambda is called after this turn of the loop has ended, so it keeps its own copy of the
    // member pointer.
    section.passes = [marker] { return marked(rpt_stock_refs.*marker); };
    // A section with 0 lines is still added. write_line uses the section number as an index into
    // kCrossovers, so leaving one out would give the later sections the wrong direction field.
    report.sections.push_back(section);
  }
  report.show_header = [&run] {
    rpt_show_stock_header(rpt_dated_title(" Crossover Report for ", run.weekly, run.date_text));
    rpt_write_in_box(3, 2, "Ticker Op Name");
    rpt_write_in_box(3, 32, "Urc        TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
  };
  report.write_line = [](int section, int print, int row) {
    rpt_write_trend_line(print, row, kCrossoverLine, &(rpt_stock_refs.*kCrossovers[section].direction));
  };
  report.print_header = [&run](int page) {
    print_heads(page, "Moving Average Crossover Report",
                (run.weekly ? "Week ending " : "") + run.date_text, 33,
                "Urc        TS  Rsr  Mac  Dmi  Pvi   Va   DTS");
  };
  // Without a section nothing is shown or printed.
  if (!rpt_any_section(report)) return 0;
  tbl_select(run.table);
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_sections(report, run.date_text, again); },
      [&] { return rpt_print_sections(report); });
}

// Walks one marker order from its first marked record to the first unmarked one. The period
// criterion goes into the headings alone; which records are listed depends on the markers already
// in the table.
int16_t rpt_ma_status_report(StockReportRun& run) {
  const ReportCriteria& c = *run.criteria;
  const std::string period = rpt_trimmed(rpt_criterion_text(c, kStatusPeriod));
  const int table = run.table, index = run.indexes[kStatusIndex];

  ListReport report;
  report.body_top = kStatusBodyTop;
  report.page_lines = RPT_SCREEN_PAGE_LINES;
  report.print_title = " Moving Average Status Report ";
  report.weekly = run.weekly;
  // With no marked record this still returns 0; the table then stands at its end or on an unmarked
  // record, so list_page finds nothing to list and calls write_empty.
  report.position = [table, index] {
    return rpt_position_list(table, index, rpt_seek_first_breakout);
  };
  // Ending the list, rather than filtering with belongs, relies on the marked records being
  // together in this order. It also stops the look-ahead for a further page at the first unmarked
  // record.
  report.ends = [] { return !marked(rpt_stock_refs.mv_stat); };
  // The screen says days for the weekly report too.
  report.show_header = [&run, period] {
    rpt_show_stock_header(
        rpt_dated_title(" Moving Average Status Report for ", run.weekly, run.date_text));
    rpt_center_in_box(2, period + " days ");
    rpt_write_in_box(3, 2, "Ticker  Op Name");
    rpt_write_in_box(3, 35, "Urc       TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
  };
  report.clear_body = [] { rpt_clear_box_rows(kStatusBodyTop, 22); };
  report.write_line = [](int print, int row) { rpt_write_trend_line(print, row, kStatusLine); };
  report.write_empty = [](int print) { rpt_write_no_ticker(print, kStatusBodyTop); };
  // On paper the unit does follow the report: a period of "50" gives "50 Day Moving Average Status
  // Report", or "50 Week" when weekly.
  report.print_header = [&run, period](int page) {
    print_heads(page, period + (run.weekly ? " Week" : " Day") + " Moving Average Status Report",
                (run.weekly ? "Week Ending " : "") + run.date_text, 36,
                "Urc       TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
  };
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_list(report, run.date_text, again); },
      [&] { return rpt_print_list(report); });
}
