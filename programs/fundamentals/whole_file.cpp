// Replacing a whole file with the file error dialog on a failure.
#include "programs/fundamentals/whole_file.h"

#include <cerrno>
#include <string>

#include "common/file_error.h"
#include "platform/files.h"

// Passes the bytes to plat_replace_file and chooses the dialog by the error number: full disk, too
// many open files, no access, or a write error for the rest. The number is returned unchanged
// after the dialog, so callers must still test it.
int fund_replace_file(std::string_view path, const void* data, size_t size) {
  const int rc = plat_replace_file(path, data, size);
  if (rc == ENOSPC) {
    ferr_show_dialog(FERR_DISK_FULL, "FILE WRITE ERROR - OUT OF DISK SPACE");
  } else if (rc == EMFILE) {
    ferr_show_dialog(FERR_TOO_MANY_FILES, "FILE OPEN ERROR - " + std::string(path));
  } else if (rc == EACCES) {
    ferr_show_dialog(FERR_READ_ONLY, "FILE OPEN ERROR - " + std::string(path));
  } else if (rc != 0) {
    ferr_show_dialog(FERR_WRITE, "FILE WRITE ERROR - " + std::string(path));
  }
  return rc;
}
