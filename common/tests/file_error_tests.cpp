// File error dialog: open checks, classes by error code, quiet and batch runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/file_error.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/screen_colors.h"
#include "common/tests/screen_capture.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

struct FileErrorTest : ::testing::Test {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    // Each dialog outside a batch run waits for a key, so more are scripted than a test uses.
    reset_platform({{"ORV_KEYS", "x x x x x x x x x x x x"}, {"ORV_CLOCK", "1995-01-05 10:00:00"}});
    // Without this row the page would be blank where the dialog appears, and a dialog that erased
    // its area instead of restoring it would go unnoticed.
    scr_write_at(9, 0, 14, 1, std::string(80, '#'));  // something to restore
    start_capture();
  }
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    // The batch flag is global and would otherwise shorten the dialogs of later tests.
    sys_batch_run = 0;
  }
  // Reads the page as it was captured during the key wait. By the time a check runs, the dialog is
  // gone from the real screen.
  std::string row(int r) const { return text_at(g_capture.cells, r, 0, 80); }
};

}  // namespace

TEST_F(FileErrorTest, MissingFileDialogAndRestore) {
  // The dialog must leave nothing behind, so the page and the count of outstanding memory are
  // noted first and compared after it has closed.
  const std::vector<uint8_t> before = current_page();
  const long outstanding = mem_outstanding();
  int fd = plat_open("X.DAT", O_RDONLY);
  EXPECT_EQ(ferr_check_open_handle(fd, "X.DAT", 0), 1);
  // The check clears errno once it has dealt with the error, so a caller that needs the value must
  // save it beforehand.
  EXPECT_EQ(errno, 0);
  ASSERT_EQ(g_capture.waits, 1);
  const auto& page = g_capture.cells;
  // The texts are centred on 80 columns: the title has 23 characters and starts in column 29, the
  // message has 28 and starts in column 26.
  EXPECT_EQ(text_at(page, 8, 29, 23), "FILE OPEN ERROR - X.DAT");
  EXPECT_EQ(attr_at(page, 8, 29), scr_attribute(frame_fg(), frame_bg()));
  EXPECT_EQ(text_at(page, 10, 26, 28), "File or path name not found.");
  EXPECT_EQ(attr_at(page, 10, 26), scr_attribute(text_fg(), text_bg()));
  EXPECT_EQ(text_at(page, 12, 23, 35), "Press any key to exit help message.");
  EXPECT_EQ(trimmed(row(11)), "");
  EXPECT_EQ(current_page(), before);
  EXPECT_EQ(mem_outstanding(), outstanding);

  // Quiet: nothing shown.
  fd = plat_open("X.DAT", O_RDONLY);
  // With quiet set, a missing file gives -1 and no dialog, which lets a caller handle an optional
  // file itself. The wait count below stays at 1 to prove it.
  EXPECT_EQ(ferr_check_open_handle(fd, "X.DAT", 1), -1);
  EXPECT_EQ(ferr_check_open_stream(plat_fopen("X.DAT", "rb"), "X.DAT", 1), -1);
  EXPECT_EQ(g_capture.waits, 1);
  EXPECT_EQ(current_page(), before);
}

