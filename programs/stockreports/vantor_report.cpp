// Report 1, the Vantor Analysis Report: nine sections over the rating,
// volume accumulation, user report code and price change orders.
#include <cmath>
#include <cstring>
#include <string>

#include "common/printer.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/report_values.h"
#include "programs/stockreports/section_pages.h"

namespace {

// What a section tests and which rating its VR column shows.
enum SectionValue { VALUE_UP, VALUE_DOWN, VALUE_ACCUMULATION, VALUE_DISTRIBUTION, VALUE_CHANGE };

// The lines, op and threshold members are positions in the criteria, not values: the first section
// reads its line count from criterion 0, its operator from 1 and its threshold from 2.
struct SectionSpec {
  const char* title;  // a code section: the text before and after the code
  const char* title_tail;
  int code;           // criterion of the user report code, or -1
  int lines, op, threshold;
  const char* heading;  // between the line count and the operator
  int index_type;
  SectionValue value;
};

// The order of the rows is the section number that write_line gets back, so it must match the
// order in which the sections are pushed. Rows may share a criterion: 5 is the line count of both
// volume sections, 11 of both sections of code 1. Both volume sections also share index type 7,
// one read from each end.
const SectionSpec kSections[] = {
    {"Upside Rating", "", -1, 0, 1, 2, " lines of Upside VR ", 4, VALUE_UP},
    {"Downside Rating", "", -1, 0, 3, 4, " lines of Downside VR ", 5, VALUE_DOWN},
    {"Volume Accumulation", "", -1, 5, 6, 7, " lines of Volume Accumulation % ", 7,
     VALUE_ACCUMULATION},
    {"Volume Distribution", "", -1, 5, 8, 9, " lines of Volume Distribution % ", 7,
     VALUE_DISTRIBUTION},
    {"User Report Code 1 ", " - Upside Rating", 10, 11, 12, 13, " lines of Upside VR ", 0,
     VALUE_UP},
    {"User Report Code 1 ", " - Downside Rating", 10, 11, 14, 15, " lines of Downside VR ", 1,
     VALUE_DOWN},
    {"User Report Code 2 ", " - Upside Rating", 16, 17, 18, 19, " lines of Upside VR ", 2,
     VALUE_UP},
    {"User Report Code 2 ", " - Downside Rating", 16, 17, 20, 21, " lines of Downside VR ", 3,
     VALUE_DOWN},
    {"Price Changes", "", -1, 22, 23, 24, " lines of Price Change % ", 6, VALUE_CHANGE},
};
constexpr int kSectionCount = sizeof kSections / sizeof kSections[0];

constexpr int kCodeOne = 10, kCodeOneLines = 11, kCodeTwo = 16, kCodeTwoLines = 17;
constexpr int kShortPeriod = 25, kLongPeriod = 26;

// The tested value of the current record.
int16_t section_value(SectionValue value) {
  const ReportFieldRefs& f = rpt_stock_refs;
  switch (value) {
    case VALUE_UP:
      return rpt_rating_value(tbl_text(f.vt_up));
    case VALUE_DOWN:
      return rpt_rating_value(tbl_text(f.vt_dn));
    case VALUE_ACCUMULATION:
      // Scaled by 100 so that two decimals survive the whole number: 12.5 becomes 1250.
      // section_threshold scales its side alike.
      return rpt_whole16(tbl_number(f.vt_va_c) * 100);
    case VALUE_DISTRIBUTION:
      // The sign is turned as well, so -12.5 becomes 1250 and a positive threshold can test it.
      // The negated value falls from the top of the order that accumulation reads from the bottom.
      return rpt_whole16(tbl_number(f.vt_va_c) * -100);
    case VALUE_CHANGE:
      return rpt_whole16(tbl_number(f.vt_dst_c));
  }
  // No enumerator gets here; the return only gives the function a value after the switch.
  return 0;
}

// Brings the criterion to the scale of section_value: for the two volume sections 12 becomes 1200,
// for the others it stays 12. Changing one scale without the other would break the comparison.
int16_t section_threshold(const SectionSpec& spec, const ReportCriteria& c) {
  const int16_t threshold = rpt_criterion_number(c, spec.threshold);
  const bool percent = spec.value == VALUE_ACCUMULATION || spec.value == VALUE_DISTRIBUTION;
  return percent ? rpt_whole16(threshold * 100.0) : threshold;
}

// Count 10, operator G and threshold 7 give "10 lines of Upside VR G 7"; the blanks around the
// middle text come from the table. Price changes add both periods, as in " for 20/50 ST/LT days".
std::string heading_of(const SectionSpec& spec, const ReportCriteria& c) {
  std::string heading = rpt_trimmed(rpt_criterion_text(c, spec.lines)) + spec.heading +
                        rpt_criterion_text(c, spec.op) + " " + rpt_trimmed(rpt_criterion_text(c, spec.threshold));
  if (spec.value == VALUE_CHANGE)
    heading += " for " + rpt_trimmed(rpt_criterion_text(c, kShortPeriod)) + "/" +
               rpt_trimmed(rpt_criterion_text(c, kLongPeriod)) + " ST/LT days";
  return heading;
}

void write_line(const SectionSpec& spec, int print, int row) {
  const ReportFieldRefs& f = rpt_stock_refs;
  // Falling and distribution sections show the downside rating; the other three, price changes
  // among them, show the upside one.
  const TableFieldRef& rating = spec.value == VALUE_DOWN || spec.value == VALUE_DISTRIBUTION
                                    ? f.vt_dn
                                    : f.vt_up;
  rpt_write_columns(print, row,
                    {{tbl_text(f.ticker), 5, 7},
                     {tbl_text(f.option), 14, 16},
                     {rpt_join_columns(f.name, f.urc, 34), 17, 19},
                     {rpt_rating_text(tbl_text(rating)), 53, 55},
                     {tbl_text(f.vt_rsi), 57, 59},
                     {rpt_weight_text(tbl_text(f.vt_stwt)), 61, 63},
                     {tbl_text(f.vt_ltwt), 65, 67},
                     {tbl_text(f.vt_obvwt), 69, 71},
                     {rpt_weight_text(tbl_text(f.vt_vawt)), 73, 75}});
}

}  // namespace

