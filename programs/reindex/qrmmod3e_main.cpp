// QRMMOD3E: rebuilds the daily or weekly group report indexes and goes on to
// the group and sector report program.
#include "common/frame.h"
#include "market/report_paths.h"
#include "programs/reindex/group_indexes.h"
#include "programs/reindex/reindex_main.h"

namespace {

constexpr int kGroupTableType = 1;

std::string group_table(const ReindexRun& run) {
  return rpt_group_file_path(run.weekly, kGroupTableType);
}

int16_t build_group(const ReindexRun& run, int table, const ReportCriteria&) {
  return reindex_group_indexes(run.weekly, table);
}

[[noreturn]] void reindex_group_main(int argc, char** argv) {
  reindex_run({REINDEX_GROUP, "QRMMOD3A.EXE", group_table, build_group}, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  reindex_group_main(argc, argv);
}
