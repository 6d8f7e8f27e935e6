// Price text parsing.
#include "common/price_text.h"

#include <string>

#include "common/screen.h"
#include "common/screen_colors.h"

namespace {

// Turns a typed price into a double in a single left-to-right pass. parse reads the whole part,
// then either decimals or a blank and a fraction, and returns a code that doubles as the index
// into kMessages. txt_parse_price hands that code on and, when it is not 0, clears the value and
// shows the message on row 24.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`; false when there are none. Stops counting above 99999.
bool read_number(std::string_view t, size_t& at, long& n) {
  size_t from = at;
  n = 0;
  // Digits past the cap are still passed over, so at ends behind the whole run and n stays below
  // 1000000.
  for (; at < t.size() && is_digit(t[at]); ++at)
    if (n <= 99999) n = n * 10 + (t[at] - '0');
  return at > from;
}

bool rest_is_blank(std::string_view t, size_t at) {
  for (; at < t.size(); ++at)
    if (t[at] != ' ') return false;
  return true;
}

int parse(std::string_view t, double& value) {
  size_t at = 0;
  while (at < t.size() && t[at] == ' ') ++at;
  long whole = 0;
  // The result is ignored, so a missing whole part counts as 0: ".5" gives 0.5 and blank text
  // gives 0 without an error.
  read_number(t, at, whole);
  if (whole > 9999) return 2;
  value = static_cast<double>(whole);
  if (at == t.size()) return 0;
  if (t[at] == '.') {
    double scale = 0.1;
    for (++at; at < t.size() && is_digit(t[at]); ++at, scale *= 0.1) value += (t[at] - '0') * scale;
    return rest_is_blank(t, at) ? 0 : 1;
  }
  if (t[at] != ' ') return 1;
  while (at < t.size() && t[at] == ' ') ++at;
  if (at == t.size()) return 0;
  long numerator = 0, denominator = 0;
  if (!read_number(t, at, numerator)) return 1;
  // A numerator and then only blanks is as incomplete as one at the end.
  if (rest_is_blank(t, at)) return 3;
  if (t[at] != '/') return 1;
  ++at;
  if (!read_number(t, at, denominator)) return at == t.size() || t[at] == ' ' ? 3 : 1;
  if (!rest_is_blank(t, at)) return 1;
  bool known = denominator == 2 || denominator == 4 || denominator == 8 || denominator == 16 ||
               denominator == 32;
  // "12 1/2" gives 12.5, while "12 2/2" and "12 1/3" give error 4.
  if (!known || numerator >= denominator) return 4;
  value += static_cast<double>(numerator) / static_cast<double>(denominator);
  return 0;
}

const char* const kMessages[] = {"", "Invalid character present.",
                                 "Integer portion of transaction too large.",
                                 "Fraction portion of transaction incomplete.",
                                 "Fraction portion of transaction is an invalid entry."};

}  // namespace

void txt_parse_price(double& value, std::string_view text, int& error) {
  value = 0.0;
  error = parse(text, value);
  if (!error) return;
  // parse may already have stored the whole part: "12x" leaves 12 here.
  value = 0.0;
  scr_write_at(24, 0, prompt_fg(), prompt_bg(), std::string(80, ' '));
  scr_set_cursor(24, 0);
  scr_center_text(kMessages[error], prompt_fg(), prompt_bg());
}
