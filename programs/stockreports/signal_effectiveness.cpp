// Report 8, the Signal Effectiveness Review: one page of statistics from
// the control record's signal counts, on the screen and on paper.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/report_pages.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/printer.h"
#include "common/text_format.h"
#include "market/report_bindings.h"
#include "market/report_checks.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/report_modules.h"
#include "programs/stockreports/report_screens.h"

namespace {

constexpr int kHeadingCriteria = 42;  // operator, threshold, the two day counts
constexpr int kFirstRow = 3, kLastRow = 22;
constexpr int16_t kEsc = 27;
constexpr int16_t kCtrlP = 16;

// Up and down signals, the increases and decreases that followed each.
struct SignalCounts {
  int32_t up = 0, down = 0, up_gain = 0, down_gain = 0, up_loss = 0, down_loss = 0;
};

// A count field read whole; a text that is no number gives 0.
int32_t count_of(const TableFieldRef& field) {
  const double v = tbl_number(field);
  // NaN would pass both limits below and reach the integer conversion, which is undefined for it.
  if (std::isnan(v)) return 0;
  // The fields hold five digits; this keeps every sum inside 32 bits.
  if (v > 99999999.0) return 99999999;
  if (v < -99999999.0) return -99999999;
  return static_cast<int32_t>(std::trunc(v));
}

// The parameters run through the up signals first and then the down signals, unlike the fields of
// SignalCounts, so the fields are assigned by name.
SignalCounts read_counts(const TableFieldRef& up, const TableFieldRef& up_gain,
                         const TableFieldRef& up_loss, const TableFieldRef& down,
                         const TableFieldRef& down_gain, const TableFieldRef& down_loss) {
  SignalCounts c;
  c.up = count_of(up);
  c.up_gain = count_of(up_gain);
  c.up_loss = count_of(up_loss);
  c.down = count_of(down);
  c.down_gain = count_of(down_gain);
  c.down_loss = count_of(down_loss);
  return c;
}

SignalCounts sum_of(const SignalCounts& a, const SignalCounts& b) {
  return {a.up + b.up,           a.down + b.down,         a.up_gain + b.up_gain,
          a.down_gain + b.down_gain, a.up_loss + b.up_loss, a.down_loss + b.down_loss};
}

// A quotient whose divisor is not above 0 is 0.
double quotient(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

// The argument is a fraction, not a percentage: 0.68 is shown as 68 in three columns.
std::string percent(double fraction) {
  char out[kPercentTextBytes];
  return txt_percent_text(0, rpt_single(fraction), out);
}

std::string count_text(long value, int width) {
  // The width is a minimum. A longer number is printed in full and runs past its column's right
  // edge.
  char out[32];
  std::snprintf(out, sizeof out, "%*ld", width, value);
  return out;
}

// Texts of the page by row: each at its column.
struct PageText {
  int row, column;
  std::string text;
};

void add_block(std::vector<PageText>& page, int row, const char* title, const SignalCounts& c,
               bool combined) {
  // Held as doubles so that the quotients below keep their fractions.
  const double u = c.up, d = c.down, all = u + d;
  // An up signal counts as effective when an increase followed, a down signal when a decrease
  // followed. With 40 up and 30 increases this gives 0.75; with 10 down and 4 decreases, 0.4.
  const double up_effect = quotient(c.up_gain, u);
  const double down_effect = quotient(c.down_loss, d);
  // Both forms weight the two rates by their number of signals. For the counts above, the combined
  // form gives 0.8 * 0.75 + 0.2 * 0.4 = 0.68 and the other (4 + 30) / 50 = 0.68. With no signals
  // both give 0.
  const double total_effect = combined
                                  ? quotient(u, all) * up_effect + quotient(d, all) * down_effect
                                  : quotient(d * down_effect + u * up_effect, all);
  // The shares of up and down signals among all signals: 40 and 10 show as 80 and 20.
  const std::string ratio = percent(quotient(u, all)) + " - " + percent(quotient(d, all));
  auto counts = [&](int at, long up, long down) {
    // Start and width together right-align the figures: counts end at columns 40, 53 and 66, and
    // the three-column percentages further down start at 38, 51 and 64 to end there too.
    page.push_back({at, 35, count_text(up, 6)});
    page.push_back({at, 48, count_text(down, 6)});
    page.push_back({at, 60, count_text(up + down, 7)});
  };
  page.push_back({row, 8, title});
  counts(row, c.up, c.down);
  page.push_back({row + 1, 18, "with Increase"});
  counts(row + 1, c.up_gain, c.down_gain);
  page.push_back({row + 2, 18, "with Decrease"});
  counts(row + 2, c.up_loss, c.down_loss);
  page.push_back({row + 3, 18, "% Effectiveness"});
  page.push_back({row + 3, 38, percent(up_effect)});
  page.push_back({row + 3, 51, percent(down_effect)});
  page.push_back({row + 3, 64, percent(total_effect)});
  page.push_back({row + 4, 18, "Up/Down Ratio"});
  // The ratio ends at column 66.
  page.push_back({row + 4, 67 - static_cast<int>(ratio.size()), ratio});
}

// The statistics from the control record, the selected table's record.
std::vector<PageText> statistics() {
  const StockSummaryFieldRefs& f = rpt_summary_refs;
  const SignalCounts confirmed =
      read_counts(f.c_up, f.c_upgain, f.c_uploss, f.c_dn, f.c_dngain, f.c_dnloss);
  const SignalCounts unconfirmed =
      read_counts(f.u_up, f.u_upgain, f.u_uploss, f.u_dn, f.u_dngain, f.u_dnloss);
  // A count of 0 is allowed: quotient then makes the share of stocks with signals 0.
  const int32_t stocks = count_of(f.db_size);
  std::vector<PageText> page;
  page.push_back({3, 5, "Stocks in Data Base"});
  page.push_back({3, 26, count_text(stocks, 6)});
  page.push_back({3, 50, "Percent with Signals"});
  page.push_back({3, 72, percent(quotient(count_of(f.tot_sig), stocks))});
  page.push_back({5, 39, "Up"});
  page.push_back({5, 50, "Down"});
  page.push_back({5, 63, "Total"});
  // A block fills five rows, so starts at 6, 12 and 18 leave one row free between blocks, and the
  // last ends on row 22, which is kLastRow. Moving a block means checking that limit, or its rows
  // will be missing on paper.
  add_block(page, 6, "Confirmed Signals", confirmed, false);
  add_block(page, 12, "Unconfirmed Signals", unconfirmed, false);
  add_block(page, 18, "Combined Signals", sum_of(confirmed, unconfirmed), true);
  return page;
}

// The page on paper: the screen's rows 3-22 at their columns, a blank line
// for a row without text. 0, or 1 when ESC stopped it.
int16_t print_page(const StockReportRun& run, const std::string& heading,
                   const std::vector<PageText>& page) {
  rpt_print_blank_line();
  rpt_print_centered_line("ORV Lodestock");
  rpt_print_centered_line(std::string(run.weekly ? "Weekly " : "") + "Signal Effectiveness Review ");
  rpt_print_centered_line(rpt_dated_title("", run.weekly, run.date_text, ""));
  rpt_print_blank_line();
  rpt_print_centered_line(heading);
  rpt_print_blank_line();
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    // The whole list is searched for each row, so blocks may be added in any order. Within a row
    // the texts are placed in the order they were added, which is from left to right.
    for (const PageText& t : page)
      if (t.row == row) prn_put_data_at_column(t.column, t.text);
    rpt_end_print_line();
    // ESC is looked at after a finished line, so a stop doesn't leave a row half placed.
    if (kbd_escape_pressed()) return 1;
  }
  return 0;
}

int16_t view(const StockReportRun& run, const std::string& heading,
             const std::vector<PageText>& page, int16_t& regenerate) {
  // The header clears the screen, so it has to come before the prompt, the heading and the texts.
  rpt_show_stock_header(
      rpt_dated_title(" Signal Effectiveness Review for ", run.weekly, run.date_text));
  rpt_show_page_prompt(1, 0);
  rpt_center_in_box(2, heading);
  for (const PageText& t : page) rpt_write_in_box(t.row, t.column, t.text);
  rpt_check_data_date(run.weekly, run.date_text);
  regenerate = 0;
  for (;;) {
    int16_t code = 0;
    const int kind = kbd_read_key(code);
    // The page is printed from the same texts that are on the screen, without reading the control
    // record again.
    if (kind == 0 && (code == 'P' || code == 'p' || code == kCtrlP)) {
      rpt_print_framed(RPT_PRINT_BOX, " Signal Effectiveness Review ",
                       [&] { return print_page(run, heading, page); });
      // Leaves with 0 even when the printing was stopped; only a batch run hands the print result
      // to the caller.
      return 0;
    }
    if (kind == 0 && (code == 'G' || code == 'g')) {
      regenerate = 1;
      return 0;
    }
    if (kind == 0 && code == kEsc) return 0;
    // Other keys, paging keys included, only beep, since there is a single page; the screen stays
    // as it is.
    snd_beep();
  }
}

}  // namespace

int16_t rpt_signal_effectiveness_review(StockReportRun& run) {
  const std::string heading = rpt_phase_change_heading(*run.criteria, kHeadingCriteria, run.weekly);
  // The statistics are read once, before the view or the print starts, so the screen and the paper
  // show the same figures. The lambdas below refer to these locals, which is valid because
  // rpt_run_stock_module calls them before it returns.
  const std::vector<PageText> page = statistics();
  return rpt_run_stock_module(
      run, [&](int16_t& again) { return view(run, heading, page, again); },
      [&] {
        return rpt_print_framed(RPT_PRINT_BOX, " Signal Effectiveness Review ",
                                [&] { return print_page(run, heading, page); });
      });
}
