// DOS text line readers.
#include "common/dos_text.h"

namespace {

constexpr int kCtrlZ = 0x1A;

// The next character with every line end as one '\n'; EOF at the end of the
// file or at a Ctrl-Z, which stays in the stream so it keeps ending it.
int next_char(std::FILE* stream) {
  int c = std::getc(stream);
  if (c == kCtrlZ) {
    std::ungetc(c, stream);
    return EOF;
  }
  if (c == '\r') {
    int next = std::getc(stream);
    if (next != '\n' && next != EOF) std::ungetc(next, stream);
    return '\n';
  }
  return c;
}

}  // namespace

bool dos_read_line(std::FILE* stream, std::string& line) {
  line.clear();
  int c = next_char(stream);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = next_char(stream)) line.push_back(static_cast<char>(c));
  return true;
}

int blk_read_text_line(char* buffer, int size, std::FILE* stream) {
  if (!buffer || size < 2) {
    if (buffer && size == 1) buffer[0] = '\0';
    return -1;
  }
  int n = 0;
  while (n < size - 1) {
    int c = next_char(stream);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0 ? n : -1;
}
