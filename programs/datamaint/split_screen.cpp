// Fix Data for Stock Split / Mutual Fund Distribution: the screen and its
// field rules; the adjustment is checked whole before it is offered.
#include "programs/datamaint/split_screen.h"

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/datamaint/adjustment.h"
#include "programs/datamaint/change_journal.h"
#include "programs/datamaint/screen_texts.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// The order is the order of entry: cycle goes back with field - 1 and indexes g_fields by these
// values, so a new field must be put in the same place in both.
enum Field { TICKER = 0, DATE, FACTOR, GO, FIELDS };

// The links stay empty because cycle moves by field number alone. The prompts left null here, and
// the help numbers, are filled by set_up for the kind of screen being opened.
EntryField g_fields[FIELDS] = {
    {3, 26, {}, 0, 9, 'T', 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {5, 26, {}, 0, 9, 'D', 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter effective date or ESC to exit."},
    {7, 26, {}, 0, 7, 'M', 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {9, 55, {}, 0, 2, 'C', 4, nullptr, nullptr, nullptr, nullptr, "YN", nullptr, nullptr,
     "Enter Y to continue or any other key to exit."},
};

const char* const kReminder[] = {
    "When a stock split occurs several areas of the program are affected.",
    "For the split to be reflected in your Group/Sector data files, you  ",
    "must reload data for the day of the split for each group that       ",
    "includes the ticker and each sector that includes the group. You may",
    "use the Compute Group/Sector Indices (File Maintenance) function for",
    "this purpose. If you are using the Access Plot, you must also reload",
    "data for the day of the split using the Compute Access Index func-  ",
    "tion. If you have a position in the Ledgerwise for this ticker, ",
    "you must revise the price and number of shares.                    ",
};

// The state one pass builds up: take_ticker opens the file, take_date sets the effective day, and
// take_factor sets factor and amount. Each step relies on the ones before it. The open flag tells
// close_file whether there is a file to close, and must follow each open and close.
struct Screen {
  bool distribution = false;
  PriceFile file;
  bool open = false;
  DayNumber effective = 0;
  double factor = 1.0, amount = 0;
  const char* question = "";
};

// The field table is shared by both kinds of screen, so each text and help number that differs is
// set for either kind. Otherwise a split screen opened after a distribution screen would keep the
// other's prompts.
void set_up(Screen& s) {
  const bool d = s.distribution;
  g_fields[TICKER].help = d ? 34 : 1;
  g_fields[DATE].help = d ? 35 : 2;
  g_fields[FACTOR].help = d ? 36 : 3;
  g_fields[GO].help = d ? 37 : 4;
  g_fields[TICKER].prompt = d ? "Enter the mutual fund ticker symbol to modify or ESC to exit."
                              : "Enter stock or index ticker symbol to modify or ESC to exit. ";
  g_fields[FACTOR].prompt = d ? "Enter the dollar per share distribution amount or ESC to exit."
                              : "   Enter number of new shares for each old or ESC to exit.    ";
  s.question = d ? "Do you want to continue the adjustment Y/N?"
                 : "Do you want to continue the stock split Y/N?";
}

void draw_screen(const Screen& s) {
  scr_cursor_shape(1, 0, 0);
  // The split frame reaches row 23 to hold the reminder, whose nine lines fill rows 14 to 22. The
  // distribution frame ends at row 13, which is why drawing stops early for it.
  gm_clear_and_frame(1, s.distribution ? 13 : 23, 5, 75,
                     s.distribution ? " Mutual Fund Distribution " : " Fix Data for Stock Split ");
  gm_label(3, 10, "ticker");
  gm_label(5, 10, "effective date");
  gm_label(7, 10, s.distribution ? "distr. $/share" : "split factor");
  if (s.distribution) return;
  scr_separator_line(13, 5, 70, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(13, 30, " IMPORTANT REMINDER ");
  for (int i = 0; i < 9; ++i) gm_label(14 + i, 7, kReminder[i]);
}

// May be called at any time and more than once, since the cleared flag makes a second call do
// nothing.
void close_file(Screen& s) {
  if (s.open) px_close(s.file, 0, 0);
  s.open = false;
}

// Both columns are included: 37 to 74 writes 38 blanks.
void blank(int row, int from, int to) { gm_label(row, from, std::string(to - from + 1, ' ')); }


bool take_ticker(Screen& s, const std::string& ticker) {
  // The user can come back with Up and type another symbol, so the earlier file is closed and its
  // name wiped before anything is checked. A refused symbol thus leaves no file open, and cycle
  // stays on the ticker field.
  close_file(s);
  blank(3, 37, 74);
  if (dm_is_index_ticker(ticker)) {
    msg_show(22);
    return false;
  }
  if (ticker.empty() || !px_ticker_is_valid(ticker)) {
    snd_beep();
    return false;
  }
  s.file = PriceFile{};
  std::memcpy(s.file.ticker, ticker.data(), ticker.size());
  if (px_open_stock_header(s.file, 0) != 0) return false;
  // Set only after the open has succeeded, so that a failed open is not followed by a close.
  s.open = true;
  const char type = s.file.security_type;
  const bool accepted = s.distribution ? type == 'M' : type == 'S' || type == 'I' || type == 'M';
  if (!accepted) {
    close_file(s);
    msg_show(s.distribution ? 39 : 38);
    return false;
  }
  gm_value(3, 37, s.file.name);
  return true;
}

bool take_date(Screen& s, EntryField& f) {
  DayNumber d;
  if (!gm_take_date(f, d)) return false;
  // The move to a trading day comes before the range test, so it is the day shown in the field,
  // not the one typed, that must lie within the file.
  d = gm_trading_on_or_before(d);
  gm_show_date(f, d);
  if (d < s.file.first_day || d > s.file.last_day) {
    msg_show(20);
    return false;
  }
  s.effective = d;
  return true;
}

// The factor, and the whole adjustment tried in memory: every value must
// fit its field before the user is asked.
bool take_factor(Screen& s, const EntryField& f) {
  const int refused = s.distribution ? 40 : 21;
  const double value = fld_text_value(f.value);
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negative ones. It also keeps the division below from dividing by zero.
  if (!(value > 0)) {
    msg_show(refused);
    return false;
  }
  // The image is a trial copy that is dropped on return. The price file itself is not adjusted
  // until the user answers Y.
  PriceImage image;
  if (px_read_image(s.file, image) != 0) return false;
  if (s.distribution) {
    s.amount = value;
    s.factor = px_distribution_factor(image, s.effective, value);
  } else {
    s.amount = 0;
    // The user enters new shares for each old one, and the factor is the inverse: 2 for 1 gives
    // 0.5, and a reverse split entered as 0.5 gives 2.
    s.factor = 1.0 / value;
  }
  // The factor is tested first, so a distribution that leaves nothing above zero is refused
  // without trying the adjustment. A split passes its event code and a distribution passes 0, the
  // same values px_apply_adjustment gets later.
  if (!(s.factor > 0) ||
      px_adjust_image(image, s.distribution ? 0 : EV_STOCK_SPLIT, 1, s.effective, s.factor, s.amount) ==
          PX_ADJUST_NO_FIT) {
    msg_show(refused);
    return false;
  }
  return true;
}

// One pass from the ticker field: false when left by ESC.
bool cycle(Screen& s) {
  for (EntryField& f : g_fields) f.value[0] = 0;
  int field = TICKER;
  for (;;) {
    EntryField& f = g_fields[field];
    if (field == GO) {
      // The default goes in only when the field is empty, so an answer already typed survives a
      // trip back to the factor and forward again.
      if (!*f.value) gm_set_value(f, "N");
      gm_label(9, 10, s.question);
    }
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    // The file may still be open at this point; px_split_distribution_screen closes it after the
    // loop.
    if (kind == 0 && code == kKeyEsc) return false;
    if (kind == 1) {
      // Up is the only such key that moves, and not from the first field. Going forward takes an
      // accepted entry, so date and factor cannot be skipped.
      if (code != kKeyUp || field == TICKER) continue;
      // Going back removes what the later step had put on the screen: the security's name when
      // leaving the date, the question when leaving the continue field.
      if (field == DATE) blank(3, 37, 74);
      if (field == GO) blank(9, 10, 54);
      field = field - 1;
      continue;
    }
    if (!gm_entered(kind, code)) continue;
    switch (field) {
      case TICKER:
        if (take_ticker(s, dm_trimmed(f.value))) field = DATE;
        break;
      case DATE:
        if (take_date(s, f)) field = FACTOR;
        break;
      case FACTOR:
        if (take_factor(s, f)) field = GO;
        break;
      case GO:
        if (f.value[0] == 'Y') {
          gm_label(11, 10, "Working....");
          px_apply_adjustment(s.distribution ? 0 : EV_STOCK_SPLIT, 0, s.file, s.effective, s.factor,
                              s.amount);
          // After the adjustment the file no longer counts as open here, so the close_file call
          // below leaves it alone. With any other answer the flag is still set and that call
          // closes the file unchanged.
          s.open = false;
        }
        close_file(s);
        // The labels in columns 10 to 23 of the entry rows stay, and only the entries and the name
        // beside them are wiped. Rows 9 to 11 are wiped from column 10 because the question and
        // the working text start there.
        for (int row : {3, 5, 7}) blank(row, 25, 74);
        for (int row : {9, 10, 11}) blank(row, 10, 74);
        return true;
      default:
        break;
    }
  }
}

}  // namespace

void px_split_distribution_screen(int distribution) {
  Screen s;
  s.distribution = distribution != 0;
  set_up(s);
  draw_screen(s);
  fld_alloc_buffers(g_fields, FIELDS);
  // Each pass handles one ticker and the loop ends when a pass is left by ESC. The close after it
  // catches a file that the ESC left open.
  while (cycle(s)) {
  }
  close_file(s);
  fld_free_buffers(g_fields, FIELDS);
  scr_cursor_shape(0, 12, 13);
}
