// The report-code record filter.
#include "programs/reindex/code_filter.h"

#include <string>

namespace {

// Decides which report records enter a filtered index. The setters and rpt_set_code_filter leave
// the code, its kind, the pass flag and the field in one process-wide state, and rpt_code_filter,
// which takes no arguments, reads them for the current record. Set the pass flag and the code
// before deriving the kind, since both steer it.
constexpr size_t kStockCodeWidth = 6;
constexpr size_t kFundDigits = 3;

struct FilterState {
  std::string code;
  int kind = FILTER_NONE;
  bool fundamental = false;
  TableFieldRef urc;
};

FilterState& state() {
  static FilterState s;
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

void rpt_set_filter_code(std::string_view code) { state().code.assign(code); }
void rpt_set_fundamental_pass(bool fundamental) { state().fundamental = fundamental; }
void rpt_set_filter_field(const TableFieldRef& urc) { state().urc = urc; }

int16_t rpt_set_code_filter() {
  FilterState& s = state();
  if (s.code.empty()) {
    s.kind = s.fundamental ? FILTER_ALL : FILTER_NONE;
  } else if (const size_t star = s.code.find('*'); star != std::string::npos) {
    // The cut changes the stored code itself: a second call without a new code would find "SP"
    // instead of "SP*" and derive an exact match.
    s.code.resize(star);
    s.kind = star == 0 ? FILTER_ALL : FILTER_PREFIX;
  } else {
    s.kind = FILTER_EXACT;
    if (!s.fundamental && s.code.size() < kStockCodeWidth) s.code.resize(kStockCodeWidth, ' ');
  }
  return static_cast<int16_t>(s.kind);
}

int rpt_code_filter_text(std::string_view urc) {
  const FilterState& s = state();
  if (urc.empty() || all_blank(urc)) return 1;
  std::string text;
  if (s.fundamental) {
    for (char c : urc)
      if (c != ' ') text += c;
    if (text.size() < kFundDigits) return 1;
    for (size_t i = text.size() - kFundDigits; i < text.size(); ++i)
      if (!is_digit(text[i])) return 1;
    // What remains is compared without its digits: "AB123 " is tested as "AB", "SP1234" as "SP1".
    text.resize(text.size() - kFundDigits);
  } else {
    text.assign(urc);
  }
  switch (s.kind) {
    case FILTER_ALL:
      return 0;
    case FILTER_PREFIX:
      return text.starts_with(s.code) ? 0 : 1;
    case FILTER_EXACT:
      return text == s.code ? 0 : 1;
    default:
      return 1;
  }
}

int rpt_code_filter() { return rpt_code_filter_text(tbl_text(state().urc)); }
