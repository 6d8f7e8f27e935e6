// Finishing an index build.
#include "market/report_index_build.h"

#include <string>

#include "common/file_error.h"
#include "platform/files.h"
#include "platform/tables/tables.h"

namespace {

// The index file name as the table layer writes it.
std::string index_file(std::string_view path) {
  std::string file(path);
  // The search for a dot starts after the last separator, so a dot in a directory name is no
  // extension: C:\A.B\RPT becomes C:\A.B\RPT.NDX.
  const size_t slash = file.find_last_of("\\/:");
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  if (file.find('.', name_start) == std::string::npos) file += ".NDX";
  return file;
}

}  // namespace

int16_t rpt_make_index(int index, std::string_view path) {
  int16_t result = ferr_check_negative_handle(index, path);
  if (result == 0) {
    const int rebuilt = tbl_index_rebuild(index);
    // Closed even when the rebuild failed, so the handle is released before the file is deleted.
    const int closed = tbl_index_close(index);
    result = static_cast<int16_t>(closed != 0 ? closed : rebuilt);
  }
  // A refused handle comes here too.
  if (result != 0) plat_delete(index_file(path));
  return result;
}
