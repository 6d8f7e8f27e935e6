// Error log entries: header, wrapping, sanitising and refused files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/date_texts.h"
#include "common/error_log.h"
#include "common/tests/screen_capture.h"
#include "testsupport/testsupport.h"

namespace {

// Each test gets its own directory as the current one, where the log is created. dir must stay
// declared before cwd: members are destroyed in reverse order, so the old working directory is
// restored before the temporary one goes.
struct ErrorLogTest : ::testing::Test {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    // Keys are supplied because an error dialog waits for one. The date order is global and also
    // goes back to its default here, so an earlier test cannot change the dates expected in the
    // log.
    reset_platform({{"ORV_KEYS", "x x x x"}, {"ORV_CLOCK", "1995-01-05 10:00:00"}});
    dt_date_order = DateOrder{};
    start_capture();
  }
  void TearDown() override { plat_test_on_key_wait(nullptr); }
  std::string log() const { return read_file(dir.file("COMM.ER")); }
};

// Makes a file refuse writing, also for root; false when this system cannot.
bool make_unwritable(const std::string& path) {
  chmod(path.c_str(), 0444);
  // Permission bits do not stop root, so the file is really opened to find out. A failure here
  // means that the plain chmod was enough.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) return true;
  ::close(fd);
  std::filesystem::remove(path);
  // For root the name is pointed at kernel files that can refuse writing by themselves. Just
  // EACCES counts, because the test expects the dialog for a read-only file and another error
  // could lead to a different one.
  for (const char* target : {"/proc/sys/kernel/ostype", "/sys/kernel/notes"}) {
    std::filesystem::create_symlink(target, path);
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 && errno == EACCES) return true;
    if (fd >= 0) ::close(fd);
    std::filesystem::remove(path);
  }
  return false;
}

}  // namespace

TEST_F(ErrorLogTest, EntriesAndWrapping) {
  EXPECT_EQ(log_append(4, 1, "IBM", 5484, "Range error"), 0);
  EXPECT_EQ(log(), "Reports:  IBM 01/05/95 Range error\r\n");

  // These 61 characters do not fit behind the header, so they move to a line of their own,
  // indented by ten, the width of "Reports:  ". At 71 columns the line is not broken any further.
  const std::string m61 = "Range error Close - Check price/volume data for validity now!";
  ASSERT_EQ(m61.size(), 61u);
  EXPECT_EQ(log_append(4, 1, "IBM", 5484, m61), 0);
  // Tests where a long text breaks. The blank after the x run lands in column 61 and is passed
  // over; the one after the y run lands in column 69 and ends the line. The z run and its blank
  // fill the second line, and the w run is left for the third.
  const std::string m131 = std::string(50, 'x') + " " + std::string(7, 'y') + " " +
                           std::string(57, 'z') + " " + std::string(14, 'w');
  ASSERT_EQ(m131.size(), 131u);
  EXPECT_EQ(log_append(4, 0, "", 5484, m131), 0);
  // Code 0 has no label, so the entry starts with the date.
  EXPECT_EQ(log_append(0, 0, "", 5484, "msg"), 0);
  // Control characters and 0x7F each become a question mark, in the ticker as well as in the
  // message, so a line break inside either cannot split an entry.
  EXPECT_EQ(log_append(12, 1, "A\nB", 5484, std::string("bad\r\x7f") + "\x01"), 0);
  const std::string unbroken(600, 'q');
  // Without a blank there is nowhere to break: the 600 characters stay on one line however long it
  // gets. The indent is 15 here because it follows the width of "Update Group:  ".
  EXPECT_EQ(log_append(6, 0, "", 5484, std::string(70, 'a') + " " + unbroken), 0);

  std::string expected = "Reports:  IBM 01/05/95 Range error\r\n"
                         "Reports:  IBM 01/05/95 \r\n" + std::string(10, ' ') + m61 + "\r\n"
                         "Reports:  01/05/95 \r\n";
  // Broken after the first blank beyond column 65: 69 and 68 characters.
  const std::string first = std::string(10, ' ') + m131.substr(0, 59);
  const std::string second = std::string(10, ' ') + m131.substr(59, 58);
  const std::string third = std::string(10, ' ') + m131.substr(117);
  ASSERT_EQ(first.size(), 69u);
  ASSERT_EQ(second.size(), 68u);
  expected += first + "\r\n" + second + "\r\n" + third + "\r\n";
  expected += "01/05/95 msg\r\n";
  expected += "Fundamentals:  A?B 01/05/95 bad???\r\n";
  expected += "Update Group:  01/05/95 \r\n" + std::string(15, ' ') + std::string(70, 'a') +
              " \r\n" + std::string(15, ' ') + unbroken + "\r\n";
  EXPECT_EQ(log(), expected);
  EXPECT_EQ(g_capture.waits, 0);
}

TEST_F(ErrorLogTest, UserOrderAndFoundInAnyCase) {
  // The log already exists in lower case. The entry must be added to it, and no second file in
  // capitals may appear.
  write_file(dir.file("comm.er"), "old\r\n");
  dt_date_order = DateOrder{{'D', 'M', 'Y'}, '.'};
  EXPECT_EQ(log_append(9, 1, "XYZ", 5484, "x"), 0);
  EXPECT_EQ(read_file(dir.file("comm.er")), "old\r\nSet RS Ticker:  XYZ 05.01.95 x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("COMM.ER")));
  dt_date_order = DateOrder{};
}

TEST_F(ErrorLogTest, RefusedFiles) {
  write_file(dir.file("COMM.ER"), "");
  if (!make_unwritable(dir.file("COMM.ER"))) GTEST_SKIP() << "no way to refuse a write here";
  EXPECT_EQ(log_append(4, 1, "IBM", 5484, "Range error"), 1);
  // Stops the test here if no dialog was shown, as the captured page would then hold nothing to
  // compare.
  ASSERT_EQ(g_capture.waits, 1);
  EXPECT_EQ(text_at(g_capture.cells, 10, 17, 47), "Attempted to open a read-only file for writing.");
}

TEST_F(ErrorLogTest, FullDiskStopsTheEntry) {
  // On Linux /dev/full can be opened but fails each write with ENOSPC, which is 28. The error
  // therefore comes from writing and not from opening.
  std::filesystem::create_symlink("/dev/full", dir.file("COMM.ER"));
  EXPECT_EQ(log_append(4, 1, "IBM", 5484, std::string(100, 'x')), 28);
  ASSERT_EQ(g_capture.waits, 1);  // the header line met the full disk; nothing more tried
  EXPECT_EQ(text_at(g_capture.cells, 10, 6, 52),
            "You have run out of disk space on the current drive.");
}
