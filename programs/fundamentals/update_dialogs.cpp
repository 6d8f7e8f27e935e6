// Add New Tickers and No Fields: the Process Scan File request's dialogs.
#include "programs/fundamentals/update_dialogs.h"

#include <cstring>

#include "common/date_texts.h"
#include "common/date_time_text.h"
#include "common/message_pager.h"
#include "common/months_before.h"
#include "common/screen.h"
#include "forms/entry_field.h"
#include "market/comm_settings.h"
#include "market/params.h"
#include "programs/fundamentals/fund_checks.h"
#include "programs/fundamentals/fund_screen.h"

namespace {

constexpr int16_t kEsc = 27;
constexpr int kSecondsPerDay = 86400;

// Needs the field's buffer to be allocated. At most width - 1 characters are copied, so the last
// byte stays zero: the date field of width 9 holds 8 characters.
void set(EntryField& f, const std::string& text) {
  std::memset(f.value, 0, f.width);
  std::memcpy(f.value, text.data(), std::min<size_t>(text.size(), f.width - 1u));
}

enum Move { ENTER, UP };

}  // namespace

int32_t fund_update_seconds(int32_t tickers, DayNumber start_date, DayNumber data_date, int baud, int service) {
  const int32_t days = dt_weekday_index(data_date) - dt_weekday_index(start_date);
  // The product is formed in 64 bits so that it cannot overflow before the division, which drops
  // the remainder. With 100 tickers and 522 days, n is 52200 / 261 = 200; service 5 at 2400 baud
  // then gives 200 * 120 = 24000 seconds.
  const int32_t n = static_cast<int32_t>(static_cast<int64_t>(days) * tickers / 261);
  // Only exactly 9600 counts as fast, and services 1 and 3 ignore the rate.
  const bool fast = baud == 9600;
  switch (service) {
    case 1: return n * 180;
    case 3: return n * 130;
    case 5: return n * (fast ? 75 : 120);
    default: return n * (fast ? 120 : 180);
  }
}

std::string fund_estimate_text(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  const int32_t days = seconds / kSecondsPerDay;
  const int32_t rest = seconds % kSecondsPerDay;
  std::string text;
  // 90061 seconds is 1 day with 3661 left over, which splits into 1 hour, 1 minute and 1 second.
  dt_format_time(text, rest / 3600, rest / 60 % 60, rest % 60, 0, 9);
  if (days == 1)
    text += " plus  1 day";
  else if (days > 1)
    text += " plus " + std::to_string(days) + " days";
  return text + ".";
}

