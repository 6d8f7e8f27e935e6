// Holder of the report directory.
#include "market/report_dir.h"

namespace {
std::string& directory() {
  static std::string dir;
  return dir;
}
}  // namespace

const std::string& rpt_report_dir() { return directory(); }
void rpt_set_report_dir(std::string_view dir) { directory().assign(dir); }
