// Creating, reading and opening the stock report table set.
#include "programs/stockreports/stock_report_tables.h"

#include <cctype>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "common/file_error.h"
#include "common/text_format.h"
#include "market/report_bindings.h"
#include "market/report_fields.h"
#include "market/report_paths.h"
#include "market/report_table_date.h"
#include "platform/files.h"

// Builds the stock report table set anew, or opens it for one report with the indexes that report
// needs. Opening first closes what was open, takes the date and ratio texts from the control
// table, then opens the main table, binds its fields and opens the indexes; a failure in the later
// steps closes everything again. The field references are one shared object, looked up by name on
// the selected table, so they are bound anew after each create or open. Report 8 stops once the
// control table is open.
ReportFieldRefs rpt_stock_refs;

// The position in this array is the index type. Keys sort as text, so a value wanted highest first
// is subtracted from a constant and written at a fixed width: VT_UP 90 gives " 10" and VT_UP 40
// gives " 60", which puts 90 first. The S_DATE key is not turned round; its report reads the index
// from the end. TICKER closes each key and settles ties.
const char* const kStockIndexExpressions[kStockIndexTypes] = {
    "STR(100-VAL(VT_UP),3,0)+STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_DN),3,0)+SUBSTR(FURC,1,3)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_UP),3,0)+STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_DN),3,0)+SUBSTR(FURC,1,3)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_UP),6,2)+TICKER",
    "STR(100-VAL(VT_DN),6,2)+TICKER",
    "STR(100-VAL(VT_STWT),6,2)+TICKER",
    "VT_VAWT+TICKER",
    "STR(200-VAL(WAL_PWT),6,2)+TICKER",
    "S_DATE+STR(VAL(S_VR),6,2)+TICKER",
    "MV_ST+STR(200-TS,10,5)+TICKER",
    "MV_IT+STR(200-TS,10,5)+TICKER",
    "MV_LT+STR(200-TS,10,5)+TICKER",
    "MV_STAT+STR(200-TS,10,5)+TICKER",
    "STR(99 - VAL(WT_VOL),6,2)+TICKER",
    "BKOUT+TICKER",
    "STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
};

namespace {

// The row is the report number and the types are positions in kStockIndexExpressions, so moving an
// expression means changing its number here too.
const ReportIndexList kReportIndexes[kStockReports + 1] = {
    {0, {}},                          // no such report
    {8, {0, 1, 2, 3, 4, 5, 6, 7}},    // Vantor Analysis
    {1, {14}},                        // Volatility
    {3, {10, 11, 12}},                // Moving Average Crossover
    {1, {13}},                        // Moving Average Status
    {0, {}},                          // Action List: record order
    {1, {8}},                         // Weighted Action List
    {1, {9}},                         // Signal Review
    {0, {}},                          // Signal Effectiveness: control table only
    {1, {16}},                        // Fundamental Analysis
    {1, {15}},                        // Ticker Trendline Breakout
};

constexpr int kSignalEffectivenessReport = 8;

struct StockBinding {
  const char* name;
  TableFieldRef ReportFieldRefs::*ref;
};

using R = ReportFieldRefs;
// Each row ties a column name to the member that receives its reference, so binding is one loop
// over this list.
const StockBinding kStockBindings[] = {
    {"TICKER", &R::ticker},     {"NAME", &R::name},         {"OPTION", &R::option},
    {"GROUP", &R::group},       {"URC", &R::urc},           {"FURC", &R::furc},
    {"PRICE", &R::price},       {"VT_UP", &R::vt_up},       {"VT_DN", &R::vt_dn},
    {"VT_RSI", &R::vt_rsi},     {"VT_DST_C", &R::vt_dst_c}, {"VT_STWT", &R::vt_stwt},
    {"VT_DLT_C", &R::vt_dlt_c}, {"VT_LTWT", &R::vt_ltwt},   {"VT_VA_C", &R::vt_va_c},
    {"VT_VAWT", &R::vt_vawt},   {"VT_OBV_C", &R::vt_obv_c}, {"VT_OBVWT", &R::vt_obvwt},
    {"AL_SIG", &R::al_sig},     {"AL_VR", &R::al_vr},       {"WAL_SIG", &R::wal_sig},
    {"WAL_VR", &R::wal_vr},     {"WAL_WT", &R::wal_wt},     {"WAL_PWT", &R::wal_pwt},
    {"S_SIG", &R::s_sig},       {"S_VR", &R::s_vr},         {"S_DATE", &R::s_date},
    {"S_PRICE", &R::s_price},   {"S_CDATE", &R::s_cdate},   {"S_CPRICE", &R::s_cprice},
    {"S_GAIN", &R::s_gain},     {"S_CDGN", &R::s_cdgn},     {"RSR", &R::rsr},
    {"WT_RSR", &R::wt_rsr},     {"MAC", &R::mac},           {"WT_MAC", &R::wt_mac},
    {"DMI", &R::dmi},           {"WT_DMI", &R::wt_dmi},     {"PVI", &R::pvi},
    {"WT_PVI", &R::wt_pvi},     {"VA", &R::va},             {"WT_VA", &R::wt_va},
    {"TS", &R::ts},             {"DTS", &R::dts},           {"STAR", &R::star},
    {"MV_ST", &R::mv_st},       {"MV_IT", &R::mv_it},       {"MV_LT", &R::mv_lt},
    {"MV_STAT", &R::mv_stat},   {"VOLTY", &R::volty},       {"VOL_C", &R::vol_c},
    {"WT_VOL", &R::wt_vol},     {"BKOUT", &R::bkout},       {"XO_STDIR", &R::xo_stdir},
    {"XO_ITDIR", &R::xo_itdir}, {"XO_LTDIR", &R::xo_ltdir},
};
// This checks the number of rows only. A name paired with the wrong member still compiles, and the
// reports would then read another column.
static_assert(sizeof kStockBindings / sizeof kStockBindings[0] == kStockReportFieldCount);

std::string index_path(int weekly, int type) { return rpt_stock_file_path(weekly, type) + ".NDX"; }

// Tables are created anew beside the old indexes, which would list an old
// order; every spelling of each name goes.
void delete_old_indexes(int weekly) {
  for (int type = 0; type < kStockIndexTypes; ++type) {
    const std::string path = index_path(weekly, type);
    // Each pass that returns 0 may leave a further spelling of the name behind, so the delete is
    // repeated until it returns something else. The limit of 16 keeps the loop finite.
    for (int tries = 0; tries < 16 && plat_delete(path) == 0; ++tries) {
    }
  }
}

// The formatter receives a fraction: 120 of 200 is passed on as 0.6. The whole must not be zero;
// the caller tests that.
std::string percent_of(double part, double whole) {
  char text[kPercentTextBytes];
  return txt_percent_text(0, static_cast<float>(part / whole), text);
}

}  // namespace

