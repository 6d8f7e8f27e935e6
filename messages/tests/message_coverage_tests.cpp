// Every message number the programs show: it is in its file, its window
// opens on the screen and fits it, it pages with PgUp and PgDn, and the page
// is as before when it closes.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <string>
#include <utility>
#include <vector>

#include "common/memory.h"
#include "common/message_file.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/tests/screen_capture.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

// Opens each listed message of four message files and checks its window, its paging and what it
// leaves behind. A first pass reads the index entries and works out the page counts, from which it
// scripts the keys. The script must be complete before the platform is reset, since the reset
// hands it over. The second pass shows the messages in the same order, so each one consumes its
// own keys.
std::vector<int> numbers(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> out;
  for (auto [first, last] : ranges)
    for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

struct MessageFileCase {
  const char* name;
  std::vector<int> shown;
};

// Ranges include both ends, so the first file lists 1, 25 to 29, 31 and 46 to 49: eleven numbers.
const MessageFileCase kFiles[] = {
    {"VEDIVU3.MSG", numbers({{1, 1}, {25, 29}, {31, 31}, {46, 49}})},
    {"ORVMOD2B.MSG", numbers({{1, 6}, {8, 40}})},
    {"ORVMOD4A.MSG", numbers({{1, 34}, {37, 38}, {40, 40}, {43, 48}, {50, 52}, {54, 106}})},
    {"ORVMOD2A.MSG", numbers({{1, 26}, {32, 40}})},
};

// GoogleTest finds this by argument type and prints the file name for a parameter instead of its
// raw bytes.
void PrintTo(const MessageFileCase& c, std::ostream* os) { *os << c.name; }

struct Shown {
  MessageIndexEntry entry;
  int pages = 0;
};

class MessageFileCoverage : public ::testing::TestWithParam<MessageFileCase> {};

TEST_P(MessageFileCoverage, EveryNumberOpensItsWindowAndPages) {
  const MessageFileCase& file = GetParam();
  ScopedCwd cwd(ORV_MESSAGES_DIR);
  // Read the entries first, to script the keys: down to the last page, back
  // to the first, then any key.
  std::vector<Shown> shown;
  std::string keys;
  {
    const int fd = plat_open(file.name, O_RDONLY);
    ASSERT_GE(fd, 0) << file.name;
    for (int n : file.shown) {
      MessageText text;
      ASSERT_TRUE(msg_read_text(fd, n, text)) << file.name << " has no message " << n;
      Shown s{text.entry, 0};
      // Rows between the two frame lines: top 5 and bottom 10 leave 4.
      const int h = s.entry.bottom - s.entry.top - 1;
      EXPECT_EQ(text.line_count - 1, s.entry.lines) << n;
      EXPECT_GT(text.line_count, 1) << file.name << " message " << n << " is empty";
      EXPECT_GT(std::string(text.title).size(), 0u) << n;
      msg_free_text(text);
      ASSERT_GE(h, 1);
      // Rounded up: 9 lines in 4 rows are (9 + 3) / 4 = 3 pages. The assertion before it keeps the
      // divisor above zero.
      s.pages = std::max(1, (s.entry.lines + h - 1) / h);
      for (int p = 1; p < s.pages; ++p) keys += "PGDN ";
      for (int p = 1; p < s.pages; ++p) keys += "PGUP ";
      keys += "x ";
      shown.push_back(s);
    }
    plat_close(fd);
  }
  TempDir log_dir;
  reset_platform({{"ORV_KEYS", keys}, {"ORV_SCREEN", log_dir.file("screen.log")}});
  // Gives every row its own letter, A to Y, so a row restored wrongly shows up in the page
  // comparison.
  for (int r = 0; r < 25; ++r) scr_write_at(r, 0, 7, 1, std::string(80, static_cast<char>('A' + r)));
  msg_set_file(file.name);
  ASSERT_EQ(msg_show(0), 0);
  start_capture();
  for (size_t i = 0; i < shown.size(); ++i) {
    const int n = file.shown[i];
    const MessageIndexEntry& e = shown[i].entry;
    SCOPED_TRACE(std::string(file.name) + " message " + std::to_string(n));
    EXPECT_LE(e.bottom, 23);
    EXPECT_LE(e.right, 79);
    const std::vector<uint8_t> before = current_page();
    const long outstanding = mem_outstanding();
    const int waits = g_capture.waits;
    EXPECT_EQ(msg_show(n), 0);
    // Three pages take two PGDN, two PGUP and the closing key: 2 * 2 + 1 = 5 waits.
    EXPECT_EQ(g_capture.waits - waits, 2 * (shown[i].pages - 1) + 1);
    // At the last wait (back on the first page) the window's frame stands.
    EXPECT_EQ(g_capture.cells[(e.top * 80 + e.left) * 2], kBoxStyles[e.style][2]);
    EXPECT_EQ(g_capture.cells[(e.bottom * 80 + e.right) * 2], kBoxStyles[e.style][4]);
    EXPECT_NE(text_at(g_capture.cells, 24, 0, 80), std::string(80, ' '));
    EXPECT_EQ(current_page(), before);
    EXPECT_EQ(mem_outstanding(), outstanding);
  }
  msg_show(-1);
  plat_test_on_key_wait(nullptr);
  // The screen log must hold one snapshot for each wait the capture counted.
  EXPECT_EQ(parse_snapshots(read_file(log_dir.file("screen.log"))).size(),
            static_cast<size_t>(g_capture.waits));
}

INSTANTIATE_TEST_SUITE_P(Files, MessageFileCoverage, ::testing::ValuesIn(kFiles),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the dot and extension are cut off.
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
