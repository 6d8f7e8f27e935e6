// Group report index builds.
#include "programs/reindex/group_indexes.h"

#include <string>

#include "market/report_paths.h"
#include "platform/tables/tables.h"
#include "programs/reindex/make_index.h"

namespace {

struct GroupIndex {
  int type;
  const char* key;
};
const GroupIndex kGroupIndexes[] = {
    {3, "STR(200-TS,10,5)+TICKER"},
    {4, "BKOUT+TICKER"},
    {5, "TICKER"},
};

}  // namespace

int16_t reindex_group_indexes(int weekly, int table) {
  tbl_select(table);
  for (const GroupIndex& g : kGroupIndexes) {
    // The breakout and Market Log indexes belong to the daily table.
    if (weekly && g.type != 3) break;
    const std::string path = rpt_group_file_path(weekly, g.type);
    const int16_t result = rpt_make_index(tbl_index_create(path, g.key, 1, 0, nullptr), path);
    if (result != 0) return result;
  }
  return 0;
}
