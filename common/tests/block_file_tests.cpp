// Block files: record access, field codecs, text lines and their failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "common/block_file.h"
#include "common/tests/screen_capture.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

// Checks the block file functions in two groups: the field codecs on plain memory, and the file
// functions on real files in a temporary directory. The fixture resets the platform and captures
// the screen before each test, so a failure is checked both by its return code and by the title
// and message of its dialog. g_capture also counts the key waits, which shows whether a dialog
// came up. The teardown removes the key hook and the write limit, so they do not reach the next
// test.
struct BlockFileTest : ::testing::Test {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    reset_platform({{"ORV_KEYS", "x x x x x x"}});
    start_capture();
  }
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    plat_test_limit_writes(-1, 0, 0);
  }
  std::string title() const { return text_at(g_capture.cells, 8, 4, 73); }
  std::string line10() const { return text_at(g_capture.cells, 10, 0, 80); }
};

}  // namespace

TEST(BlockCodecs, CodedInt16Table) {
  // The cases fix the coding: the low byte is that of two's complement, and for a negative value
  // the high byte is one more, with the sign bit kept. -300 is 0xFED4 and is stored as D4 FF; -1
  // is 0xFFFF, whose high byte would wrap to 0 and becomes 80.
  const struct {
    int16_t value;
    uint8_t low, high;
  } cases[] = {{300, 0x2C, 0x01},   {-1, 0xFF, 0x80},   {-256, 0x00, 0x80},  {-257, 0xFF, 0xFF},
               {-300, 0xD4, 0xFF},  {-512, 0x00, 0xFF}, {-32768, 0x00, 0x81}, {32767, 0xFF, 0x7F}};
  for (const auto& c : cases) {
    uint8_t b[2] = {};
    blk_put_coded16(b, 0, c.value);
    EXPECT_EQ(b[0], c.low) << c.value;
    EXPECT_EQ(b[1], c.high) << c.value;
  }
  // The counter is an int because an int16_t could never pass 32767 and end the loop.
  for (int v = -32768; v <= 32767; ++v) {
    uint8_t b[2];
    blk_put_coded16(b, 0, static_cast<int16_t>(v));
    ASSERT_EQ(blk_get_coded16(b, 0), v);
  }
  const uint8_t odd[2] = {0x00, 0xFE};
  EXPECT_EQ(blk_get_coded16(odd, 0), -768);
}

TEST(BlockCodecs, FieldsStayInsideTheirBuffer) {
  std::array<uint8_t, 12> outer;
  outer.fill(0xAA);
  // The span covers bytes 4-7 of the 12, so the 0xAA bytes on both sides reveal a write outside
  // it.
  std::span<uint8_t> inner(outer.data() + 4, 4);
  blk_put_u32(inner, 2, 0x11223344);
  blk_put_u16(inner, -1, 0x5566);
  blk_put_coded16(inner, 3, -1);
  blk_put_text_padded(inner, 1, "abcdefgh", 10);
  EXPECT_EQ(outer[3], 0xAA);
  EXPECT_EQ(outer[8], 0xAA);
  EXPECT_EQ(outer[11], 0xAA);
  std::memset(inner.data(), 0x7F, 4);
  // Bytes outside the span read as 0: at offset 2 the upper two are missing, and at offset -1 the
  // low one is, which gives 0x7F00.
  EXPECT_EQ(blk_get_u32(inner, 2), 0x7F7Fu);
  EXPECT_EQ(blk_get_i16(inner, -1), 0x7F00);

  const uint8_t le[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF};
  EXPECT_EQ(blk_get_u32(le, 0), 0x12345678u);
  EXPECT_EQ(blk_get_i16(le, 4), -2);
}

