// The pass over the master ticker list that fills the stock report table
// and writes its summary record.
#pragma once
#include "analysis/report_criteria.h"
#include "common/day_numbers.h"
#include "programs/reportcalc/stock_values.h"

// The counts of one pass, written to the control table.
struct CalcSummary {
  int db_size = 0, current = 0;
  DayNumber latest = -2000;
  int wal_up = 0, wal_dn = 0, wal_tot = 0, tot_sig = 0;
  int c_up = 0, c_upgain = 0, c_uploss = 0, c_dn = 0, c_dngain = 0, c_dnloss = 0;
  int u_up = 0, u_upgain = 0, u_uploss = 0, u_dn = 0, u_dngain = 0, u_dnloss = 0;
};

// Adds one record's signals to the counts.
void rpt_count_signals(const StockValues& v, CalcSummary& s);
// The intraday flag of the summary.
bool rpt_summary_intraday(const CalcSummary& s, int weekly, DayNumber today, DayNumber expected,
                          bool intraday);

// 0 done; 1 stopped (ESC, a failed log write, a table error, missing lists
// or market index).
int rpt_compute_ticker_rows(DayNumber today, int weekly, int table, int control,
                            const ReportCriteria& criteria, double* maxima, double* minima);
