// One ticker's report values, computed in memory from its loaded series,
// the market index closes, the ticker periods and the report criteria.
#pragma once
#include <string>

#include "analysis/rating_series.h"
#include "analysis/report_criteria.h"
#include "market/indicators/indicator_periods.h"
#include "programs/reportcalc/calc_routines.h"

// Column numbers of the range check and the weighting pass.
enum CalcColumn {
  COL_DST = 0, COL_DLT, COL_VA_C, COL_OBV_C, COL_WAL_UP, COL_WAL_DN,
  COL_RSR, COL_MAC, COL_DMI, COL_PVI, COL_VA, COL_VOLTY, kCalcColumns
};

struct StockInputs {
  const float* market_close = nullptr;  // IND_SLOTS closes
  const IndicatorPeriods* periods = nullptr;
  const ReportCriteria* criteria = nullptr;
  int history_days = 32767;  // last day number minus first day number
  char price_format = 'D';
};

struct StockValues {
  std::string price, vt_up, vt_dn, vt_rsi;
  float up_rating = 0, down_rating = 0;
  double dst = 0, dlt = 0, obv_c = 0, va_c = 0, rsr = 0, mac = 0, dmi = 0, pvi = 0, va = 0;
  double ts = 0, dts = 0, volty = 0, vol_c = 0;
  std::string al_sig, al_vr;
  int wal_direction = 0;  // 0 none, 1 up, 2 down
  std::string wal_sig, wal_vr;
  double wal_wt = 0;
  ReviewSignal review;
  float review_change = 0;  // from the confirmation (or signal) to the last close
  std::string s_sig, s_vr, s_date, s_price, s_cdate, s_cprice, s_cdgn, s_gain;
  bool mv[3] = {}, mv_up[3] = {}, mv_stat = false;
};

// Fills `out` from the series in `w` (history copied in), building the
// indicator and rating series on the way.
void rpt_compute_stock_values(IndicatorWork& w, StockRatingSeries& r, DayRatings& ratings,
                              const StockInputs& in, StockValues& out);

// Close[346 - n] for n in 1..346, else 0.
float calc_close_back(const IndicatorWork& w, int n);
