// DOS text lines: the three line ends, Ctrl-Z, long lines and NUL bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/dos_text.h"

namespace {

std::FILE* stream_of(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

std::vector<std::string> text_lines(const std::string& bytes, int size) {
  std::FILE* f = stream_of(bytes);
  std::vector<std::string> out;
  char buffer[64];
  for (int n; (n = blk_read_text_line(buffer, size, f)) >= 0;) out.emplace_back(buffer, n);
  std::fclose(f);
  return out;
}

std::vector<std::string> plain_lines(const std::string& bytes) {
  std::FILE* f = stream_of(bytes);
  std::vector<std::string> out;
  for (std::string line; dos_read_line(f, line);) out.push_back(line);
  std::fclose(f);
  return out;
}

using Lines = std::vector<std::string>;

TEST(DosText, LineEndsCtrlZAndLongLines) {
  const struct {
    std::string bytes;
    int size;
    Lines kept;   // blk_read_text_line
    Lines plain;  // dos_read_line
  } cases[] = {
      {"AB\r\nCD\r\n", 64, {"AB\n", "CD\n"}, {"AB", "CD"}},
      {"AB\nCD\n", 64, {"AB\n", "CD\n"}, {"AB", "CD"}},
      {"AB\rCD\r", 64, {"AB\n", "CD\n"}, {"AB", "CD"}},
      {"AB\r\nCD", 64, {"AB\n", "CD"}, {"AB", "CD"}},
      {"AB\r\n\x1A" "CD\r\n", 64, {"AB\n"}, {"AB"}},
      {"AB\r\x1A", 64, {"AB\n"}, {"AB"}},
      {"\r\n\r\n", 64, {"\n", "\n"}, {"", ""}},
      {"", 64, {}, {}},
      {"\x1A", 64, {}, {}},
      // A NUL opening a line is a character, not the end.
      {std::string("\0B\nC\n", 5), 64, {std::string("\0B\n", 3), "C\n"}, {std::string("\0B", 2), "C"}},
      // Longer than the buffer: the rest comes in the next call.
      {"ABCDEFG\r\nH\n", 5, {"ABCD", "EFG\n", "H\n"}, {"ABCDEFG", "H"}},
      {"ABCD\r\nH\n", 5, {"ABCD", "\n", "H\n"}, {"ABCD", "H"}},
      {"AB\n", 1, {}, {"AB"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_lines(c.bytes, c.size), c.kept) << c.bytes;
    EXPECT_EQ(plain_lines(c.bytes), c.plain) << c.bytes;
  }
}

}  // namespace
