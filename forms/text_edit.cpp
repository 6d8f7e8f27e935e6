// Small edits of zero-terminated texts used by the entry screens.
#include "forms/text_edit.h"

#include <cstring>

#include "common/memory.h"
#include "common/text_format.h"

namespace {
// Edits texts in place: the deleting, cutting and blanking functions refuse negative arguments
// first, measure the text with strlen, limit the count to the characters present and then move or
// overwrite bytes. Copying a prefix and filling check their counts and leave the work to
// txt_substring and txt_overwrite.
int length_of(const char* text) { return static_cast<int>(std::strlen(text)); }
}  // namespace

int txt_delete_front(int n, char* text) {
  if (n < 0) return -1;
  const int length = length_of(text);
  if (n > length) n = length;
  // The + 1 takes the terminator along, and memmove allows the overlap: "abcde" with n = 2 moves
  // the four bytes of "cde" and its zero.
  std::memmove(text, text + n, static_cast<size_t>(length - n) + 1);
  return n;
}

int txt_cut_end(int n, char* text) {
  if (n < 0) return -1;
  const int length = length_of(text);
  if (n > length) n = length;
  text[length - n] = '\0';
  return n;
}

int txt_blank_end(int n, char* text) {
  if (n < 0) return -2;
  const int length = length_of(text);
  if (n > length) n = length;
  std::memset(text + length - n, ' ', static_cast<size_t>(n));
  return n;
}

int txt_delete_at(int position, int n, char* text) {
  if (position < 0) return -2;
  if (n < 0) return -1;
  const int length = length_of(text);
  if (position > length) return -3;
  // A position equal to the length is allowed and ends here with n = 0.
  if (n > length - position) n = length - position;
  std::memmove(text + position, text + position + n, static_cast<size_t>(length - position - n) + 1);
  return n;
}

int txt_is_empty(const char* text) { return !text || *text == '\0' ? 1 : 0; }

int txt_copy_prefix(const char* source, char* destination, int n, int size) {
  if (n < 0) return -1;
  if (size <= 0) return -2;
  // One byte of size is kept for the terminator, so size 8 takes at most 7 characters.
  if (n > size - 1) return -3;
  return txt_substring(source, destination, 0, n, size);
}

int txt_fill_at(char character, char* text, int position, int n, int size) {
  if (n < 0 || n > 4999) return -4;
  char* fill = static_cast<char*>(mem_alloc(static_cast<size_t>(n) + 1));
  std::memset(fill, character, static_cast<size_t>(n));
  fill[n] = '\0';
  const int result = txt_overwrite(fill, text, position, n, size);
  mem_free(fill);
  return result;
}

int txt_right_align_into(char* destination, const char* source, int width) {
  if (width < 0) width = 0;
  int length = length_of(source);
  while (length > 0 && source[length - 1] == ' ') --length;
  // "ab" in width 5 goes to offset 3 behind three blanks; "abcdef" in width 4 becomes "cdef" and
  // returns 1.
  const int fits = length <= width;
  const int shown = fits ? length : width;
  // The source may be the destination itself.
  std::memmove(destination + (width - shown), source + (length - shown), static_cast<size_t>(shown));
  // Blanked only after the move, since with source and destination the same this would overwrite
  // characters still to be moved.
  std::memset(destination, ' ', static_cast<size_t>(width - shown));
  destination[width] = '\0';
  return fits ? 0 : 1;
}
