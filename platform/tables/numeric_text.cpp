// Number text conversions shared by the field access and the key expressions.
#include "platform/tables/numeric_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Converts between numbers and decimal text of a fixed width, without terminating zeros.
// num_format rounds to a scaled integer, sets point and sign by hand and pads on the left; a value
// that does not fit becomes a row of stars. num_val reads text back but gives 0 for stars, and
// num_is_overflow_mark tells that case from a real zero.
bool num_format(double value, int width, int decimals, char* out) {
  if (width <= 0) return false;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  double scaled = value * std::pow(10.0, decimals);
  // Decimal halves held a hair below in binary (2.675) still round up.
  scaled += std::copysign(std::fabs(scaled) * 1e-12, scaled);
  double rounded = std::round(scaled);
  // Below 1e18 the digits fit a long long; NaN and infinities end here as well.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e18) {
    std::memset(out, '*', width);
    return false;
  }
  long long digits = static_cast<long long>(std::fabs(rounded));
  // -0.001 at 2 decimals rounds to digits 0 and prints as 0.00, without a sign.
  bool negative = rounded < 0 && digits != 0;
  std::string body = std::to_string(digits);
  if (decimals > 0) {
    // 0.05 at 2 decimals has the digits 5, padded to 005 and then split into 0.05.
    if (static_cast<int>(body.size()) <= decimals)
      body.insert(0, decimals + 1 - body.size(), '0');
    body.insert(body.size() - decimals, 1, '.');
  }
  if (negative) body.insert(0, 1, '-');
  if (static_cast<int>(body.size()) > width) {
    std::memset(out, '*', width);
    return false;
  }
  int pad = width - static_cast<int>(body.size());
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, body.data(), body.size());
  return true;
}

// Stops at the first character that does not belong, so 12.5.3 gives 12.5.
double num_val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digit) return 0.0;
  return std::strtod(number.c_str(), nullptr);
}

bool num_is_overflow_mark(std::string_view text) {
  bool star = false;
  for (char c : text) {
    if (c == '*') star = true;
    else if (c != ' ') return false;
  }
  // Blank or empty text holds no star and so is not an overflow.
  return star;
}