TEST(BlockCodecs, TextFields) {
  uint8_t b[8];
  std::memset(b, 'z', sizeof b);
  blk_put_text_padded(b, 0, "abc", 5);
  // The length is given because the expected text contains NULs. The 'z' behind them shows that
  // padding stops at the width.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 6), std::string("abc\0\0z", 6));
  // The width only pads. Six characters in a width of 5 are all written, and the 'f' lands behind
  // the field.
  blk_put_text_padded(b, 0, "abcdef", 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 7), "abcdefz");
  blk_put_text(b, 6, "XYZ");  // cut at the buffer's end
  EXPECT_EQ(b[7], 'Y');

  const uint8_t full[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  char out[9];
  EXPECT_EQ(blk_get_text(full, 0, 8, out), 8);
  EXPECT_STREQ(out, "ABCDEFGH");
  EXPECT_EQ(blk_get_text(full, 5, 8, out), 3);  // unterminated field ends with the buffer
  EXPECT_STREQ(out, "FGH");
  const uint8_t shortened[] = {'h', 'i', 0, 'x'};
  EXPECT_EQ(blk_get_text(shortened, 0, 4, out), 2);
  EXPECT_STREQ(out, "hi");
}

TEST_F(BlockFileTest, RecordsByNumber) {
  int fd = plat_open("B.DAT", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 5);
  uint8_t block[kBlockBytes];
  std::memset(block, 0x5A, sizeof block);
  // Blocks count from 1, so block 70 ends at 70 * 512 = 35840, the file size expected below.
  EXPECT_EQ(blk_write_block(fd, 70, block), 0);
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 35840);
  EXPECT_EQ(blk_read_block(fd, 71, block), 0);
  std::memset(block, 0, sizeof block);
  EXPECT_EQ(blk_read_block(fd, 70, block), 512);
  EXPECT_EQ(block[511], 0x5A);
  uint8_t rec[222];
  // Record 162 starts at 161 * 222 = 35742, so only 98 of its 222 bytes are in the file. A short
  // read is a normal result and opens no dialog.
  EXPECT_EQ(blk_read_record(fd, 162, 222, rec), 222 - (162 * 222 - 35840));  // short at the end
  EXPECT_EQ(g_capture.waits, 0);

  // Block 0 would lie before the start of the file. The read reports this as 0 with a dialog, the
  // write as error code 22.
  EXPECT_EQ(blk_read_block(fd, 0, block), 0);
  EXPECT_EQ(trimmed(title()), "FILE ACCESS ERROR");
  EXPECT_EQ(trimmed(line10()), "A file seek error has occurred. Please contact ORV Technical Support");
  EXPECT_EQ(blk_write_block(fd, -3, block), 22);
  EXPECT_EQ(g_capture.waits, 2);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(blk_close_file(fd), 0);
}

TEST_F(BlockFileTest, FullDiskIsNeverSuccess) {
  uint8_t block[kBlockBytes] = {};
  // Every write to this device fails with error 28, no space left.
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 5);
  EXPECT_EQ(blk_write_block(full, 1, block), 28);
  EXPECT_EQ(trimmed(title()), "FILE ACCESS ERROR - OUT OF DISK SPACE");
  EXPECT_EQ(trimmed(line10()), "You have run out of disk space on the current drive.  Please exit");
  ::close(full);

  // Short counts, then no progress without an error.
  int fd = plat_open("S.DAT", O_RDWR | O_CREAT, 0644);
  // The limit lets the 512 bytes of block 1 through in pieces and then 188 of block 2. The stalled
  // write has to come back as 28, and the partial block stays in the file.
  plat_test_limit_writes(fd, 700, 100);
  EXPECT_EQ(blk_write_block(fd, 1, block), 0);
  // Cleared so that the title checked next can only come from the second write.
  g_capture = {};
  EXPECT_EQ(blk_write_block(fd, 2, block), 28);
  EXPECT_EQ(trimmed(title()), "FILE ACCESS ERROR - OUT OF DISK SPACE");
  EXPECT_EQ(read_file(dir.file("S.DAT")).size(), 700u);
  blk_close_file(fd);
}

