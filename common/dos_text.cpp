// DOS text line reader.
#include "common/dos_text.h"

bool dos_read_line(std::FILE* stream, std::string& line) {
  line.clear();
  int c = std::getc(stream);
  if (c == EOF || c == 0x1A) {
    if (c == 0x1A) std::ungetc(c, stream);
    return false;
  }
  while (c != EOF && c != 0x1A) {
    if (c == '\n') return true;
    if (c == '\r') {
      int next = std::getc(stream);
      if (next != '\n' && next != EOF) std::ungetc(next, stream);
      return true;
    }
    line.push_back(static_cast<char>(c));
    c = std::getc(stream);
  }
  if (c == 0x1A) std::ungetc(c, stream);
  return true;
}
