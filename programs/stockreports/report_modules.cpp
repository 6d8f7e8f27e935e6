// The report table: names and module entries by report number, and the
// entry every module runs through.
#include "programs/stockreports/report_modules.h"

#include "common/screen.h"
#include "platform/tables/tables.h"

namespace {

// An entry's place is its report number less one, so entries must not be reordered without
// renumbering the reports.
const StockReportModule kModules[kStockReports] = {
    {"Vantor Analysis Report", rpt_vantor_analysis_report},
    {"Volatility Report", rpt_volatility_report},
    {"Moving Average Crossover Report", rpt_ma_crossover_report},
    {"Moving Average Status Report", rpt_ma_status_report},
    {"Action List", rpt_action_list},
    {"Weighted Action List", rpt_weighted_action_list},
    {"Signal Review Report", rpt_signal_review_report},
    {"Signal Effectiveness Review Report", rpt_signal_effectiveness_review},
    {"Fundamental Analysis Report", rpt_fundamental_analysis_report},
    {"Ticker Trendline Breakout Report", rpt_ticker_breakout_report},
};

}  // namespace

const StockReportModule* rpt_stock_report_module(int report) {
  if (report < 1 || report > kStockReports) return nullptr;
  return &kModules[report - 1];
}

// The flag regenerate is set here but not cleared, so a run object used twice carries an earlier 1
// until its owner resets it.
int16_t rpt_run_stock_module(StockReportRun& run, const std::function<int16_t(int16_t&)>& view,
                             const std::function<int16_t()>& print) {
  scr_cursor_shape(1, 0, 0);
  int16_t result = 0;
  if (!run.interactive) {
    result = print();
  } else {
    int16_t again = 0;
    result = view(again);
    // A request for fresh data is passed on through run.regenerate. The result is therefore forced
    // to 0, so that the caller doesn't take it for a stopped print or a table error.
    if (again) {
      tbl_close_all();
      run.regenerate = 1;
      result = 0;
    }
  }
  scr_cursor_shape(0, 12, 13);
  return result;
}
