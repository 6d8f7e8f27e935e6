// The report directory's text files: REPORT.CTR and the settings files as
// DOS writes them, and their writers.
#include <gtest/gtest.h>

#include <string>

#include "market/report_dir.h"
#include "market/report_settings.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

// Checks that the small text files in the report directory are read tolerantly and written whole.
// Readers get missing, empty and malformed files and must still give usable text or 27 flags.
// Writers are checked by the exact bytes on disk, by the returned error and by the message on the
// screen. The error tests script an ENTER key for the error window.
class ReportSettings : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    reset_platform({{"ORV_SCREEN", dir.file("screen.log")}});
    rpt_set_report_dir("");
  }
};

TEST_F(ReportSettings, SelectionFileOfAnyBytes) {
  std::string flags;
  // A missing file returns 1 but still fills the flags; an empty one returns 0 with the same 27 N.
  EXPECT_EQ(rpt_read_selection(flags), 1);
  EXPECT_EQ(flags, std::string(27, 'N'));
  struct Case {
    std::string file, flags;
  } cases[] = {
      {"YNNNNNNNYNNNNNNNNNNN\r\n", "YNNNNNNNNNNYNNNNNNNNNNNNNNN"},
      {"YNNNNNNNYNNNNNNNNNNN\x1A", "YNNNNNNNNNNYNNNNNNNNNNNNNNN"},
      {"Y Y;|YNNNNNNNNNNNNNNNNNNNNY\r", "YNYNNYNNNNNNNNNNNNNNNNNNNNY"},
      {"", std::string(27, 'N')},
      {std::string("Y\0Y", 3) + std::string(100000, 'Y'), "YNY" + std::string(24, 'Y')},
  };
  // Line ends and the DOS end-of-file byte 0x1A stop the line, and 20 characters before them are
  // spread as the older layout. A NUL does not stop it: it becomes N and the rest is cut at 27.
  for (const Case& c : cases) {
    write_file(dir.file("report.ctr"), c.file);
    EXPECT_EQ(rpt_read_selection(flags), 0);
    EXPECT_EQ(flags, c.flags) << c.file.substr(0, 30);
  }
  // Short flags are written as given, without padding to 27.
  EXPECT_EQ(rpt_write_selection("YNY"), 0);
  EXPECT_EQ(read_file(dir.file("report.ctr")), "YNY\r\n");
}

TEST_F(ReportSettings, SettingsFilesAndDefaults) {
  struct Case {
    int type;
    const char* name;
    const char* fallback;
  } cases[] = {{SETTINGS_MASTER_SECTOR, "MKTSEC.IDX", "ZALL"},
               {SETTINGS_MARKET_INDEX, "MARKET.IDX", "SPX"},
               {SETTINGS_PAGE_BREAK, "LWPAGEBK.IDX", "N"},
               {-1, "GENRPTS.IDX", "N"}};
  // Type -1 is no settings type; it sends the case to the GENRPTS functions, which share the same
  // calling pattern.
  auto settings = [](int type, int write, std::string& text) {
    return type < 0 ? rpt_genrpts_flags(write, text) : rpt_settings_text(type, write, text);
  };
  for (const Case& c : cases) {
    // Starts with other text so that the fallback has to replace it, not merely leave it empty.
    std::string text = "old";
    EXPECT_EQ(settings(c.type, 0, text), 0);
    EXPECT_EQ(text, c.fallback) << c.name;
    write_file(dir.file(c.name), "");
    EXPECT_EQ(settings(c.type, 0, text), 0);
    EXPECT_EQ(text, c.fallback) << c.name;
    write_file(dir.file(c.name), " S P X \r\nsecond\r\n");
    EXPECT_EQ(settings(c.type, 0, text), 0);
    // Just the first line counts and its blanks are dropped, so " S P X " reads as SPX.
    EXPECT_EQ(text, "SPX") << c.name;
    text = "DJI";
    EXPECT_EQ(settings(c.type, 1, text), 0);
    EXPECT_EQ(read_file(dir.file(c.name)), "DJI\r\n");
  }
}

TEST_F(ReportSettings, UnwritableFileReturnsTheError) {
  reset_platform({{"ORV_SCREEN", dir.file("screen.log")}, {"ORV_KEYS", "ENTER"}});
  rpt_set_report_dir("NODIR\\");
  EXPECT_NE(rpt_write_selection(std::string(27, 'N')), 0);
  EXPECT_NE(read_file(dir.file("screen.log")).find("FILE OPEN ERROR"), std::string::npos);
}

TEST_F(ReportSettings, FailedWriteLeavesTheOldFileWhole) {
  // The other 54 entries are null pointers, which the criteria writer has to accept.
  const char* const criteria[55] = {"7"};
  struct Case {
    const char* name;
    int (*write)(const char* const*);
  } cases[] = {
      {"REPORT.CTR", [](const char* const*) -> int { return rpt_write_selection(std::string(27, 'Y')); }},
      {"MARKET.IDX", [](const char* const*) -> int {
         std::string text = "DJI";
         return rpt_settings_text(SETTINGS_MARKET_INDEX, 1, text);
       }},
      {"DQRMRC.IDX", [](const char* const* texts) -> int { return rpt_write_criteria(0, texts); }},
  };
  for (const Case& c : cases) {
    reset_platform({{"ORV_SCREEN", dir.file("screen.log")}, {"ORV_KEYS", "ENTER"}});
    write_file(dir.file(c.name), "old line\r\n");
    // The write fails as on a full disk. The old file must survive, so new text may not go into it
    // before the write has succeeded.
    plat_test_fail_replace(ReplaceFault::write);
    EXPECT_EQ(c.write(criteria), ENOSPC) << c.name;
    // Cleared before the second write, which has to show that the same call works once the fault
    // is gone.
    plat_test_fail_replace(ReplaceFault::none);
    EXPECT_EQ(read_file(dir.file(c.name)), "old line\r\n") << c.name;
    EXPECT_NE(read_file(dir.file("screen.log")).find("OUT OF DISK SPACE"), std::string::npos) << c.name;
    EXPECT_EQ(c.write(criteria), 0) << c.name;  // the same file, written when nothing fails
    EXPECT_NE(read_file(dir.file(c.name)), "old line\r\n") << c.name;
  }
}

}  // namespace
