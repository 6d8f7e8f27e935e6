// Date texts in the user's order and the fixed layouts, and their check.
#include "common/date_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

// Turns day numbers into date texts and back, in the user's order or in a fixed layout, and
// rewrites typed dates as layout 0. The readers take digits by position and do not judge them;
// dt_normalize_text checks a reading by writing the day out again and comparing it with the input.
// Serials stay long until the range test, since narrowing could wrap a bad one into a valid day.
// dt_date_order is shared by the user-order functions and must be set before they are used.
// Returned texts live in a buffer per function and thread, which the next call overwrites.
DateOrder dt_date_order;

namespace {

constexpr long kDigitCap = 1000000;  // long digit runs saturate here

// Decimal value of the leading digits of a field; saturates.
long read_digits(std::string_view field) {
  long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    // The test comes before the multiplication, so the value can pass the cap once but stays below
    // ten times the cap, well inside a long.
    if (value < kDigitCap) value = value * 10 + (c - '0');
  }
  return value;
}

// Brings the values that passed the cap back to it before they become int.
int clamp_int(long v) { return static_cast<int>(v > kDigitCap ? kDigitCap : v); }

long wide_of_fields(long day, long month, long year) {
  return dt_serial_wide(clamp_int(day), clamp_int(month), dt_full_year(clamp_int(year)));
}

// Keeps the low 16 bits, so a serial outside the range wraps; callers that care test in_range()
// first.
DayNumber narrow(long serial) {
  return static_cast<DayNumber>(static_cast<uint16_t>(serial & 0xFFFF));
}

bool in_range(long serial) { return serial >= kDayNumberMin && serial <= kDayNumberMax; }

// User-order reading without the 16-bit wrap.
long user_order_wide(std::string_view text) {
  long values[3] = {0, 0, 0};
  size_t pos = 0;
  // Each field is a run of digits and the one character after it, whatever that is. An empty run
  // counts as 0, so "1//2" reads as 1, 0, 2.
  for (int f = 0; f < 3 && pos < text.size(); ++f) {
    long v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (v < kDigitCap) v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    values[f] = v;
    ++pos;  // the character that ended the run
  }
  long day = 0, month = 0, year = 0;
  for (int f = 0; f < 3; ++f) {
    switch (dt_date_order.fields[f]) {
      case 'D': day = values[f]; break;
      case 'M': month = values[f]; break;
      case 'Y': year = values[f]; break;
      default: break;
    }
  }
  return wide_of_fields(day, month, year);
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view field_at(std::string_view text, size_t start, size_t length) {
  // substr throws for a start past the end; short text gives an empty field instead, which reads
  // as 0.
  if (start >= text.size()) return {};
  return text.substr(start, length);
}

// Layout reading without the 16-bit wrap; text already trimmed.
long layout_wide(int layout, std::string_view t) {
  struct Positions {
    int month, day, year, year_length;
  };
  // Start columns of month, day and year, then the year's length, indexed by layout. They must
  // match the formats in dt_serial_to_layout_text: layout 4 is YYYYMMDD, with the month at 4, the
  // day at 6 and the year at 0.
  static const Positions kPositions[7] = {
      {0, 3, 6, 2}, {2, 4, 0, 2}, {0, 2, 4, 2}, {0, 3, 6, 4},
      {4, 6, 0, 4}, {0, 2, 4, 4}, {2, 0, 4, 2},
  };
  const Positions& p = kPositions[layout];
  return wide_of_fields(read_digits(field_at(t, p.day, 2)), read_digits(field_at(t, p.month, 2)),
                        read_digits(field_at(t, p.year, p.year_length)));
}

// The input may be just the beginning of the written text, so "07/04" matches "07/04/99".
bool reproduces(std::string_view input, const char* written) {
  return std::strlen(written) >= input.size() &&
         std::memcmp(written, input.data(), input.size()) == 0;
}

// Step 4: one- or two-digit fields split by '/', '-' or '.'.
bool free_form_reading(std::string_view text, long& serial) {
  std::string fields[3];
  int count = 0;
  size_t pos = 0;
  while (count < 3) {
    size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    size_t length = pos - start;
    if (length < 1 || length > 2) return false;
    // Two digits: a single one gets its leading zero.
    fields[count].assign(2 - length, '0');
    fields[count] += text.substr(start, length);
    ++count;
    if (pos == text.size()) break;
    char c = text[pos];
    if (c != '/' && c != '-' && c != '.') return false;
    ++pos;
    // A separator must be followed by another field, so "7/4/" is refused.
    if (pos == text.size()) return false;
  }
  // Refuses a single number and anything left over after the third field.
  if (pos != text.size() || count < 2) return false;
  long numbers[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) numbers[i] = read_digits(fields[i]);
  if (numbers[0] == 0 && numbers[1] == 0 && numbers[2] == 0) return false;
  // A first number above 12 cannot be a month and is taken as the year: 99/07/04 is turned into
  // 07/04/99.
  if (numbers[0] > 12 && count == 3) {
    std::string first = fields[0];
    fields[0] = fields[1];
    fields[1] = fields[2];
    fields[2] = first;
  }
  std::string joined = fields[0];
  for (int i = 1; i < 3; ++i) {
    // With two fields the text ends after the day, and layout 0 then reads the year as 0.
    if (fields[i].empty()) break;
    joined += '/';
    joined += fields[i];
  }
  serial = layout_wide(0, joined);
  if (!in_range(serial) || serial < 0) return false;
  return reproduces(joined, dt_serial_to_layout_text(0, narrow(serial)));
}

}  // namespace

