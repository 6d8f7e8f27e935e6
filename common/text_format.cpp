// Text operations and number texts.
#include "common/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Edits zero-terminated texts in the caller's buffers and turns numbers into short report texts.
// Arguments are checked before anything is written, so a call refused with a negative code leaves
// the buffer as it was. The padding and inserting functions take no size and rely on the caller
// for room to grow; the copying ones that take a size keep the last byte for the terminator. The
// price and percent formatters clamp through saturate, print, and then reuse the padding functions
// for sign and alignment.
bool is_blank(char c) { return c == ' '; }
// Plain ASCII ranges, so the result depends neither on the locale nor on whether char is signed.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Float-to-integer steps saturate; NaN gives 0.
int64_t saturate(double v, int64_t low, int64_t high) {
  // NaN must go first: it fails both comparisons below and would reach the cast, which is
  // undefined for it. The comparisons likewise keep out-of-range values from being cast.
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(low)) return low;
  if (v >= static_cast<double>(high)) return high;
  return static_cast<int64_t>(v);
}

// Removes rejected characters in place. The write pointer never gets ahead of the read pointer, so
// no character is overwritten before it has been looked at.
template <typename Keep>
void compact(char* s, Keep keep) {
  char* out = s;
  for (char* p = s; *p; ++p)
    if (keep(*p)) *out++ = *p;
  *out = '\0';
}

