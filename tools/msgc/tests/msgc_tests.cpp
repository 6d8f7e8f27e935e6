// The message compiler's source checks, and the help pager on its output.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/tests/screen_capture.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"
#include "tools/msgc/msg_source.h"

namespace {

// Checks the message compiler from both ends: the exact error text for bad sources, and what the
// help pager shows from the files it writes. The pager tests go through PagerTest::start, which
// compiles a source, resets the platform with scripted keys and a fixed clock, paints a known
// background and opens the file. Each then calls msg_show and compares the screen captured at a
// key wait, the page left afterwards or the clock. The pager, the key-wait hook and the batch flag
// are process-wide, so TearDown resets them between tests.
std::string parse_error(const std::string& source) {
  std::vector<MsgSourceEntry> entries;
  std::string error;
  return msgc_parse("T.SRC", source, entries, error) ? "ok" : error;
}

struct PagerTest : ::testing::Test {
  TempDir dir;
  // Declared after dir because it is built from dir.path; members are destroyed in reverse, so the
  // working directory scope ends before the temporary directory does.
  ScopedCwd cwd{dir.path};
  void TearDown() override {
    // TearDown runs before the members are destroyed, so this call still happens inside the
    // temporary directory.
    msg_show(-1);
    plat_test_on_key_wait(nullptr);
    sys_batch_run = 0;
  }
  // Compiles the source to HELP.MSG, starts the platform with the keys and
  // opens the file.
  void start(const std::string& source, const std::string& keys) {
    std::vector<MsgSourceEntry> entries;
    std::string error;
    ASSERT_TRUE(msgc_parse("T.SRC", source, entries, error)) << error;
    ASSERT_TRUE(msgc_write(entries, "HELP.MSG", error)) << error;
    reset_platform({{"ORV_KEYS", keys}, {"ORV_CLOCK", "1995-01-05 10:00:00"}});
    // Gives each row its own letter, 'a' for row 0 to 'y' for row 24, so a row restored wrongly or
    // in the wrong place shows up in a page comparison.
    for (int r = 0; r < 25; ++r) scr_write_at(r, 0, 7, 1, std::string(80, static_cast<char>('a' + r)));
    // Lower case here and upper case when written: the name is a DOS path, so both must reach the
    // same file.
    msg_set_file("help.msg");
    ASSERT_EQ(msg_show(0), 0);
    start_capture();
  }
};

const std::string kTenLines =
    "@2 5 10 10 60 1 Ten\n"
    "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n";

}  // namespace

