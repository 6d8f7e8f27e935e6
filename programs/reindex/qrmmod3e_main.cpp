// QRMMOD3E: rebuilds the daily or weekly group report indexes and goes on to
// the group and sector report program.
#include "common/frame.h"
#include "market/report_paths.h"
#include "programs/groupreports/group_report_tables.h"
#include "programs/reindex/reindex_main.h"

namespace {

std::string group_table(const ReindexRun& run) {
  return rpt_group_file_path(run.weekly, GROUP_FILE_TABLE);
}

int16_t build_group(const ReindexRun& run, int table, const ReportCriteria&) {
  return rpt_index_group_report(run.weekly, table);
}

[[noreturn]] void reindex_group_main(int argc, char** argv) {
  reindex_run({REINDEX_GROUP, "QRMMOD3A.EXE", group_table, build_group}, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  reindex_group_main(argc, argv);
}
