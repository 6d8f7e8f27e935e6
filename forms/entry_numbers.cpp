// Number fields: the decimal value of a text, the range clamp and the
// display with thousands commas.
#include <cstring>

#include "common/memory.h"
#include "forms/entry_field.h"
#include "forms/text_edit.h"

double fld_text_value(const char* text) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Digits summed whole, then scaled once, so short texts convert exactly.
  double digits = 0;
  double scale = 1;
  bool point = false;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') {
      digits = digits * 10 + (*text - '0');
      if (point) scale *= 10;
    } else if (*text == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  const double v = digits / scale;
  return negative ? -v : v;
}

double fld_clamp_number(const char* maximum, const char* minimum, char* text, int size) {
  if (size <= 0) return 0;
  if (maximum && *maximum && fld_text_value(text) > fld_text_value(maximum))
    txt_copy_prefix(maximum, text, size - 1, size);
  if (minimum && *minimum && fld_text_value(text) < fld_text_value(minimum))
    txt_copy_prefix(minimum, text, size - 1, size);
  return fld_text_value(text);
}

void fld_format_thousands(char* text, int width) {
  if (width < 1) return;
  const int cells = width - 1;
  // The buffer holds at most the cells' characters.
  if (static_cast<int>(std::strlen(text)) > cells) text[cells] = '\0';
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (std::strcmp(p, "0") != 0 && std::strcmp(p, "0.00") != 0) {
    const char* start = p;
    while (*p == '0') ++p;
    // A text of zeros alone keeps one.
    if (p != start && (*p == '\0')) --p;
  }
  const char* point = std::strchr(p, '.');
  const int whole = point ? static_cast<int>(point - p) : static_cast<int>(std::strlen(p));
  const int fraction = static_cast<int>(std::strlen(p)) - whole;
  const int sign = negative ? 1 : 0;
  int commas = whole > 0 ? (whole - 1) / 3 : 0;
  // Too wide with commas: the plain value, which always fits, rather than
  // a cut number or a lost sign.
  if (sign + whole + commas + fraction > cells) commas = 0;

  const int full = sign + whole + commas + fraction;
  char* out = static_cast<char*>(mem_alloc(static_cast<size_t>(full) + 1));
  int at = full;
  out[at] = '\0';
  for (int i = fraction - 1; i >= 0; --i) out[--at] = p[whole + i];
  for (int i = whole - 1, n = 0; i >= 0; --i, ++n) {
    if (commas > 0 && n > 0 && n % 3 == 0) out[--at] = ',';
    out[--at] = p[i];
  }
  if (negative) out[--at] = '-';

  std::memset(text, ' ', static_cast<size_t>(cells - full));
  std::memcpy(text + (cells - full), out, static_cast<size_t>(full));
  text[cells] = '\0';
  mem_free(out);
}