TEST(MsgcSource, RefusesBadSources) {
  const std::string wide(47, 'w');  // text area of columns 10-60 is 47 wide
  // Each source is paired with the full error text, or "ok" when it must be accepted; comparing
  // the whole string also pins the reported line number.
  const struct {
    std::string source, error;
  } cases[] = {
      {"@1 5 10 10 60 2 A\nx\n@1 5 10 10 60 2 B\n", "T.SRC:3: message 1 already defined at line 1"},
      {"@0 5 10 10 60 2 A\n", "T.SRC:1: message number 0 outside 1-9999"},
      {"# c\n@10000 5 10 10 60 2 A\n", "T.SRC:2: message number 10000 outside 1-9999"},
      {"@1 5 24 10 60 2 A\n", "T.SRC:1: window off rows 0-23 or columns 0-79, or without a text line"},
      {"@1 5 10 10 80 2 A\n", "T.SRC:1: window off rows 0-23 or columns 0-79, or without a text line"},
      {"@1 5 6 10 60 2 A\n", "T.SRC:1: window off rows 0-23 or columns 0-79, or without a text line"},
      {"@1 5 10 10 60 6 A\n", "T.SRC:1: frame style outside 1-5"},
      {"@1 5 10 10 60 2\n" + wide + "\n", "ok"},
      {"@1 5 10 10 60 2 A\n" + wide + "w\n", "T.SRC:2: line wider than its text area (47)"},
      {"@1 0 23 0 79 2 A\n" + std::string(85, 'x') + "\n", "T.SRC:2: line wider than its text area (76)"},
      {"@1 0 23 0 79 2 " + std::string(39, 'T') + "\n", "T.SRC:1: title over 38 characters"},
      {"@1 5 10 10 20 2 A long title\n", "T.SRC:1: title wider than its window"},
      {"@1 5 10 10 60 2 A\ncaf\xc3\xa9 \xe2\x94\x80 ok\n", "ok"},
      {"@1 5 10 10 60 2 A\n\xe2\x82\xac\n", "T.SRC:2: character without a CP437 code: \xe2\x82\xac"},
      {"@1 5 10 10 60 2 A\ntab\there\n", "T.SRC:2: character without a CP437 code: \t"},
      {"@1 5 10 10 60 2 A\n\xff\n", "T.SRC:2: character without a CP437 code: \xff"},
      {"stray\n", "T.SRC:1: text before the first @ line"},
      {"@1 5 10 x 60 2 A\n", "T.SRC:1: expected @number top bottom left right style title"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.source), c.error) << c.source;
  std::string many = "@7 0 23 0 79 2 A\n";
  for (int i = 0; i < 256; ++i) many += "x\n";
  EXPECT_EQ(parse_error(many), "T.SRC:1: more than 255 lines");
  EXPECT_EQ(parse_error(many + "\n\n@8 0 5 0 79 1 B\n").substr(0, 8), "T.SRC:1:");
}

