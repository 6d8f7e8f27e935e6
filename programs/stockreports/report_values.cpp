// Field and criterion numbers of the stock report modules.
#include "programs/stockreports/report_values.h"

#include <cmath>

#include "analysis/report_criteria.h"
#include "platform/tables/numeric_text.h"
#include "programs/stockreports/report_screens.h"

int16_t rpt_whole16(double value) {
  if (std::isnan(value)) return 0;
  // The limits are applied before the cast, since converting a double outside the 16-bit range is
  // undefined. Inside it the fraction is dropped: -3.9 gives -3.
  if (value >= 32767) return 32767;
  if (value <= -32768) return -32768;
  return static_cast<int16_t>(std::trunc(value));
}

std::string rpt_rating_text(std::string_view field_text) {
  return rpt_scaled_percent(num_val(field_text), 0);
}

int16_t rpt_rating_value(std::string_view field_text) {
  // Reading the number back from the shown text keeps tests on a rating in step with what the user
  // sees.
  return rpt_number_text(rpt_rating_text(field_text));
}

std::string rpt_trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  // One non-blank is known to exist here, so the second search succeeds: "  ab " has first 2 and
  // last 3, length 2.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}