TEST_F(BlockFileTest, WrongDirectionHandles) {
  write_file(dir.file("R.DAT"), std::string(1024, 'r'));
  uint8_t block[kBlockBytes] = {};
  int ro = plat_open("R.DAT", O_RDONLY);
  EXPECT_EQ(blk_write_block(ro, 1, block), 9);
  EXPECT_EQ(trimmed(line10()), "A file write error has occurred. Please contact ORV Technical Support");
  blk_close_file(ro);
  int wo = plat_open("R.DAT", O_WRONLY);
  // A failed read gives -1, while a failed write gives the error code itself.
  EXPECT_EQ(blk_read_block(wo, 1, block), -1);
  EXPECT_EQ(trimmed(line10()), "A file read error has occurred. Please contact ORV Technical Support");
  blk_close_file(wo);
}

TEST_F(BlockFileTest, CloseRefusals) {
  EXPECT_EQ(blk_close_file(3), 1);
  EXPECT_EQ(trimmed(title()), "File close error - File handle = 3");
  // The refusal must come before any real close, so handle 3 is still valid here.
  EXPECT_EQ(fcntl(3, F_GETFD) != -1, true);  // still open
  EXPECT_EQ(blk_close_file(900), 1);
  EXPECT_EQ(trimmed(title()), "File close error - File handle = 900");
  EXPECT_EQ(g_capture.waits, 2);
}

namespace {
// A stream that takes at most `room` bytes, then reports short writes.
struct Sink {
  std::string bytes;
  size_t room;
};
ssize_t sink_write(void* cookie, const char* data, size_t n) {
  auto* s = static_cast<Sink*>(cookie);
  // The stored size never exceeds room, so the subtraction cannot wrap; a full sink takes 0 bytes.
  size_t take = std::min(n, s->room - s->bytes.size());
  s->bytes.append(data, take);
  return static_cast<ssize_t>(take);
}
// The stream keeps a pointer to the sink, so the sink must outlive it.
std::FILE* open_sink(Sink& s) {
  cookie_io_functions_t io{};
  io.write = sink_write;
  return fopencookie(&s, "w", io);
}
}  // namespace

TEST_F(BlockFileTest, TextLines) {
  Sink wide{{}, 4096};
  std::FILE* f = open_sink(wide);
  // With 1 as the first argument a line end is added; with 0 the text goes out as it is. An LF
  // inside the text becomes CR LF.
  EXPECT_EQ(blk_write_line(1, f, "A\nB"), 0);
  EXPECT_EQ(blk_write_line(0, f, std::string(1500, 'x')), 0);
  std::fclose(f);
  EXPECT_EQ(wide.bytes, "A\r\nB\r\n" + std::string(1500, 'x'));

  Sink narrow{{}, 5};
  f = open_sink(narrow);
  // The full line needs 8 bytes and 5 fit, so the result is 1 for an incomplete write, and the
  // stream's error flag must be clear afterwards.
  EXPECT_EQ(blk_write_line(1, f, "ABC\nD"), 1);
  EXPECT_EQ(trimmed(title()), "FILE WRITE ERROR - INCOMPLETE WRITE");
  EXPECT_EQ(narrow.bytes, "ABC\r\n");
  EXPECT_FALSE(std::ferror(f));
  std::fclose(f);

  f = std::fopen("/dev/full", "w");
  // These few bytes would fit in the stream's buffer, so the 28 shows that the line is pushed to
  // the device before the function returns.
  EXPECT_EQ(blk_write_line(1, f, "line"), 28);
  EXPECT_EQ(trimmed(title()), "FILE WRITE ERROR - OUT OF DISK SPACE");
  std::fclose(f);

  write_file(dir.file("T.TXT"), "");
  f = plat_fopen("T.TXT", "r");
  EXPECT_EQ(blk_write_line(1, f, "line"), 9);
  EXPECT_EQ(trimmed(title()), "FILE WRITE ERROR");
  EXPECT_EQ(trimmed(line10()), "A file seek error has occurred. Please contact ORV Technical Support");
  std::fclose(f);
}