const char* dt_serial_to_text(DayNumber d) {
  thread_local char buffer[16];
  int day, month, year;
  dt_date_of_serial(d, day, month, year);
  char* out = buffer;
  for (int f = 0; f < 3; ++f) {
    int value = 0;
    switch (dt_date_order.fields[f]) {
      case 'D': value = day; break;
      case 'M': value = month; break;
      case 'Y': value = year % 100; break;
      default: break;
    }
    // The separator goes between fields, not before the first.
    if (f > 0) *out++ = dt_date_order.separator;
    *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
  }
  *out = '\0';
  return buffer;
}

// Does no checking: digits that form no date still give some number, wrapped to 16 bits.
DayNumber dt_text_to_serial(std::string_view text) { return narrow(user_order_wide(text)); }

const char* dt_serial_to_layout_text(int layout, DayNumber d) {
  thread_local char buffer[16];
  int day, month, year;
  dt_date_of_serial(d, day, month, year);
  const int yy = year % 100;
  // Two-digit years come from the remainder, and the four-digit layouts put 19 or 20 in front of
  // it.
  const int cc = year <= 1999 ? 19 : 20;
  switch (layout) {
    case 0: std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", month, day, yy); break;
    case 1: std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", yy, month, day); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", month, day, yy); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d%02d", month, day, cc, yy); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d", cc, yy, month, day); break;
    case 5: std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d", month, day, cc, yy); break;
    case 6: std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", day, month, yy); break;
    default: buffer[0] = '\0'; break;
  }
  return buffer;
}

DayNumber dt_layout_text_to_serial(int layout, std::string_view text) {
  // Layout -1 takes any form that dt_normalize_text accepts and returns 0 for the rest. The copy
  // is needed because that function rewrites its text in place.
  if (layout == -1) {
    char buffer[128];
    if (text.size() >= sizeof buffer) return 0;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    if (dt_normalize_text(buffer, sizeof buffer) != 0) return 0;
    // The buffer now holds the layout 0 form, whatever the input looked like.
    return narrow(layout_wide(0, buffer));
  }
  if (layout < 0 || layout > 6) return 0;
  return narrow(layout_wide(layout, trim_blanks(text)));
}

int dt_normalize_text(char* text, int capacity) {
  const std::string_view input(text, std::strlen(text));
  // The result is eight characters and a terminator, hence at least nine bytes.
  if (input.empty() || capacity < 9) return 1;
  long serial = 0;
  bool ok = false;
  serial = user_order_wide(input);
  // The user's order is tried first, so it settles a text such as 03/04/99 that could be read in
  // two ways.
  ok = in_range(serial) && reproduces(input, dt_serial_to_text(narrow(serial)));
  // Stops at the first layout that gives the input back. Layout 6, day first without separators,
  // is not tried.
  for (int layout = 0; !ok && layout <= 5; ++layout) {
    serial = layout_wide(layout, trim_blanks(input));
    ok = in_range(serial) && reproduces(input, dt_serial_to_layout_text(layout, narrow(serial)));
  }
  if (!ok) ok = free_form_reading(input, serial);
  if (!ok) return 1;
  // The two-digit form must name the same day (a four-digit 1969 would not).
  const char* normal = dt_serial_to_layout_text(0, narrow(serial));
  if (layout_wide(0, normal) != serial) return 1;
  // Reached on success alone, so a refused text stays as it was typed.
  std::strcpy(text, normal);
  return 0;
}
