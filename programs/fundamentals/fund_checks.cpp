// Master sector and group date checks.
#include "programs/fundamentals/fund_checks.h"

#include <algorithm>
#include <cstring>

#include "common/date_texts.h"
#include "common/message_pager.h"
#include "common/months_before.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/fund_log.h"

namespace {

// Decides whether a group symbol or a first date may be used, answering 1 for yes and 0 for no and
// showing the messages itself. The symbol check reads two bytes of the group file's header and
// closes the file before judging them, type before status, so only the first failure is reported.
// The date check measures against the data date in the shared parameters.
constexpr int kTypeOffset = 40;
constexpr int kStatusOffset = 41;

// Shows the message and, when there is one, writes the log line; 0.
int refuse(int message, const char* log_line) {
  msg_show(message);
  if (log_line) fund_log(log_line);
  return 0;
}

}  // namespace

int fund_check_master_sector(std::string_view symbol, char wanted_type, int interactive) {
  const bool sector = wanted_type == 'S';
  PriceFile file;
  bool opened = false;
  // The length test keeps the copy inside file.ticker with at least one byte to spare.
  if (px_ticker_is_valid(symbol) && symbol.size() < sizeof file.ticker) {
    std::memcpy(file.ticker, symbol.data(), symbol.size());
    opened = px_open_group_header(file, 1) == 0;
  }
  if (!opened) {
    if (sector && !interactive)
      return refuse(102, "The Master Sector in Fundamental Parameters does not exist.");
    return 0;
  }
  const char type = static_cast<char>(file.header[kTypeOffset]);
  const char status = static_cast<char>(file.header[kStatusOffset]);
  px_close(file, 0, 0);
  if (type != wanted_type) {
    // For types other than sector the interactive flag plays no part: messages 29 and 30 appear
    // either way.
    if (!sector) return refuse(29, nullptr);
    return interactive ? refuse(27, nullptr)
                       : refuse(100, "The Master Sector in Fundamental Parameters is not a sector,");
  }
  if (status != 'A') {
    if (!sector) return refuse(30, nullptr);
    return interactive ? refuse(28, nullptr)
                       : refuse(101, "The Master Sector in Fundamental Parameters is not active.");
  }
  return 1;
}

int fund_check_group_date(std::string_view date_text) {
  // An untouched date mask, only blanks and separators, counts as empty, as does a text of no
  // characters.
  const bool blank = std::all_of(date_text.begin(), date_text.end(),
                                 [](char c) { return c == ' ' || c == dt_date_order.separator; });
  if (blank) return 0;
  const DayNumber day = dt_text_to_serial(date_text);
  const DayNumber data_date = prm_params.data_date;
  if (day <= 0 || day > data_date) return 0;
  // Message 12 does not refuse the date. A date exactly ten months back passes without it.
  if (day > dt_months_before(data_date, 10)) msg_show(12);
  return 1;
}
