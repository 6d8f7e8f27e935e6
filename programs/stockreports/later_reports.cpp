// Reports whose modules are not built yet: each shows and prints nothing
// and reports success, so a batch goes on past them.
#include "programs/stockreports/report_modules.h"

int16_t rpt_ma_crossover_report(StockReportRun&) { return 0; }
int16_t rpt_ma_status_report(StockReportRun&) { return 0; }
int16_t rpt_signal_review_report(StockReportRun&) { return 0; }
int16_t rpt_signal_effectiveness_review(StockReportRun&) { return 0; }
int16_t rpt_fundamental_analysis_report(StockReportRun&) { return 0; }
int16_t rpt_ticker_breakout_report(StockReportRun&) { return 0; }
