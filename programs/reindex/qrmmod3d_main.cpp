// QRMMOD3D: rebuilds the daily or weekly stock report indexes and goes on to
// the stock reports program (or back to the batch driver).
#include "common/frame.h"
#include "market/report_paths.h"
#include "programs/reindex/reindex_main.h"
#include "programs/reindex/stock_indexes.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

constexpr int kUserCode1 = 10, kUserCode2 = 16, kFundamentalCodes = 49;

std::string stock_table(const ReindexRun& run) {
  return rpt_stock_file_path(run.weekly, STOCK_FILE_TABLE);
}

int16_t build_stock(const ReindexRun& run, int table, const ReportCriteria& criteria) {
  return rpt_build_stock_indexes(run.weekly, table, criteria.slot[kUserCode1],
                                 criteria.slot[kUserCode2], criteria.slot[kFundamentalCodes]);
}

[[noreturn]] void reindex_stock_main(int argc, char** argv) {
  reindex_run({REINDEX_STOCK, "QRMMOD3.EXE", stock_table, build_stock}, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  reindex_stock_main(argc, argv);
}