// A number outside 1-10 gets row 0 with its count of 0, so a caller's loop over the list opens
// nothing.
const ReportIndexList& rpt_report_indexes(int report) {
  if (report < 1 || report > kStockReports) return kReportIndexes[0];
  return kReportIndexes[report];
}

const char* rpt_out_of_range_mark(int width) { return width >= 4 ? "  **" : " **"; }

TableFieldRef rpt_bind_stock_fields() {
  for (const StockBinding& b : kStockBindings) rpt_stock_refs.*b.ref = tbl_field_ref(b.name);
  return rpt_stock_refs.xo_ltdir;
}

int rpt_create_stock_tables(int weekly, int& table, int& control) {
  delete_old_indexes(weekly);
  const std::string table_path = rpt_stock_file_path(weekly, STOCK_FILE_TABLE);
  table = rpt_create_table(table_path, kStockReportFields, kStockReportFieldCount);
  int result = ferr_check_negative_handle(table, table_path);
  if (result != 0) return result;
  // The lookup works on the selected table, so the fields are bound here, before the control table
  // is created.
  rpt_bind_stock_fields();
  const std::string control_path = rpt_stock_file_path(weekly, STOCK_FILE_CONTROL);
  control = rpt_create_table(control_path, kStockSummaryFields, kStockSummaryFieldCount);
  result = ferr_check_negative_handle(control, control_path);
  if (result == 0) rpt_bind_summary_fields();
  return result;
}

int16_t rpt_read_stock_summary(int report, int weekly, std::string& date_text,
                               std::string& ratio_text) {
  const std::string path = rpt_stock_file_path(weekly, STOCK_FILE_CONTROL);
  const int control = rpt_open_control_table(path);
  // A control table that does not open counts as missing data, not as a file error; the main
  // program answers 1 by having the set computed again.
  if (control < 0) return 1;
  rpt_bind_summary_fields();
  const std::string date = tbl_date(rpt_summary_refs.rpt_date);
  // A set without a valid report date is treated as having no data. The control table is closed
  // here because this return skips the close at the end.
  if (!rpt_valid_table_date(date)) {
    tbl_close(control);
    return 1;
  }
  date_text = dt_serial_to_text(dt_layout_text_to_serial(4, date));
  ratio_text = "Up - Down Signal Ratio ";
  const double total = tbl_number(rpt_summary_refs.wal_tot);
  // Without a positive total there is nothing to divide by, and the text says so instead of
  // showing percentages.
  if (total > 0) {
    ratio_text += percent_of(tbl_number(rpt_summary_refs.wal_up), total);
    ratio_text += " - ";
    ratio_text += percent_of(tbl_number(rpt_summary_refs.wal_dn), total);
  } else {
    ratio_text += "- NO DATA";
  }
  if (report != kSignalEffectivenessReport) tbl_close(control);
  return 0;
}

int rpt_open_stock_report(int weekly, int report, int& table, int (&indexes)[kStockIndexTypes],
                          std::string& date_text, std::string& ratio_text) {
  // The outputs get their "not open" values before anything can fail, so an early return leaves no
  // stale handle.
  for (int& slot : indexes) slot = -1;
  table = -1;
  int result = tbl_close_all();
  if (result != 0) return result;
  result = rpt_read_stock_summary(report, weekly, date_text, ratio_text);
  // Report 8 works on the control table alone, which the summary step has left open; table and the
  // index slots stay -1.
  if (result == 0 && report == kSignalEffectivenessReport) return 0;
  if (result == 0) {
    const std::string path = rpt_stock_file_path(weekly, STOCK_FILE_TABLE);
    table = tbl_open(path);
    result = ferr_check_negative_handle(table, path);
  }
  if (result == 0) {
    result = tbl_go_top();
    // An empty table becomes 1, the same answer as missing data. A failed move in a table that has
    // records keeps its own code.
    if (result != TBL_OK && tbl_record_count() == 0) result = 1;
  }
  if (result == 0) {
    rpt_bind_stock_fields();
    const ReportIndexList& list = rpt_report_indexes(report);
    for (int i = 0; i < list.count && result == 0; ++i) {
      const int type = list.types[i];
      const std::string path = index_path(weekly, type);
      indexes[type] = tbl_index_open(path);
      result = ferr_check_negative_handle(indexes[type], path);
    }
  }
  // The handles are reset along with the closing, so that the caller never holds the number of a
  // closed table or index.
  if (result != 0) {
    tbl_close_all();
    table = -1;
    for (int& slot : indexes) slot = -1;
  }
  return result;
}
