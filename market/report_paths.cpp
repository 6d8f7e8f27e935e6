// Report table and index names.
#include "market/report_paths.h"

#include "market/report_dir.h"

namespace {
// Joins the report directory, a period letter and a base name chosen by type number into a path,
// without looking at the disk.
const char* prefix(int weekly) { return weekly ? "W" : "D"; }
}  // namespace

std::string rpt_group_file_path(int weekly, int type) {
  static const char* const kBase[] = {"QRMGRPT.DBF", "CGRPT.DBF", "QRMGRPT.NDX", "QRMGTRB.NDX",
                                      "QRMMLOG.NDX"};
  std::string path = rpt_report_dir();
  // Types 4 and 5 get no letter, so daily and weekly runs share those files.
  if (type < 4) path += prefix(weekly);
  if (type >= 1 && type <= 5) path += kBase[type - 1];
  return path;
}

std::string rpt_stock_file_path(int weekly, int type) {
  static const char* const kBase[] = {
      "QRMRPT0", "QRMRPT1", "QRMRPTH", "QRMRPTI", "QRMRPT2", "QRMRPT3", "QRMRPT4",
      "QRMRPT5", "QRMRPT6", "QRMRPT7", "QRMRPTA", "QRMRPTB", "QRMRPTC", "QRMRPTD",
      "QRMRPTE", "QRMRPTF", "QRMRPTG", "QRMRPT.DBF", "CQRMRPT.DBF", "QRMRC.IDX"};
  std::string path = rpt_report_dir() + prefix(weekly);
  // Counts from 0, unlike the group types: weekly type 17 ends in WQRMRPT.DBF.
  if (type >= 0 && type <= 19) path += kBase[type];
  return path;
}
