// Open checks and the file error dialog.
#include "common/file_error.h"

#include <cerrno>
#include <string>

#include "common/dialog_wait.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/files.h"
#include "platform/workers.h"

namespace {

// Turns the outcome of a file operation into a result code and, unless the caller asked for
// silence, a dialog. The checks take errno or an error value, map it to a dialog class and go
// through after_dialog or ferr_show_text_write_error, which both end in ferr_show_dialog. The open
// checks read errno on entry, so they must be called straight after the open, before anything else
// can change it.
constexpr int kTop = 8, kLeft = 3, kBottom = 14, kRight = 77;
// The title must stay inside the frame, or the restore leaves cells behind.
constexpr size_t kTitleWidth = kRight - kLeft - 1;

struct ClassLines {
  int column;
  const char* first;
  const char* second;
};

constexpr const char* kSupport =
    "at (555) 010-4477 to relate the circumstances which caused this error.";

// Indexed by FileErrorClass, so the entries must keep the enum's order. Entries with a second line
// all use column 6, where the dialog puts that line; the others carry their own column, such as
// (80 - 28) / 2 = 26 for the 28 characters of "File or path name not found."
const ClassLines kClassLines[] = {
    {0, nullptr, nullptr},
    {6, "A file seek error has occurred. Please contact ORV Technical Support", kSupport},
    {6, "You have run out of disk space on the current drive.  Please exit",
     "the program and create needed disk space by deleting unwanted files."},
    {6, "A file write error has occurred. Please contact ORV Technical Support", kSupport},
    {6, "A file read error has occurred. Please contact ORV Technical Support", kSupport},
    {6, "Too many files are open. Refer to your DOS manual on how to increase",
     "the FILES parameter in the CONFIG.SYS file in your root directory."},
    {26, "File or path name not found.", nullptr},
    {19, "Tried to create a file that already existed.", nullptr},
    {17, "Attempted to open a read-only file for writing.", nullptr},
    {6, "A file open error has occurred. Please contact ORV Technical Support", kSupport},
    {6, "A file close error has occurred. Please contact ORV Technical Support", kSupport},
};

// The label's 18 characters and 60 of the path can make 78, which ferr_show_dialog cuts to the 73
// that fit the frame.
std::string open_title(std::string_view path) {
  return "FILE OPEN ERROR - " + std::string(path.substr(0, 60));
}

int class_of_open_error(int e) {
  switch (plat_dos_errno(e)) {
    case ENOENT: return FERR_NOT_FOUND;
    case EACCES: return FERR_READ_ONLY;
    case EEXIST: return FERR_EXISTS;
    case EMFILE: return FERR_TOO_MANY_FILES;
    default: return FERR_OPEN;
  }
}

// errno is cleared after the dialog, so nothing that drawing or waiting for the key left there
// reaches the caller.
int16_t after_dialog(int error_class, std::string_view path, int16_t result) {
  ferr_show_dialog(error_class, open_title(path));
  errno = 0;
  return result;
}

}  // namespace

int16_t ferr_check_open_handle(int handle, std::string_view path, int quiet_if_missing) {
  const int e = errno;
  errno = 0;
  if (handle >= kFirstFileHandle) return 0;
  // The open succeeded but gave a standard device number, so errno says nothing useful and the
  // class is fixed. The handle is not closed here; that stays with the caller.
  if (handle >= 0) return after_dialog(FERR_OPEN, path, 1);
  const int error_class = class_of_open_error(e);
  if (error_class == FERR_NOT_FOUND && quiet_if_missing) return -1;
  return after_dialog(error_class, path, 1);
}

int16_t ferr_check_open_stream(std::FILE* stream, std::string_view path, int quiet_if_missing) {
  const int e = errno;
  errno = 0;
  // A refused stream is still open on return, which is why log_append closes it when it is not
  // null.
  if (stream) return fileno(stream) >= kFirstFileHandle ? 0 : after_dialog(FERR_OPEN, path, 1);
  if (quiet_if_missing) return -1;
  return after_dialog(class_of_open_error(e), path, 1);
}

int16_t ferr_check_negative_handle(int handle, std::string_view path) {
  errno = 0;
  return handle >= 0 ? 0 : after_dialog(FERR_OPEN, path, -1);
}

void ferr_show_text_write_error(int e) {
  if (e == EBADF || e == EINVAL)
    ferr_show_dialog(FERR_SEEK, "FILE WRITE ERROR");
  else if (e == ENOSPC)
    ferr_show_dialog(FERR_DISK_FULL, "FILE WRITE ERROR - OUT OF DISK SPACE");
  else
    ferr_show_dialog(FERR_WRITE, "FILE WRITE ERROR = " + std::to_string(e));
}

// Failures to make the file are reported like a refused open and give 1. Anything else counts as a
// failed write: ENOSPC, for example, shows the disk-full dialog and comes back as its own errno
// value.
int16_t ferr_check_replace(int error, std::string_view path) {
  switch (error) {
    case 0: return 0;
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EEXIST:
    case EMFILE: return after_dialog(class_of_open_error(error), path, 1);
    default:
      ferr_show_text_write_error(error);
      errno = 0;
      return static_cast<int16_t>(error);
  }
}

void ferr_show_dialog(int error_class, std::string_view title) {
  // Only the main thread shows a dialog, in its place in the order.
  if (plat_on_worker()) return plat_hand_back();
  // The cells under the window must be saved before it is drawn; they are put back after the key,
  // and the buffer is freed here.
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_open_window(kLeft, kTop, kRight, kBottom, 4, frame_fg(), frame_bg(), frame_fg(),
                  title.substr(0, kTitleWidth));
  scr_scroll_window(0, text_fg(), text_bg(), kTop + 1, kLeft + 1, kBottom - 1, kRight - 1, 0);
  // A class outside the table shows just the title and the key prompt, as FERR_TITLE_ONLY does.
  if (error_class >= 0 && error_class <= FERR_CLOSE) {
    const ClassLines& lines = kClassLines[error_class];
    if (lines.first) scr_write_at(10, lines.column, text_fg(), text_bg(), lines.first);
    if (lines.second) scr_write_at(11, 6, text_fg(), text_bg(), lines.second);
  }
  scr_write_at(12, 23, text_fg(), text_bg(), "Press any key to exit help message.");
  int kind;
  int16_t code;
  dlg_wait_key(kind, code);
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
}
