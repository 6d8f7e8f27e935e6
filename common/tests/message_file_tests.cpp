// Message file writer and reader: block reuse, index chains, record splits
// and damaged files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/memory.h"
#include "common/message_file.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

struct MsgFile {
  TempDir dir;
  std::string path = dir.file("T.MSG");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ~MsgFile() { ::close(fd); }
  std::string bytes() const { return read_file(path); }
};

MessageIndexEntry window(int top, int bottom, int left = 10, int right = 60, int style = 2) {
  MessageIndexEntry w;
  w.top = static_cast<uint8_t>(top);
  w.bottom = static_cast<uint8_t>(bottom);
  w.left = static_cast<uint8_t>(left);
  w.right = static_cast<uint8_t>(right);
  w.style = static_cast<uint8_t>(style);
  return w;
}

std::vector<std::string> numbered_lines(int count, int width = 10) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string line = numbered("L", i);
    line.resize(width, '.');
    lines.push_back(line);
  }
  return lines;
}

// The lines read back (without the header) with their control bytes.
std::vector<std::string> read_back(int fd, int n, std::string* controls = nullptr,
                                   std::string* title = nullptr) {
  MessageText text;
  std::vector<std::string> out;
  if (!msg_read_text(fd, n, text)) return {"missing"};
  for (int i = 1; i < text.line_count; ++i) {
    out.emplace_back(text.lines[i].text, text.lines[i].length);
    if (controls) controls->push_back(static_cast<char>(text.lines[i].control));
  }
  if (title) *title = text.title;
  msg_free_text(text);
  return out;
}

int u16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

TEST(MessageFile, WritesAndReadsBack) {
  MsgFile f;
  const long outstanding = mem_outstanding();
  ASSERT_EQ(msg_write_message(f.fd, 1, window(5, 10), "Help Title", {"L1", "L2", "L3"}), 0);
  std::string controls, title;
  EXPECT_EQ(read_back(f.fd, 1, &controls, &title), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(title, "Help Title");
  EXPECT_EQ(controls, "^^\\");
  MessageIndexEntry e;
  ASSERT_EQ(msg_lookup(f.fd, 1, e), 1);
  EXPECT_EQ(e.first_block, 2);
  EXPECT_EQ(e.lines, 3);
  EXPECT_EQ((std::vector<int>{e.top, e.bottom, e.left, e.right, e.style}),
            (std::vector<int>{5, 10, 10, 60, 2}));
  EXPECT_EQ(msg_lookup(f.fd, 2, e), 0);
  EXPECT_EQ(read_back(f.fd, 64), std::vector<std::string>{"missing"});
  EXPECT_EQ(mem_outstanding(), outstanding);
  const std::string bytes = f.bytes();
  EXPECT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(u16(bytes, 506), 2);  // highest block
  EXPECT_EQ(u16(bytes, 508), 0);  // no free blocks
}

TEST(MessageFile, PageMarksFollowTheWindowHeight) {
  MsgFile f;
  ASSERT_EQ(msg_write_message(f.fd, 1, window(5, 10), "", numbered_lines(10)), 0);  // h = 4
  std::string controls;
  EXPECT_EQ(read_back(f.fd, 1, &controls).size(), 10u);
  EXPECT_EQ(controls, "^^^\\^^^\\^\\");
  ASSERT_EQ(msg_write_message(f.fd, 2, window(5, 7), "", numbered_lines(3)), 0);  // h = 1
  controls.clear();
  read_back(f.fd, 2, &controls);
  EXPECT_EQ(controls, "|||");
}

TEST(MessageFile, ShorterRewriteFreesItsTailForTheNextMessage) {
  MsgFile f;
  // 40 lines of 60 characters: about 2,500 bytes, five text blocks.
  ASSERT_EQ(msg_write_message(f.fd, 1, window(1, 20, 0, 79), "", numbered_lines(40, 60)), 0);
  std::string bytes = f.bytes();
  EXPECT_EQ(u16(bytes, 506), 6);
  ASSERT_EQ(msg_write_message(f.fd, 1, window(1, 20, 0, 79), "", {"short"}), 0);
  bytes = f.bytes();
  EXPECT_EQ(u16(bytes, 506), 6);
  EXPECT_EQ(u16(bytes, 508), 3);  // blocks 3-6 on the free chain
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{"short"});
  ASSERT_EQ(msg_write_message(f.fd, 2, window(1, 20, 0, 79), "", numbered_lines(12, 60)), 0);
  bytes = f.bytes();
  EXPECT_EQ(u16(bytes, 506), 6);  // no new block: 3 and 4 reused
  EXPECT_EQ(u16(bytes, 508), 5);
  MessageIndexEntry e;
  msg_lookup(f.fd, 2, e);
  EXPECT_EQ(e.first_block, 3);
  EXPECT_EQ(read_back(f.fd, 2), numbered_lines(12, 60));
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{"short"});
  EXPECT_EQ(bytes.size(), 6u * 512);
}

