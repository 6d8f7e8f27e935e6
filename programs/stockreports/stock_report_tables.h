// The stock report table set of the daily or weekly reports: the table, its
// control table and the seventeen indexes, the field references of the
// table, and creating, reading and opening the set.
#pragma once
#include <cstdint>
#include <string>

#include "platform/tables/tables.h"

// File types of the set (the path is rpt_stock_file_path).
constexpr int kStockIndexTypes = 17;  // 0-16
constexpr int STOCK_FILE_TABLE = 17;
constexpr int STOCK_FILE_CONTROL = 18;
constexpr int kStockReports = 10;

// The sort key of each index type.
extern const char* const kStockIndexExpressions[kStockIndexTypes];
// The index types a report (1-10) opens, in order; count 0 for none.
struct ReportIndexList {
  int count;
  int types[8];
};
const ReportIndexList& rpt_report_indexes(int report);

// The weight field mark of a value that failed the range check, for a
// weight field of the given width ("  **", " **" where four do not fit).
const char* rpt_out_of_range_mark(int width);

struct ReportFieldRefs {
  TableFieldRef ticker, name, option, group, urc, furc, price, vt_up, vt_dn, vt_rsi, vt_dst_c,
      vt_stwt, vt_dlt_c, vt_ltwt, vt_va_c, vt_vawt, vt_obv_c, vt_obvwt, al_sig, al_vr, wal_sig,
      wal_vr, wal_wt, wal_pwt, s_sig, s_vr, s_date, s_price, s_cdate, s_cprice, s_gain, s_cdgn,
      rsr, wt_rsr, mac, wt_mac, dmi, wt_dmi, pvi, wt_pvi, va, wt_va, ts, dts, star, mv_st, mv_it,
      mv_lt, mv_stat, volty, vol_c, wt_vol, bkout, xo_stdir, xo_itdir, xo_ltdir;
};
extern ReportFieldRefs rpt_stock_refs;

// Looks up the 56 fields on the selected table; the last reference.
TableFieldRef rpt_bind_stock_fields();

// Deletes the set's old indexes, creates the table and the control table and
// binds both; 0 or the file check's result.
int rpt_create_stock_tables(int weekly, int& table, int& control);

// The report date (the user's order) and the "Up - Down Signal Ratio" text
// from the control table: 0, or 1 when the set has no data. The control
// table stays open and selected for report 8 only.
int16_t rpt_read_stock_summary(int report, int weekly, std::string& date_text,
                               std::string& ratio_text);

// Opens the set for a report: 0 with the table selected on its first record
// and the report's indexes in their slots (report 8: the control table
// only), 1 when the data are missing, another code after a file error (then
// every table is closed). Unused slots hold -1.
int rpt_open_stock_report(int weekly, int report, int& table, int (&indexes)[kStockIndexTypes],
                          std::string& date_text, std::string& ratio_text);