TEST(MsgcSource, LinesEscapesAndTrailingBlanks) {
  std::vector<MsgSourceEntry> entries;
  std::string error;
  // Covers a CR before the newline, blanks around the title, both escapes, an empty line between
  // texts (kept), leading blanks (kept), and trailing blanks and empty lines (dropped).
  ASSERT_TRUE(msgc_parse("T.SRC", "# top\n\n@3 5 10 10 60 2  Title  \r\n\\@at\n\\#hash\n\n  two  \n\n\n@4 1 3 0 9 5\n",
                         entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "Title");
  EXPECT_EQ(entries[0].lines, (std::vector<std::string>{"@at", "#hash", "", "  two"}));
  // A header with neither title nor text still makes an entry.
  EXPECT_TRUE(entries[1].lines.empty());
}

TEST(MsgcSource, SameSourceSameBytes) {
  TempDir dir;
  ScopedCwd cwd(dir.path);
  std::vector<MsgSourceEntry> entries;
  std::string error;
  // The numbers come as 2, 1, 64, so msgc_write has to sort them.
  ASSERT_TRUE(msgc_parse("T.SRC", kTenLines + "@1 5 10 10 60 2 Help Title\nL1\n@64 1 5 1 40 3 X\ny\n",
                         entries, error));
  ASSERT_TRUE(msgc_write(entries, "A.MSG", error)) << error;
  ASSERT_TRUE(msgc_write(entries, "B.MSG", error)) << error;
  EXPECT_EQ(read_file(dir.file("A.MSG")), read_file(dir.file("B.MSG")));
  ASSERT_TRUE(msgc_write(entries, "A.MSG", error)) << error;  // rewrites an existing file
  // Would differ if anything of the earlier A.MSG survived the rewrite.
  EXPECT_EQ(read_file(dir.file("A.MSG")), read_file(dir.file("B.MSG")));
}

TEST_F(PagerTest, ShowsTheWindowAndRestoresThePage) {
  start("@1 5 10 10 60 2 Help Title\nL1\nL2\nL3\n", "x");
  // Taken after start() has painted the background; the page must be back to this once msg_show
  // returns.
  const std::vector<uint8_t> before = current_page();
  const long outstanding = mem_outstanding();
  EXPECT_EQ(msg_show(1), 0);
  ASSERT_EQ(g_capture.waits, 1);
  // The page as it stood at the key wait, with the window still up; current_page() below is read
  // after the window has closed.
  const auto& page = g_capture.cells;
  // Cells are character and attribute pairs, so row 5, column 10 is at (5 * 80 + 10) * 2 = 820.
  // The four codes are the double-line corners of code page 437.
  EXPECT_EQ(static_cast<int>(page[(5 * 80 + 10) * 2]), 201);
  EXPECT_EQ(static_cast<int>(page[(5 * 80 + 60) * 2]), 187);
  EXPECT_EQ(static_cast<int>(page[(10 * 80 + 10) * 2]), 200);
  EXPECT_EQ(static_cast<int>(page[(10 * 80 + 60) * 2]), 188);
  // Centred in the frame: 49 columns inside less 10 for the title leave 39, so 19 blanks after
  // column 11 put it at column 30.
  EXPECT_EQ(text_at(page, 5, 30, 10), "Help Title");
  EXPECT_EQ(attr_at(page, 5, 30), scr_attribute(frame_fg(), frame_bg()));
  EXPECT_EQ(text_at(page, 6, 11, 4), " L1 ");
  EXPECT_EQ(attr_at(page, 6, 12), scr_attribute(text_fg(), text_bg()));
  EXPECT_EQ(text_at(page, 8, 12, 2), "L3");
  // The fourth text row has no line and must be blanked across all 49 inside columns, or the
  // background letters would show through.
  EXPECT_EQ(text_at(page, 9, 11, 49), std::string(49, ' '));
  EXPECT_EQ(text_at(page, 24, 0, 80),
            std::string(22, ' ') + "Press any key to exit help message." + std::string(23, ' '));
  EXPECT_EQ(attr_at(page, 24, 0), scr_attribute(help_prompt_fg(), help_prompt_bg()));
  EXPECT_EQ(attr_at(page, 24, 22), scr_attribute(help_prompt_fg(), help_prompt_bg()));
  EXPECT_EQ(current_page(), before);
  EXPECT_EQ(mem_outstanding(), outstanding);
  EXPECT_EQ(msg_show(9), 0);  // no such message: nothing shown
  EXPECT_EQ(g_capture.waits, 1);
}

TEST_F(PagerTest, PagesByTheWindowHeight) {
  // One key for each wait. The first PGUP, the third PGDN and the last PGUP come at an end of the
  // text and must show the same page again.
  start(kTenLines, "PGUP PGDN PGDN PGDN PGUP PGUP PGUP x");
  const char* first = "Press PgDn key to go to next page or any other key to exit.";
  const char* middle = "Press PgDn key to go to next page or PgUp to go to previous page.";
  const char* last = "Press PgUp key to go to previous page or any other key to exit.";
  // The first text line and the prompt at each key wait.
  struct Hook {
    static void at_wait() {
      // Refreshes g_capture.cells first, since the lines below read the page from there.
      capture_at_key_wait();
      auto& list = *pages_seen();
      std::string prompt = text_at(g_capture.cells, 24, 0, 80);
      prompt = prompt.substr(prompt.find_first_not_of(' '));
      prompt = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
      list.emplace_back(text_at(g_capture.cells, 6, 12, 7), prompt);
    }
    // A local class cannot have static data members, so the list is held in a static function's
    // local variable.
    static std::vector<std::pair<std::string, std::string>>* pages_seen() {
      static std::vector<std::pair<std::string, std::string>> list;
      return &list;
    }
  };
  // The list outlives the test body, so a repeated run in the same process would otherwise start
  // with old entries.
  Hook::pages_seen()->clear();
  plat_test_on_key_wait(Hook::at_wait);
  const std::vector<uint8_t> before = current_page();
  EXPECT_EQ(msg_show(2), 0);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"line 1 ", first},  {"line 1 ", first},  {"line 5 ", middle}, {"line 9 ", last},
      {"line 9 ", last},   {"line 5 ", middle}, {"line 1 ", first},  {"line 1 ", first}};
  EXPECT_EQ(*Hook::pages_seen(), expected);
  EXPECT_EQ(current_page(), before);
}

