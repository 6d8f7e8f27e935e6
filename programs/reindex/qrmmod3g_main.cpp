// QRMMOD3G: rebuilds the mutual fund report index and goes on to the mutual
// fund report program.
#include "common/frame.h"
#include "programs/fundreport/fund_report_tables.h"
#include "programs/reindex/reindex_main.h"

namespace {

std::string fund_table(const ReindexRun&) { return rpt_fund_file_path(FUND_FILE_TABLE); }

int16_t build_fund(const ReindexRun&, int table, const ReportCriteria&) {
  return rpt_index_fund_report(table);
}

[[noreturn]] void reindex_fund_main(int argc, char** argv) {
  reindex_run({REINDEX_FUND, "QRMMOD3F.EXE", fund_table, build_fund}, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  reindex_fund_main(argc, argv);
}
