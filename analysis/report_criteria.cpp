// Report criteria: defaults, the criteria file and the comparisons.
#include "analysis/report_criteria.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/dos_text.h"
#include "common/memory.h"
#include "market/report_paths.h"
#include "platform/files.h"

namespace {

// Keeps the report criteria as short texts in numbered slots and turns them into numbers only when
// asked. Slots are allocated first, then loaded with these defaults and overwritten by the lines
// of a criteria file, then read through the accessors and finally freed. The position in this
// table is the slot number used throughout, so reordering it would shift file lines and lookups
// alike. A bad position or an unallocated slot reads as empty text or 0.
const char* const kDefaults[kCriteriaCount] = {
    "15", "GE", "0",  "GE", "0",  "15", "GE", "0",  "GE", "0",  "SP", "15", "GE", "0",
    "GE", "0",  "DJ", "15", "GE", "0",  "GE", "0",  "15", "GE", "0",  "21", "240", "15",
    "GE", "0",  "24", "15", "100", "200", "GE", "0", "0", "10", "GE", "90", "3",  "10",
    "GE", "98", "10", "10", "GE", "90", "10", "",   "50", "200", "12", "5.00", "1"};

}  // namespace

// Overwrites the slot pointers without freeing them, so the set must not hold allocated slots.
void rpt_alloc_criteria(ReportCriteria& criteria) {
  for (char*& s : criteria.slot) s = static_cast<char*>(mem_alloc_zeroed(1, kCriterionSlotBytes));
}

void rpt_free_criteria(ReportCriteria& criteria) {
  for (char*& s : criteria.slot) {
    mem_free(s);
    // Cleared pointers make later reads return the empty result instead of touching freed memory.
    s = nullptr;
  }
}

const char* rpt_criterion_default(int position) {
  return position >= 0 && position < kCriteriaCount ? kDefaults[position] : "";
}

const char* rpt_criterion_text(const ReportCriteria& criteria, int position) {
  if (position < 0 || position >= kCriteriaCount || !criteria.slot[position]) return "";
  return criteria.slot[position];
}

void rpt_set_criterion(ReportCriteria& criteria, int position, std::string_view text) {
  if (position < 0 || position >= kCriteriaCount || !criteria.slot[position]) return;
  // A longer line is cut to the slot.
  size_t n = text.size() < kCriterionSlotBytes - 1 ? text.size() : kCriterionSlotBytes - 1;
  // The text must not be a view into the same slot, since memcpy does not allow overlap.
  std::memcpy(criteria.slot[position], text.data(), n);
  criteria.slot[position][n] = '\0';
}

int16_t rpt_load_criteria_file(std::string_view path, int weekly, ReportCriteria& criteria) {
  // Defaults go in before the file is opened, so they stand when it is missing, and a short file
  // replaces only the slots it has lines for.
  for (int i = 0; i < kCriteriaCount; ++i) rpt_set_criterion(criteria, i, kDefaults[i]);
  std::FILE* f = plat_fopen(path, "rb");
  if (!f) return 1;
  const char* tag = weekly ? "WRC" : "DRC";
  bool old_layout = true;
  std::string line;
  for (int i = 0; i < kCriteriaCount; ++i) {
    if (!dos_read_line(f, line)) continue;
    // A matching tag takes up the first line, so slot 0 comes from the second and each later slot
    // follows one line further down.
    if (i == 0 && line == tag) {
      if (dos_read_line(f, line)) rpt_set_criterion(criteria, 0, line);
      old_layout = false;
    } else if (old_layout && i == 46) {
      // Without a tag the 47th line belongs to slot 51 and ends the file's data. Slots 46 to 50
      // and those from 52 on keep their defaults.
      rpt_set_criterion(criteria, 51, line);
      break;
    } else {
      rpt_set_criterion(criteria, i, line);
    }
  }
  std::fclose(f);
  return 0;
}

int16_t rpt_load_criteria(int weekly, ReportCriteria& criteria) {
  return rpt_load_criteria_file(rpt_stock_file_path(weekly, 19), weekly, criteria);
}

// The value stands on the left: GE with threshold 15 holds for 20. Only the first two characters
// count, so trailing blanks do no harm, and an unknown or lower-case operator does not hold.
int16_t rpt_criterion_holds(std::string_view op, int16_t threshold, int16_t value) {
  if (op.size() < 2) return 0;
  std::string_view two = op.substr(0, 2);
  if (two == "GT") return value > threshold;
  if (two == "GE") return value >= threshold;
  if (two == "LT") return value < threshold;
  if (two == "LE") return value <= threshold;
  if (two == "EQ") return value == threshold;
  return 0;
}

// Reads up to the first character that is no digit: "12.5" gives 12, and text without leading
// digits gives 0.
int16_t rpt_number_text(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    // Capping after each digit keeps long input from overflowing, yet leaves room for the negative
    // limit: "40000" ends as 32767 and "-40000" as -32768.
    if (value > 32768) value = 32768;
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  return static_cast<int16_t>(value);
}

int16_t rpt_criterion_number(const ReportCriteria& criteria, int position) {
  if (position < 0 || position >= kCriteriaCount || !criteria.slot[position]) return 0;
  int16_t v = rpt_number_text(criteria.slot[position]);
  // A high of -1 means no limits, so other positions may be negative; a breakout period of "400"
  // becomes 345.
  int high = position == CRIT_BREAKOUT_PERIOD ? 345 : position == CRIT_GROUP_LOOKBACK ? 162 : -1;
  if (high >= 0) {
    if (v < 0) v = 0;
    if (v > high) v = static_cast<int16_t>(high);
  }
  return v;
}

// Shows the slot's text as stored, while the choice between Day and Days uses the limited number.
std::string rpt_breakout_period_text(const ReportCriteria& criteria) {
  return std::string("Breakout Period ") + rpt_criterion_text(criteria, CRIT_BREAKOUT_PERIOD) +
         (rpt_criterion_number(criteria, CRIT_BREAKOUT_PERIOD) > 1 ? " Days" : " Day");
}

double rpt_criterion_real(const ReportCriteria& criteria, int position) {
  if (position < 0 || position >= kCriteriaCount || !criteria.slot[position]) return 0;
  // A plain decimal only: "nan", "inf", hex and exponents are no rate a user
  // typed, and would pass unchecked into the fund computations.
  std::string_view text = criteria.slot[position];
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a plus. A second sign then
  // fails the character check.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.' && points++ == 0)
      continue;
    else
      return 0;
  }
  // Catches empty text and a lone point, which the character check lets through.
  if (digits == 0) return 0;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v,
                                            std::chars_format::fixed);
  // A number too large for a double is reported as an error and becomes 0, not infinity.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return negative ? -v : v;
}
