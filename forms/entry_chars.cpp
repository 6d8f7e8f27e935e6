// The characters each entry field type accepts, ticker symbols included.
#include <cstring>

#include "forms/entry_field.h"

namespace {

// Decides whether a field's text may hold a character at a given position. fld_stored_char first
// gives the typed character its stored case, the editor places the result in a candidate copy of
// the text, and fld_check_char then judges that copy by the field type. The number and ticker
// rules look beyond the one position, because an insert also shifts characters that were accepted
// earlier.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int count_of(const char* text, char c) {
  int n = 0;
  for (; *text; ++text) n += *text == c;
  return n;
}

// Digits, and one '-' standing first (and one '.' where allowed).
bool number_ok(const char* text, int position, bool point) {
  const char k = text[position];
  // A digit can push a leading sign out of place: '3' inserted before "-5" gives "3-5", which is
  // refused here although '3' itself is a digit.
  if (is_digit(k)) return std::strchr(text + 1, '-') == nullptr;
  if (k == '-') return position == 0 && count_of(text, '-') == 1;
  if (k == '.' && point) return count_of(text, '.') == 1 && std::strchr(text + 1, '-') == nullptr;
  return false;
}

int last_before(const char* text, int position, char c) {
  for (int i = position - 1; i >= 0; --i)
    if (text[i] == c) return i;
  return -1;
}

bool ticker_ok(const char* text, int position) {
  const char k = text[position];
  if (k == '#' || k == '$') {
    if (position != 0) return false;
  } else if (k == '-') {
    if (position == 0 || count_of(text, '-') > 2 || std::strstr(text, "--")) return false;
  } else if (k == '@') {
    if (position == 0 || count_of(text, '@') > 1) return false;
  } else if (k == '_') {
    if (count_of(text, '_') > 1) return false;
  } else if (!is_digit(k) && !is_letter(k)) {
    return false;
  }
  // A '#' or '$' pushed on by an insert leaves the first position.
  if (std::strpbrk(text + 1, "#$")) return false;
  // A suffix after '-' has at most two characters, after '@' exactly one.
  const int dash = last_before(text, position, '-');
  // In "ABC-DE" the E stands 2 past the dash and passes; one more letter would stand 3 past it and
  // is refused.
  if (dash >= 0 && position - dash > 2) return false;
  const int at = last_before(text, position, '@');
  if (at >= 0 && position - at > 1) return false;
  return true;
}

}  // namespace

char fld_stored_char(char type, char typed) {
  const bool upper = type == 'B' || type == 'C' || type == 'E' || type == 'T' || type == 'U';
  return upper && typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
}

int fld_check_char(char type, const EntryField& field, int position, char* candidate) {
  const char k = candidate[position];
  bool ok = false;
  switch (type) {
    case 'A':
    case 'E':
    case 'U':
      ok = k >= 32 && k < 127;
      break;
    case 'B':
      ok = is_digit(k) || is_letter(k);
      break;
    case 'C':
      // strchr also finds the terminator, so '\0' is ruled out first. The editor has upper-cased
      // the character by now, so letters match as capitals.
      ok = field.allowed && k != '\0' && std::strchr(field.allowed, k);
      break;
    case 'D':
      // Returned as it is, because a date check can also answer 2 after changing other digits of
      // the candidate.
      return fld_check_date_digit(k, position, candidate);
    case 'I':
    case 'R':
      ok = is_digit(k);
      break;
    case 'M':
      ok = number_ok(candidate, position, true);
      break;
    case 'N':
      ok = number_ok(candidate, position, false);
      break;
    case 'T':
      ok = ticker_ok(candidate, position);
      break;
    default:
      ok = false;
  }
  return ok ? 0 : 1;
}
