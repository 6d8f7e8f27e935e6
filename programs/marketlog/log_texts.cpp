// Value texts and code marks of the Market Log's pages and forms.
#include "programs/marketlog/log_texts.h"

#include "common/date_texts.h"
#include "common/market_calendar.h"
#include "common/text_format.h"

// Turns header values and stored codes into the strings, marks and column numbers that the log's
// pages and forms place. A percentage or code outside its range becomes a placeholder, a null mark
// or column -1, so raw values from the file can be passed in unchecked. Marks and columns sit in
// separate tables indexed by the same code, so a code's entries must be changed together. Nothing
// is kept between calls.
const char* const kMarketLabels[kMarketLogCodes] = {
    "Macdi  ", "MD Osc ", "DirMov ", "VApct  ", "OBVpct ", "P-Vol  ", "N-Vol  ", "MF Rsi ",
    "SVMA   ", "AD Line", "AD Ind ", "AD Osc ", "SK-SD  ", "SumInd ", "HI/LO  ", "RS S&P "};
const char* const kAccessLabels[kMarketLogCodes] = {
    "Macdi  ", "MD Osc ", "DirMov ", "VApct  ", "OBVpct ", "P-Vol  ", "N-Vol  ", "MF Rsi ",
    "MnyFlw ", "OBV    ", "MA 21  ", "MA 100 ", "MA 200 ", "Index  ", "Raw Scr", "HILO21 "};

namespace {

const char* const kWeekdays[5] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"};
// Codes 1 and 2 share column 19 and codes 3 and 4 share column 29, so within a column only the
// mark tells them apart: '-' for 2 and '+' for 3, against 'X'.
const char* const kIndicatorMarks[6] = {"X", "X", "-", "+", "X", "X"};
const int kIndicatorColumns[6] = {14, 19, 19, 29, 29, 34};
constexpr int kAccessGridOffset = 40;
const char* const kSectorMarks[6] = {"+", "X", "-", "+", "X", "-"};
// Codes 0-2 mark the left half of the sector heading, 3-5 the right half.
const int kSectorColumns[kSectorCodes][2] = {{12, 36}, {15, 33}, {18, 30}, {21, 27}};

bool percentage(int16_t v) { return v >= 0 && v <= 100; }
bool code_shown(int code) { return code >= 0 && code <= 5; }

// Text longer than the width comes back whole, so an oversized value runs past its column.
std::string padded_left(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

std::string mlog_pair_text(int16_t up, int16_t down) {
  if (!percentage(up) || !percentage(down)) return kNotAvailable;
  return std::to_string(up) + "-" + std::to_string(down);
}

std::string mlog_plus_minus_text(int16_t up, int16_t down) {
  if (!percentage(up) || !percentage(down)) return kNotAvailable;
  return std::to_string(up) + "+ " + std::to_string(down) + "-";
}

std::string mlog_count_text(int16_t count) {
  return count < 1 ? kNotAvailable : std::to_string(count);
}

std::string mlog_date_text(DayNumber day) { return day == -1 ? "" : dt_serial_to_text(day); }

std::string mlog_weekday_name(DayNumber day) {
  if (day == -1) return "";
  const int weekday = dt_market_weekday(day);
  return weekday >= 0 && weekday <= 4 ? kWeekdays[weekday] : "";
}

std::string mlog_price_text(double value, int width) {
  char text[kPriceTextBytes];
  return padded_left(txt_format_price(value, "D", text), width);
}

std::string mlog_change_text(double value, int width) {
  char text[kPriceTextBytes];
  std::string s = txt_format_price(value, "D", text);
  // The sign goes in before the padding, so it stands right against the digits. A text that
  // already fills the width goes without it, which keeps the column edge.
  if (value > 0 && static_cast<int>(s.size()) < width) s.insert(0, 1, '+');
  return padded_left(s, width);
}

std::string mlog_number_text(long value, int width) { return padded_left(std::to_string(value), width); }

const char* mlog_indicator_mark(int code) { return code_shown(code) ? kIndicatorMarks[code] : nullptr; }

int mlog_indicator_column(int code, bool access) {
  if (!code_shown(code)) return -1;
  return kIndicatorColumns[code] + (access ? kAccessGridOffset : 0);
}

const char* mlog_sector_mark(int code) { return code_shown(code) ? kSectorMarks[code] : nullptr; }

int mlog_sector_column(int word, int code) {
  if (!code_shown(code) || word < 0 || word >= kSectorCodes) return -1;
  // Word 1 with code 4 takes the right half and gives column 33; with code 2 it gives 15.
  return kSectorColumns[word][code <= 2 ? 0 : 1];
}

std::string mlog_joined_texts(const MarketLogSectorLine& line, const char* separator) {
  std::string s = line.texts[0];
  // Empty texts still get their separator, so there are four separators in each result.
  for (int i = 1; i < kSectorTexts; ++i) s += separator + line.texts[i];
  return s;
}
