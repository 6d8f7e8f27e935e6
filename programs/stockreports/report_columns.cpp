// Shared column texts of the report modules.
#include "programs/stockreports/report_columns.h"

#include "analysis/report_criteria.h"
#include "common/text_format.h"
#include "platform/tables/numeric_text.h"
#include "programs/stockreports/report_screens.h"

namespace {

// Text that is all blanks has no last non-blank, so it comes back as an empty view; rpt_join_texts
// relies on that to drop the two-blank gap.
std::string_view trim_trailing(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

std::string rpt_join_texts(std::string_view left, std::string_view right, int width) {
  if (width <= 0) return "";
  const auto cells = static_cast<size_t>(width);
  left = trim_trailing(left);
  right = trim_trailing(right);
  // With width 10 and no right text, a 12-character left text keeps 9 characters and one blank
  // pads it. With "ABC" on the right the tail takes 5 columns, so the left is cut again below, to
  // 5.
  if (left.size() > cells) left = left.substr(0, cells - 1);
  std::string tail;
  if (!right.empty()) tail = "  " + std::string(right.substr(0, cells > 2 ? cells - 2 : 0));
  tail = tail.substr(0, cells);
  const size_t room = cells - tail.size();
  if (left.size() > room) left = left.substr(0, room);
  std::string joined(left);
  joined.append(room - left.size(), ' ');
  return joined + tail;
}

std::string rpt_join_columns(const TableFieldRef& left, const TableFieldRef& right, int width) {
  return rpt_join_texts(tbl_text(left), tbl_text(right), width);
}

int rpt_field_blank(const TableFieldRef& field) {
  return tbl_text(field).find_first_not_of(' ') == std::string::npos ? 1 : 0;
}

std::string rpt_weight_text(std::string_view field_text) {
  const std::string text(field_text);
  // The view need not end in a zero byte, so the search runs on the copy made above.
  if (txt_find_text("**", text.c_str()) >= 0) return "**";
  return rpt_scaled_percent(num_val(text), 0);
}

std::string rpt_marked_rating(const TableFieldRef& field, int star_from) {
  const std::string text = tbl_text(field);
  // The mark is chosen from the number read out of the displayed text and brings its own leading
  // blank.
  return text + rpt_rating_marks(rpt_number_text(text), star_from);
}