TEST_F(PagerTest, BatchRunClosesAfterSixtySeconds) {
  start(kTenLines, "");
  sys_batch_run = 1;
  int16_t h, m, s, hs;
  EXPECT_EQ(msg_show(2), 0);
  sys_get_time(h, m, s, hs);
  // No keys are given, so only the timeout can end the display. The platform clock starts at
  // 10:00:00 and must read exactly 10:01:00 afterwards.
  EXPECT_EQ(h * 3600 + m * 60 + s, 10 * 3600 + 60);
}

TEST(Pager, WithoutAFile) {
  TempDir dir;
  ScopedCwd cwd(dir.path);
  reset_platform();
  msg_set_file("NONE.MSG");
  EXPECT_EQ(msg_show(5), 5);
  EXPECT_EQ(msg_show(0), -1);
  // Asked again because the failed open in between must not change the answer.
  EXPECT_EQ(msg_show(5), 5);
  EXPECT_EQ(msg_show(-1), 0);
}

TEST_F(PagerTest, BadWindowsShowNothingAndLineCountsAreBounded) {
  start("@1 5 10 10 60 2 Help Title\nL1\n", "x x");
  // Windows the compiler refuses, written straight through the library.
  {
    // The pager already has this file open from start(), so msg_show must also find messages added
    // afterwards.
    const int fd = plat_open("HELP.MSG", O_RDWR);
    ASSERT_GE(fd, 0);
    auto window = [](int top, int bottom, int left, int right) {
      MessageIndexEntry w;
      w.top = static_cast<uint8_t>(top);
      w.bottom = static_cast<uint8_t>(bottom);
      w.left = static_cast<uint8_t>(left);
      w.right = static_cast<uint8_t>(right);
      w.style = 1;
      return w;
    };
    // In turn: no row between the borders, no column between them, a bottom border below row 24,
    // and a right border past column 79.
    ASSERT_EQ(msg_write_message(fd, 2, window(5, 6, 10, 60), "", {"no room"}), 0);
    ASSERT_EQ(msg_write_message(fd, 3, window(5, 10, 10, 11), "", {"no column"}), 0);
    ASSERT_EQ(msg_write_message(fd, 4, window(20, 25, 10, 60), "", {"off the screen"}), 0);
    ASSERT_EQ(msg_write_message(fd, 5, window(5, 10, 70, 80), "", {"off the screen"}), 0);
    // A title wider than the box and an entry that claims more lines than it has.
    ASSERT_EQ(msg_write_message(fd, 6, window(5, 8, 30, 40), "A title far too wide", {"x", "y"}), 0);
    uint8_t index[512];
    ASSERT_EQ(blk_read_block(fd, 1, index), 512);
    // Index entries are 8 bytes, so message 6 starts at byte 40 and its line count is byte 42.
    index[5 * 8 + 2] = 200;  // message 6 claims 200 lines
    ASSERT_EQ(blk_write_block(fd, 1, index), 0);
    plat_close(fd);
  }
  const std::vector<uint8_t> before = current_page();
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(msg_show(n), 0) << n;
  // No key wait means that none of the four windows was put up, not even briefly.
  EXPECT_EQ(g_capture.waits, 0);
  EXPECT_EQ(current_page(), before);
  EXPECT_EQ(msg_show(6), 0);  // 2 lines read of 200: one page, yet the entry says more
  ASSERT_EQ(g_capture.waits, 1);
  // Columns 31-39 lie between the corners, so the title is cut to 9 characters.
  EXPECT_EQ(text_at(g_capture.cells, 5, 31, 9), "A title f");
  EXPECT_EQ(static_cast<int>(g_capture.cells[(5 * 80 + 40) * 2]), 191);  // corner kept
  // The single-page prompt shows that paging follows the 2 lines actually read, not the 200
  // claimed.
  EXPECT_EQ(text_at(g_capture.cells, 24, 22, 35), "Press any key to exit help message.");
  EXPECT_EQ(current_page(), before);
}
