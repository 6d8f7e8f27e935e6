// Date fields: the mask in the user's date order and the digit rules that
// keep a typed date a real calendar date.
#include <cstring>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "forms/entry_field.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The eight characters of a date text, blanks past its end.
struct DateParts {
  char c[8];
  int month_at = 0, day_at = 3, year_at = 6;  // first position of each part

  int value(int at) const {
    if (!is_digit(c[at]) || !is_digit(c[at + 1])) return -1;
    return (c[at] - '0') * 10 + (c[at + 1] - '0');
  }
  int month() const {
    int m = value(month_at);
    return m >= 1 && m <= 12 ? m : -1;
  }
  // A year not yet typed counts as a leap year.
  bool leap() const {
    int y = value(year_at);
    return y < 0 || dt_is_leap_year(dt_full_year(y));
  }
  int month_days() const {
    int m = month();
    if (m < 0) return 31;
    if (m == 2) return leap() ? 29 : 28;
    return dt_month_length(2001, m);
  }
  void set_day(int d) {
    c[day_at] = static_cast<char>('0' + d / 10);
    c[day_at + 1] = static_cast<char>('0' + d % 10);
  }
};

bool thirty_day_month(int m) { return m == 4 || m == 6 || m == 9 || m == 11; }

// A day the month (or a non-leap February) cannot have is brought into it.
void clamp_day(DateParts& p) {
  const int m = p.month();
  const int d = p.value(p.day_at);
  if (m < 0 || d < 0) return;
  const int days = p.month_days();
  if (d <= days) return;
  if (m == 2 && p.c[p.day_at] > '2') p.c[p.day_at] = '2';
  if (p.value(p.day_at) > days) p.set_day(days);
}

}  // namespace

void fld_date_mask(char* out) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const char f = dt_date_order.fields[i];
    out[n++] = f;
    out[n++] = f;
    if (i < 2) out[n++] = dt_date_order.separator;
  }
  out[n] = '\0';
}

int fld_check_date_digit(int key, int position, char* text) {
  if (key < '0' || key > '9') return 1;
  if (position < 0 || position > 7 || position % 3 == 2) return 1;
  const char k = static_cast<char>(key);

  DateParts p;
  const int length = static_cast<int>(strnlen(text, 8));
  for (int i = 0; i < 8; ++i) p.c[i] = i < length ? text[i] : ' ';
  for (int i = 0; i < 3; ++i) {
    const char f = dt_date_order.fields[i];
    if (f == 'M') p.month_at = 3 * i;
    if (f == 'D') p.day_at = 3 * i;
    if (f == 'Y') p.year_at = 3 * i;
  }
  const int part = position - position % 3;
  const bool first = position % 3 == 0;
  const char before = p.c[part];     // first digit of the part
  const char after = p.c[part + 1];  // second digit of the part
  p.c[position] = k;

  if (part == p.day_at) {
    const int m = p.month();
    if (first) {
      if (k > (m == 2 ? '2' : '3')) return 1;
      if (k == '3' && is_digit(after) && after != '0') p.c[part + 1] = thirty_day_month(m) ? '0' : '1';
      if (k == '0' && after == '0') p.c[part + 1] = '1';
    } else {
      if (before == '0' && k == '0') return 1;
      if (before == '3' && (k > '1' || (thirty_day_month(m) && k != '0'))) return 1;
      if (m == 2 && !p.leap() && before == '2' && k > '8') return 1;
    }
  } else if (part == p.month_at) {
    if (first) {
      if (k > '1') return 1;
      if (k == '0' && after == '0') p.c[part + 1] = '1';
      if (k == '1' && is_digit(after) && after > '2') p.c[part + 1] = '0';
    } else {
      if (before == '0' && k == '0') return 1;
      if (before == '1' && k > '2') return 1;
    }
  }
  clamp_day(p);

  int result = 0;
  for (int i = 0; i < length; ++i)
    if (i != position && i % 3 != 2 && text[i] != p.c[i]) {
      text[i] = p.c[i];
      result = 2;
    }
  return result;
}
