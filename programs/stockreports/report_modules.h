// The ten stock report modules: what a module gets for its run, the names
// and entries by report number, and the common shape of an entry.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/report_criteria.h"
#include "programs/stockreports/stock_report_tables.h"

struct StockReportRun {
  int weekly = 0;
  int interactive = 1;
  int16_t regenerate = 0;      // out: the user asked for fresh data (G)
  std::string date_text;       // the report date, the user's order
  std::string ratio_text;      // "Up - Down Signal Ratio ..."
  int table = -1;              // the open stock report table
  int indexes[kStockIndexTypes] = {};
  ReportCriteria* criteria = nullptr;
};

// 0 when done; non-zero when printing was given up or stopped, or after a
// table error.
using StockReportEntry = int16_t (*)(StockReportRun& run);

struct StockReportModule {
  const char* name;  // the status window's name and the module's title
  StockReportEntry entry;
};

// Reports 1-10; another number gives null.
const StockReportModule* rpt_stock_report_module(int report);

int16_t rpt_vantor_analysis_report(StockReportRun& run);
int16_t rpt_volatility_report(StockReportRun& run);
int16_t rpt_ma_crossover_report(StockReportRun& run);
int16_t rpt_ma_status_report(StockReportRun& run);
int16_t rpt_action_list(StockReportRun& run);
int16_t rpt_weighted_action_list(StockReportRun& run);
int16_t rpt_signal_review_report(StockReportRun& run);
int16_t rpt_signal_effectiveness_review(StockReportRun& run);
int16_t rpt_fundamental_analysis_report(StockReportRun& run);
int16_t rpt_ticker_breakout_report(StockReportRun& run);

// The common entry: the cursor hidden; in a batch `print` once and its
// result; interactively `view`, and when it comes back with the G flag the
// tables closed and the run's regenerate flag set (result 0); the cursor
// shown again.
int16_t rpt_run_stock_module(StockReportRun& run, const std::function<int16_t(int16_t&)>& view,
                             const std::function<int16_t()>& print);