int fund_add_tickers_dialog(int unknown, DayNumber& start_date, int& add) {
  add = 0;
  int digit5 = 0, service = 5, baud = 2400;
  // When the settings cannot be read, message 89 is shown and both values are set again, as the
  // call takes them by reference and may have changed them.
  if (cfg_fund_settings(0, digit5, service, baud) != 0) {
    msg_show(89);
    baud = 2400;
    service = 5;
  }
  FundWindow w;
  fund_window_open(w, 5, 2, 72, 20, " Add New Tickers ", 4);
  const std::string count = std::to_string(unknown);
  const std::string head = "There are ";
  const std::string tail = std::string(" ticker") + "s" + " in your Scan File";
  // Centres the three-part line on column 39. For a count of 12 the parts are 10, 2 and 26
  // characters, 38 in all, so the line starts at 39 - 19 = 20, the count at 30 and the tail at 32.
  const int from = 39 - static_cast<int>(head.size() + count.size() + tail.size()) / 2;
  fund_label(4, from, head);
  fund_highlight(4, from + static_cast<int>(head.size()), count);
  fund_label(4, from + static_cast<int>(head.size() + count.size()), tail);
  fund_label(5, 21, "which are not in your ORV data base.");
  fund_label(7, 23, "Would you like to add the");
  fund_label(8, 23, "ticker(s) to your data base?:");
  fund_label(18, 34, "Continue?:");

  EntryField f[3];
  fund_yes_no_field(f[0], 8, 53, 82, "Enter (Y)es to add Scan File tickers to your data base, (N)o, F1 for help., or Esc..");
  f[1].row = 11;
  f[1].column = 53;
  f[1].type = 'D';
  f[1].width = 9;
  f[1].required = 1;
  f[1].help = 83;
  f[1].prompt = "Enter ticker start data date or F1 for help.";
  fund_yes_no_field(f[2], 18, 45, 84, "Enter (Y)es to process Scan File fundamental data, (N)o, or F1 for help.");
  // The buffers must exist before set() writes the defaults through them.
  fld_alloc_buffers(f, 3);
  set(f[0], "N");
  set(f[1], dt_serial_to_text(dt_months_before(prm_params.data_date, 24)));
  set(f[2], "Y");
  // The start date is not painted yet: it appears only once the first answer is 'Y'.
  fund_value(8, 53, f[0].value);
  fund_value(18, 45, f[2].value);

  // Removes the date label, date and estimate left on screen when a 'Y' is changed back to 'N'.
  auto blank_estimate = [] {
    fund_blank(11, 29, 33);
    for (int row = 13; row <= 15; ++row) fund_blank(row, 19, 52);
  };
  // Takes the field just left and returns the index of the next one, or -1 when Continue is
  // answered. The date field is visited only while the first answer is 'Y'.
  auto rule = [&](int current, Move m) {
    const bool yes = f[0].value[0] == 'Y';
    switch (current) {
      case 0:
        if (!yes) {
          blank_estimate();
          return 2;
        }
        fund_label(11, 29, "Ticker start data date:");
        return 1;
      case 1: {
        // A refused date keeps the cursor on the field, even when the user was moving up.
        if (!fund_check_group_date(f[1].value)) return 1;
        // A date past the data date is pulled back to it, which keeps the estimate from covering a
        // negative span. The text is therefore converted again below.
        if (dt_text_to_serial(f[1].value) > prm_params.data_date) set(f[1], dt_serial_to_text(prm_params.data_date));
        fund_value(11, 53, f[1].value);
        fund_label(13, 19, "When you perform a telephone update to bring");
        fund_label(14, 19, "in the needed price data, the processing time");
        fund_label(15, 19, "could take at a minimum ");
        const DayNumber start = dt_text_to_serial(f[1].value);
        fund_value(15, 43, fund_estimate_text(fund_update_seconds(unknown, start, prm_params.data_date, baud, service)));
        return m == UP ? 0 : 2;
      }
      default:
        if (m == UP) return yes ? 1 : 0;
        return -1;
    }
  };

  int result = -1;
  for (int current = 0;;) {
    const FundEditEnd end = fund_edit_turn(f[current]);
    if (end == FUND_END_ESC) break;
    // PGUP skips the rule, but the date still gets checked: with a 'Y' in the first field,
    // Continue is reached only through the date field.
    if (end == FUND_END_PGUP) {
      current = 0;
      continue;
    }
    const int next = rule(current, end == FUND_END_UP ? UP : ENTER);
    if (next < 0) {
      // An 'N' at Continue leaves the result at -1 whatever the first answer was. start_date is
      // written only when the tickers are to be added, so otherwise the caller's value stands.
      if (f[2].value[0] == 'Y') {
        result = 1;
        if (f[0].value[0] == 'Y') {
          add = 1;
          start_date = dt_text_to_serial(f[1].value);
        }
      }
      break;
    }
    current = next;
  }
  fld_free_buffers(f, 3);
  fund_window_close(w);
  return result;
}

int fund_no_fields_dialog() {
  FundWindow w;
  fund_window_open(w, 5, 5, 72, 17, " No Fields in Fundamental Fields List ", 4);
  fund_label(7, 18, "There are no fields in your Scan File which");
  fund_label(8, 18, "match those in your Fundamental Fields List.");
  fund_label(9, 18, "As a result no fundamental information will");
  fund_label(10, 18, "be stored for the stocks in your Scan File.");
  fund_label(12, 16, "For more information press the F1 key for help.");
  fund_label(15, 29, "Continue Processing?:");
  EntryField f;
  fund_yes_no_field(f, 15, 51, 106, "Enter (N)o to quit processing Scan file, (Y)es to continue, F1 for help, or Esc.");
  fld_alloc_buffers(&f, 1);
  set(f, "N");
  // strcpy relies on the closing zero that set() leaves in the value.
  std::strcpy(f.initial, f.value);
  const int16_t code = fund_edit_answer(f);
  // ESC stops even if the field holds a 'Y'. The answer is taken before the buffers are freed.
  const int result = code != kEsc && f.value[0] == 'Y' ? 1 : -1;
  fld_free_buffers(&f, 1);
  fund_window_close(w);
  return result;
}