TEST(MessageFile, SecondIndexBlockFromMessage64) {
  MsgFile f;
  ASSERT_EQ(msg_write_message(f.fd, 63, window(5, 10), "Last", {"sixty-three"}), 0);
  ASSERT_EQ(msg_write_message(f.fd, 64, window(5, 10), "Next", {"sixty-four"}), 0);
  ASSERT_EQ(msg_write_message(f.fd, 130, window(5, 10), "Third", {"one-thirty"}), 0);
  const std::string bytes = f.bytes();
  EXPECT_EQ(u16(bytes, 62 * 8), 2);  // message 63: last entry of block 1
  EXPECT_EQ(u16(bytes, 510), 3);     // second index block
  EXPECT_EQ(u16(bytes, 512 * 2), 4);  // message 64: its first entry
  EXPECT_EQ(u16(bytes, 512 * 2 + 510), 5);
  EXPECT_EQ(read_back(f.fd, 63), std::vector<std::string>{"sixty-three"});
  EXPECT_EQ(read_back(f.fd, 64), std::vector<std::string>{"sixty-four"});
  EXPECT_EQ(read_back(f.fd, 130), std::vector<std::string>{"one-thirty"});
  EXPECT_EQ(read_back(f.fd, 127), std::vector<std::string>{"missing"});
  EXPECT_EQ(read_back(f.fd, 200), std::vector<std::string>{"missing"});
}

TEST(MessageFile, RecordsSplitAcrossBlocks) {
  // Header record "Message 1" + 16 blanks... fills the first block so that a
  // control byte lands on each offset from 505 to 511 in turn.
  for (int pad = 0; pad < 8; ++pad) {
    MsgFile f;
    std::vector<std::string> lines;
    int used = 2 + 2 + 16;  // word 0, header record
    while (used + 2 + 84 < 505 - pad) {
      lines.push_back(std::string(84, 'x'));
      used += 86;
    }
    lines.push_back(std::string(505 - pad - used - 2, 'y'));  // next control at 505 - pad
    lines.push_back("split");
    lines.push_back("after");
    ASSERT_EQ(msg_write_message(f.fd, 1, window(0, 23, 0, 79), "", lines), 0);
    EXPECT_EQ(read_back(f.fd, 1), lines) << pad;
  }
}

TEST(MessageFile, DamagedFilesReadSafely) {
  MsgFile f;
  ASSERT_EQ(msg_write_message(f.fd, 1, window(5, 10), "T", {"one", "two"}), 0);
  std::string good = f.bytes();
  auto with = [&](size_t at, std::string patch) {
    std::string b = good;
    b.replace(at, patch.size(), patch);
    write_file(f.path, b);
  };
  const size_t body = 512 + 2 + 2 + 17;  // after the header record
  // A chain that loops on itself stops after the file's blocks.
  std::string b = good;
  b.replace(512, 2, std::string("\x02\x00", 2));
  b.replace(512 + 2, 510, std::string(510, '^'));  // records of length '^'
  write_file(f.path, b);
  EXPECT_NE(read_back(f.fd, 1), std::vector<std::string>{"missing"});
  // A length byte above 84 keeps 84 characters and skips the rest.
  b = good;
  const std::string rec = std::string("^") + static_cast<char>(100) + std::string(100, 'z') + "~";
  b.replace(body, rec.size(), rec);
  write_file(f.path, b);
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{std::string(84, 'z')});
  // Unknown control byte ends the message; a link past the end stops it.
  with(body, "?");
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{});
  with(510, std::string("\x40\x00", 2));
  EXPECT_EQ(read_back(f.fd, 64), std::vector<std::string>{"missing"});
  with(0, std::string("\x09\x00", 2));
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{"missing"});
  // A short file holds no blocks.
  write_file(f.path, good.substr(0, 700));
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{"missing"});
  write_file(f.path, "");
  EXPECT_EQ(read_back(f.fd, 1), std::vector<std::string>{"missing"});
}
