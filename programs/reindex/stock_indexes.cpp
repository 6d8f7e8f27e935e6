// The stock report index builds.
#include "programs/reindex/stock_indexes.h"

#include <string>

#include "market/report_paths.h"
#include "platform/tables/tables.h"
#include "programs/reindex/code_filter.h"
#include "market/report_index_build.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

// Builds a stock table's indexes one after another and stops at the first nonzero result. The
// filter keeps one shared state, so before each filtered build the pass flag and code are set and
// the kind derived. The order of types is 0 to 14, then 16, then 15.
constexpr int kBreakoutIndex = 15;
constexpr int kFundamentalIndex = 16;

int16_t build(int weekly, int type, TableRecordFilter filter) {
  const std::string path = rpt_stock_file_path(weekly, type);
  const int index = tbl_index_create(path, kStockIndexExpressions[type], 1, 0, filter);
  return rpt_make_index(index, path);
}

// Both indexes of a pair take the same records and differ in their sort key, so the filter is set
// once for the two.
int16_t build_filtered_pair(int weekly, int first_type, std::string_view code) {
  rpt_set_filter_code(code);
  rpt_set_code_filter();
  int16_t result = build(weekly, first_type, rpt_code_filter);
  if (result == 0) result = build(weekly, first_type + 1, rpt_code_filter);
  return result;
}

}  // namespace

int16_t rpt_build_stock_indexes(int weekly, int table, std::string_view code1,
                                std::string_view code2, std::string_view fund_codes) {
  tbl_select(table);
  rpt_set_filter_field(tbl_field_ref("URC"));
  rpt_set_fundamental_pass(false);
  int16_t result = build_filtered_pair(weekly, 0, code1);
  if (result == 0) result = build_filtered_pair(weekly, 2, code2);
  for (int type = 4; type <= 14 && result == 0; ++type) result = build(weekly, type, nullptr);
  if (result == 0) {
    // The flag must be on before rpt_set_code_filter runs: with it, empty codes mean every
    // qualifying record instead of none.
    rpt_set_fundamental_pass(true);
    rpt_set_filter_code(fund_codes);
    rpt_set_code_filter();
    result = build(weekly, kFundamentalIndex, rpt_code_filter);
  }
  if (result == 0 && !weekly) result = build(weekly, kBreakoutIndex, nullptr);
  return result;
}