TEST_F(FileErrorTest, ClassesByErrorCode) {
  // Quiet covers a missing file but not these errors: the rows with quiet set still show their
  // dialog. The last row has no error at all; handle 4 is refused because it is so low.
  const struct {
    int handle;
    int error;
    int quiet;
    const char* line;
  } cases[] = {
      {-1, 13, 0, "Attempted to open a read-only file for writing."},
      {-1, EROFS, 0, "Attempted to open a read-only file for writing."},
      {-1, 17, 1, "Tried to create a file that already existed."},
      {-1, 24, 0, "Too many files are open. Refer to your DOS manual on how to increase"},
      {-1, ENFILE, 0, "Too many files are open. Refer to your DOS manual on how to increase"},
      {-1, 22, 0, "A file open error has occurred. Please contact ORV Technical Support"},
      {4, 0, 1, "A file open error has occurred. Please contact ORV Technical Support"},
  };
  for (const auto& c : cases) {
    g_capture = {};
    // Set directly before the check, since a library call in between could change it.
    errno = c.error;
    EXPECT_EQ(ferr_check_open_handle(c.handle, "F.DAT", c.quiet), 1) << c.line;
    EXPECT_EQ(trimmed(row(10)), c.line);
  }
  g_capture = {};
  errno = 13;
  EXPECT_EQ(ferr_check_open_stream(nullptr, "F.DAT", 0), 1);
  EXPECT_EQ(trimmed(row(10)), "Attempted to open a read-only file for writing.");
  // A stream on a standard device; what the runner keeps on 3 is put back.
  const int kept = fcntl(3, F_DUPFD_CLOEXEC, 20);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  ::dup2(null_fd, 3);
  ::close(null_fd);
  // This stream is open and working, yet it must be refused because it sits on descriptor 3.
  std::FILE* low = fdopen(3, "r");
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(ferr_check_open_stream(low, "F.DAT", 1), 1);
  EXPECT_EQ(trimmed(row(10)), "A file open error has occurred. Please contact ORV Technical Support");
  std::fclose(low);
  // kept is -1 if descriptor 3 was not in use before. Closing the stream has then already freed
  // it, and there is nothing to put back.
  if (kept >= 0) {
    ::dup2(kept, 3);
    ::close(kept);
  }
  // This variant looks at the sign alone, so it accepts handle 3, which the open checks refuse.
  EXPECT_EQ(ferr_check_negative_handle(3, "F.DAT"), 0);
  EXPECT_EQ(ferr_check_negative_handle(-1, "F.DAT"), -1);
  EXPECT_EQ(trimmed(row(10)), "A file open error has occurred. Please contact ORV Technical Support");
  // Counted since the capture was cleared before the stream checks: the null stream, the low
  // stream and the negative handle each showed one dialog, and the accepted handle 3 none.
  EXPECT_EQ(g_capture.waits, 3);
}

TEST_F(FileErrorTest, LongTitleStaysInsideTheBox) {
  const std::vector<uint8_t> before = current_page();
  const std::string path(70, 'P');
  errno = 2;
  ferr_check_open_handle(-1, path, 0);
  // The title is cut at 73 columns. Its fixed part takes 18, which leaves room for 55 of the 70
  // letters. The page check that follows would catch a title written outside the area that gets
  // restored.
  EXPECT_EQ(text_at(g_capture.cells, 8, 4, 73), "FILE OPEN ERROR - " + std::string(55, 'P'));
  EXPECT_EQ(current_page(), before);
}

TEST_F(FileErrorTest, BatchRunGivesUpAfterAMinute) {
  // No keys are scripted, so nothing but the time limit can end the dialog. The minute passes on
  // the virtual clock.
  reset_platform({{"ORV_CLOCK", "1995-01-05 10:00:00"}});
  sys_batch_run = 1;
  const int start = seconds_now();
  errno = 2;
  EXPECT_EQ(ferr_check_open_handle(-1, "X.DAT", 0), 1);
  EXPECT_EQ(seconds_now() - start, 60);

  // A waiting key ends it early and is taken, so it cannot act again.
  reset_platform({{"ORV_KEYS", "!x"}, {"ORV_CLOCK", "1995-01-05 10:00:00"}});
  ferr_show_dialog(FERR_READ, "FILE ACCESS ERROR");
  EXPECT_EQ(seconds_now(), start);
  EXPECT_EQ(kbd_key_ready(), 0);
}

TEST(FileErrorProgram, StartedWithLowDescriptorsClosed) {
  TempDir dir;
  write_file(dir.file("D.DAT"), "data");
  // Runs as a program of its own, because closing the low descriptors here would take away the
  // test runner's own streams. A newly opened file gets the lowest free number, which the checks
  // would otherwise take for a standard device.
  link_program(dir.path, "common_probe");
  RunResult r = run_program(dir.path, "common_probe", {"fresh-fds"}, {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "handle 0 stream 0\n");
}