int16_t rpt_vantor_analysis_report(StockReportRun& run) {
  ReportCriteria& c = *run.criteria;
  // A missing user report code shows nothing of its sections (this run only).
  if (rpt_criterion_text(c, kCodeOne)[0] == '\0') rpt_set_criterion(c, kCodeOneLines, "0");
  // Criterion 17 counts the lines of both code 2 sections, so one write empties both. It must come
  // before the loop below, which copies the counts into the sections.
  if (rpt_criterion_text(c, kCodeTwo)[0] == '\0') rpt_set_criterion(c, kCodeTwoLines, "0");

  SectionedReport report;
  report.table = run.table;
  report.weekly = run.weekly;
  report.print_title = " Vantor Analysis Report ";
  report.printed_page_lines = std::strcmp(prn_printer_type, "HPD") == 0 ? 59 : 60;
  for (const SectionSpec& spec : kSections) {
    ReportSection section;
    section.title = spec.title;
    if (spec.code >= 0) section.title += rpt_criterion_text(c, spec.code) + std::string(spec.title_tail);
    section.heading = heading_of(spec, c);
    section.lines = rpt_criterion_number(c, spec.lines);
    section.index = run.indexes[spec.index_type];
    section.backward = spec.value == VALUE_ACCUMULATION;
    const std::string op = rpt_criterion_text(c, spec.op);
    const int16_t threshold = section_threshold(spec, c);
    const SectionValue value = spec.value;
    // Captured by value, because the test runs from the finished report after these loop variables
    // are gone.
    section.passes = [op, threshold, value] {
      return rpt_criterion_holds(op, threshold, section_value(value)) != 0;
    };
    const bool backward = section.backward;
    // A copy of the test for the positioning callback, which must not refer to the section of this
    // loop pass.
    const auto passes = section.passes;
    // Puts the table on the section's first candidate record: 0 when there is one, TBL_EOF when
    // there is none, or another table error as it came.
    section.position = [op, backward, passes]() -> int16_t {
      const int result = backward ? tbl_go_bottom() : tbl_go_top();
      // An empty table ends here, before the test reads a record.
      if (result == TBL_EOF || tbl_eof()) return TBL_EOF;
      if (result != TBL_OK) return static_cast<int16_t>(result);
      // The orders fall with the tested value: a "G" test lists from the
      // top, the others from the first record that passes.
      if (!op.empty() && op[0] == 'G') return 0;
      // With a less-than test against 5 and values 9, 7, 5, 3 it skips three records and stops at
      // 3. If no record passes, the skip runs out and the section has nothing to list.
      while (!passes())
        if (tbl_skip(backward ? -1 : 1) != TBL_OK) return TBL_EOF;
      return 0;
    };
    report.sections.push_back(section);
  }
  // The callbacks may hold run by reference because the report is used up inside the call that
  // ends this function.
  report.show_header = [&run] {
    rpt_show_stock_header(rpt_dated_title(" Vantor Analysis Report for ", run.weekly, run.date_text));
    rpt_write_in_box(3, 5, "ticker   op name");
    rpt_write_in_box(3, 45, "urc     er  rsi  delta   accum");
  };
  // Needs no capture: the section number finds its row in the static table.
  report.write_line = [](int section, int print, int row) {
    write_line(kSections[section], print, row);
  };
  report.print_header = [&run](int page) {
    rpt_print_blank_line();
    rpt_print_title_line(page);
    rpt_print_centered_line(std::string(run.weekly ? "Weekly " : "") + "Vantor Analysis Report");
    rpt_print_centered_line(run.date_text);
    rpt_print_blank_line();
    prn_put_at_column(7, "Ticker   Op Name");
    prn_put_at_column(47, "Urc     VR  RSI  Delta   Accum");
    rpt_end_print_line();
  };
  // Stops the build when a row is added to or taken from the table without a look at this count.
  static_assert(kSectionCount == 9);
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return rpt_view_sections(report, run.date_text, again); },
      [&] { return rpt_print_sections(report); });
}