// Writes `digits` digits of the fraction after the point, leading zeros kept.
void append_fraction(char* out, int64_t fraction, int digits) {
  size_t at = std::strlen(out);
  out[at++] = '.';
  // Digits are filled from the right, which yields the leading zeros: fraction 5 with 2 digits
  // becomes ".05". The fraction must be below 10 to the power of digits, or its top digits are
  // lost.
  for (int i = digits - 1; i >= 0; --i) {
    out[at + i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out[at + digits] = '\0';
}

}  // namespace

int txt_pad_left(int n, char ch, char* s) {
  if (n < 0) return -1;
  size_t len = std::strlen(s);
  // The ranges overlap, hence memmove; len + 1 takes the terminator along. The buffer needs len +
  // n + 1 bytes.
  std::memmove(s + n, s, len + 1);
  std::memset(s, ch, static_cast<size_t>(n));
  return n;
}

int txt_pad_right(int n, char ch, char* s) {
  if (n < 0) return -1;
  size_t len = std::strlen(s);
  std::memset(s + len, ch, static_cast<size_t>(n));
  // The fill has overwritten the old terminator when n is above 0, so a new one is needed.
  s[len + n] = '\0';
  return n;
}

char* txt_align_right(char* s, char fill, int width) {
  int len = static_cast<int>(std::strlen(s));
  if (len < width) txt_pad_left(width - len, fill, s);
  return s;
}

int txt_insert_chars(int position, int n, char ch, char* s) {
  if (position < 0) return -2;
  if (n < 0) return -1;
  size_t len = std::strlen(s);
  if (static_cast<size_t>(position) > len) return -3;
  // Moves the tail with its terminator. At position == len only the terminator moves, and the
  // insert becomes an append.
  std::memmove(s + position + n, s + position, len - position + 1);
  std::memset(s + position, ch, static_cast<size_t>(n));
  return n;
}

int txt_prepend(const char* source, char* destination) {
  int n = 0;
  // Inserting at n, not at 0, keeps the source in order: "ab" before "c" gives "ac", then "abc".
  // The source must not lie in the destination, which changes during the loop.
  for (; source[n]; ++n) txt_insert_chars(n, 1, source[n], destination);
  return n;
}

int txt_substring(const char* source, char* destination, int start, int count,
                  int destination_size) {
  if (start < 0) return -1;
  if (destination_size <= 0) return -2;
  size_t len = std::strlen(source);
  // A start at the terminator is allowed and yields an empty text; beyond it the loop would read
  // past the string.
  if (static_cast<size_t>(start) > len) return -3;
  if (count < 0) return -4;
  // A count too large for the destination is refused, not cut, even when the source would run out
  // sooner.
  if (count > destination_size - 1) return -5;
  int n = 0;
  for (; n < count && source[start + n]; ++n) destination[n] = source[start + n];
  destination[n] = '\0';
  return n;
}

int txt_overwrite(const char* source, char* destination, int position, int count,
                  int destination_size) {
  if (position < 0) return -1;
  if (destination_size <= 0) return -2;
  // The search for the end stays within the given size. Refusing positions past that end keeps
  // stray bytes from being left between old and new text.
  const size_t old_end = strnlen(destination, static_cast<size_t>(destination_size));
  if (static_cast<size_t>(position) > old_end) return -3;
  if (count < 0) return -4;
  const int last = destination_size - 1;
  int i = position, n = 0;
  for (; n < count && source[n] && i < last; ++n, ++i) destination[i] = source[n];
  // A terminator is written only if the copy reached the last byte or ran over the old one.
  // Otherwise the old tail must stay: "XY" at 1 over "abcdef" gives "aXYdef".
  if (i == last)
    destination[last] = '\0';
  else if (static_cast<size_t>(i) > old_end)
    destination[i] = '\0';
  return n;
}

char* txt_filter(char* destination, const char* source, int mask) {
  // Callers filter in place too.
  std::memmove(destination, source, std::strlen(source) + 1);
  char* s = destination;
  if (mask & TXT_DROP_BLANKS) compact(s, [](char c) { return !is_blank(c); });
  // Steps run one after another on the same text, so asking for letters and digits together leaves
  // only blanks.
  if (mask & TXT_KEEP_LETTERS) compact(s, [](char c) { return is_letter(c) || is_blank(c); });
  if (mask & TXT_KEEP_DIGITS) compact(s, [](char c) { return is_digit(c) || is_blank(c); });
  if (mask & TXT_TRIM_LEADING) {
    size_t lead = 0;
    while (is_blank(s[lead])) ++lead;
    std::memmove(s, s + lead, std::strlen(s + lead) + 1);
  }
  if (mask & TXT_TRIM_TRAILING) {
    size_t len = std::strlen(s);
    while (len > 0 && is_blank(s[len - 1])) --len;
    s[len] = '\0';
  }
  if (mask & TXT_SQUEEZE_BLANKS) {
    char* out = s;
    // The test looks at the last character written, so a run of blanks keeps its first one. The
    // check on out > s prevents a read before the buffer at the first character.
    for (char* p = s; *p; ++p)
      if (!(is_blank(*p) && out > s && is_blank(out[-1]))) *out++ = *p;
    *out = '\0';
  }
  // With both case bits set a letter is raised and then lowered again, so lower case wins.
  for (char* p = s; *p; ++p) {
    if ((mask & TXT_UPPER) && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    if ((mask & TXT_LOWER) && *p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  }
  return destination;
}

int txt_int_to_text(char* output, int16_t value, int width) {
  char text[kIntTextBytes];
  int len = std::snprintf(text, sizeof text, "%d", value);
  // The width counts characters without the terminator; the output needs one byte more.
  if (len > width) return 0;
  std::memcpy(output, text, static_cast<size_t>(len) + 1);
  return len;
}

const double* txt_power(float base, int exponent) {
  // The storage belongs to the thread and outlives the call, so callers on different threads do
  // not overwrite each other's result.
  thread_local double result;
  if (exponent < 0) {
    result = -1;
    return &result;
  }
  // The product is kept in float, so it is rounded to single precision before being widened to
  // double.
  float r = 1;
  for (int i = 0; i < exponent; ++i) r *= base;
  result = r;
  return &result;
}

char* txt_format_price(double value, const char* format, char* output) {
  output[0] = '\0';
  const char letter = format ? format[0] : '\0';
  if (letter != 'D' && letter != '4' && letter != '6' && letter != 'F' && letter != 'I')
    return output;
  // The sign is set aside so that rounding works on the magnitude. It comes back even when the
  // digits round to zero: -0.001 gives "-0.00".
  const bool negative = value < 0;
  if (negative) value = -value;
  if (std::isnan(value)) value = 0;
  // Whole numbers are cut, not rounded: 123456.7 gives 123456.
  if (letter == 'I') {
    std::snprintf(output, kPriceTextBytes, "%lld",
                  static_cast<long long>(saturate(value, 0, 4294967295LL)));
  } else {
    int whole = static_cast<int>(saturate(value, 0, 65535));
    // At 65536 and above the fraction would belong to another whole part.
    const double rest = value >= 65536 ? 0 : value - whole;
    if (letter == 'F') {
      // Rounds to the nearest 32nd. For 12.375 the rest gives 12.5, cut to 12, and the loop below
      // reduces 12/32 to 3/8. For 0.99 it gives 32, which carries into the whole part.
      int n = static_cast<int>(saturate(rest * 32 + 0.5, 0, 32));
      if (n == 32) {
        ++whole;
        n = 0;
      }
      int denominator = 32;
      // The test for zero is what ends the loop when there is no fraction, as 0 stays even for
      // ever.
      while (n != 0 && n % 2 == 0) {
        n /= 2;
        denominator /= 2;
      }
      // Zero parts are left out, so a value that rounds to nothing gives an empty text.
      if (whole != 0 && n != 0)
        std::snprintf(output, kPriceTextBytes, "%d %d/%d", whole, n, denominator);
      else if (whole != 0)
        std::snprintf(output, kPriceTextBytes, "%d", whole);
      else if (n != 0)
        std::snprintf(output, kPriceTextBytes, "%d/%d", n, denominator);
    } else {
      const int digits = letter == 'D' ? 2 : letter == '4' ? 4 : 6;
      const int scale = letter == 'D' ? 100 : letter == '4' ? 10000 : 1000000;
      const double half = 0.5 / scale;
      // For 12.997 with two places, (0.997 + 0.005) * 100 is about 100.2 and is clamped to 100;
      // the carry below turns it into 13.00.
      int fraction = static_cast<int>(saturate((rest + half) * scale, 0, scale));
      if (fraction >= scale) {
        ++whole;
        fraction = 0;
      }
      std::snprintf(output, kPriceTextBytes, "%d", whole);
      append_fraction(output, fraction, digits);
    }
  }
  // An empty text gets no sign, and nine characters is the longest that does.
  const size_t len = std::strlen(output);
  // Wide texts fill their report columns: no room for the sign.
  if (negative && len > 0 && len < 10) txt_pad_left(1, '-', output);
  return output;
}

char* txt_percent_text(int layout, float value, char* output) {
  const double v = value;
  // The bias is a shade over half a percent, away from zero, and saturate then cuts the decimals:
  // 0.5 becomes 50.50001 and prints as 50.
  const double scaled = 100.0 * (v >= 0 ? v + 0.0050001 : v - 0.0050001);
  const long long n = saturate(scaled, INT32_MIN, INT32_MAX);
  std::snprintf(output, kPercentTextBytes, "%lld", n);
  if (layout != 0) {
    // Negatives are padded to 5 and others to 4, so the last digits line up and the closing
    // parenthesis stands one column further right.
    if (output[0] == '-') {
      output[0] = '(';
      std::strcat(output, ")");
      return txt_align_right(output, ' ', 5);
    }
    return txt_align_right(output, ' ', 4);
  }
  return txt_align_right(output, ' ', 3);
}

int txt_copy_from_position(const char* source, char* destination, int start, int size) {
  if (start < 0) return -1;
  if (size <= 0) return -2;
  const int length = static_cast<int>(std::strlen(source));
  if (length < start) return -3;
  // Unlike txt_substring, this cuts a source that is too long instead of refusing it.
  const int count = std::min(length - start, size - 1);
  std::memcpy(destination, source + start, static_cast<size_t>(count));
  destination[count] = '\0';
  return count;
}

int txt_find_text(const char* needle, const char* haystack) {
  // An empty needle must be caught here, because strstr would report a match at position 0.
  if (!needle || !haystack || !*needle) return -1;
  const char* at = std::strstr(haystack, needle);
  return at ? static_cast<int>(at - haystack) : -1;
}
