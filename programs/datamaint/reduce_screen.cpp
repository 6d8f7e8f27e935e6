// The Reduce Data File Size screen and the reduction walk.
#include "programs/datamaint/reduce_screen.h"

#include <cstring>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/months_before.h"
#include "common/screen.h"
#include "forms/entry_field.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/datamaint/change_journal.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/screen_texts.h"
#include "programs/fundamentals/ticker_data.h"
#include "programs/groupmaint/file_reduction.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// The values index g_fields and are also the numbers held in its links, so the order here and the
// table must change together. FIELDS comes last and so gives the table's size.
enum Field { SYMBOL = 0, FIRST, TICKERS, GROUPS, GO, FIELDS };

// The four numbers in braces are the fields reached by the up, right, down and left arrows, in
// that order. FIRST holds {0, 2, 2, 0}: up and left go to SYMBOL, right and down to TICKERS. The
// dialog corrects the target when the two list questions do not apply.
EntryField g_fields[FIELDS] = {
    {3, 25, {0, 1, 1, 0}, 0, 9, 'T', 5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter ticker or group symbol to reduce or press Enter to select ALL symbols."},
    {5, 25, {0, 2, 2, 0}, 1, 9, 'D', 6, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter first date of data for the symbol file or press Esc to exit."},
    {7, 59, {1, 3, 3, 1}, 0, 2, 'C', 7, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y to reduce all ticker files on the Master Ticker List."},
    {9, 59, {2, 4, 4, 2}, 0, 2, 'C', 8, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y to reduce all group/sector files on the Group/Sector List."},
    {11, 59, {3, 4, 4, 3}, 0, 2, 'C', 9, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y to continue the file reduction process or any other key to exit."},
};

constexpr int kStatusRow = 13, kStatusColumn = 10, kDateColumn = 20;

void draw_screen() {
  gm_clear_and_frame(1, 16, 5, 75, " Reduce Data File Size ");
  gm_label(3, 10, "symbol");
  gm_label(5, 10, "first date");
  gm_label(7, 10, "Do you want to reduce all ticker data files Y/N?");
  gm_label(9, 10, "Do you want to reduce all group  data files Y/N?");
}


// Only the first character counts, so an empty field is a no.
bool yes(Field f) { return g_fields[f].value[0] == 'Y'; }

// What the dialog has accepted so far. The file days are filled only for a single symbol; with all
// set they stay 0 and are not consulted. A first of 0 means that no date has been accepted yet,
// which the continue field checks before it returns a choice.
struct Choice {
  bool all = false;
  int kind = DM_REDUCE_STOCK;
  DayNumber file_first = 0, file_last = 0;
  DayNumber first = 0;
};

// The record's file days, or false when it does not open.
bool file_days(const std::string& symbol, int lookup, DayNumber& first, DayNumber& last) {
  // At most 8 characters are copied, so a longer symbol is cut. The file is open only long enough
  // to read its two days, and is closed again before the reduction works on it.
  PriceFile file;
  std::memcpy(file.ticker, symbol.data(), std::min<size_t>(symbol.size(), 8));
  if (px_open(file, 1, lookup) != 0) return false;
  first = file.first_day;
  last = file.last_day;
  px_close(file, 0, 0);
  return true;
}

// These overloads let reduce_list serve both record types: the compiler picks the one for the
// record, so the walk needs no test of which list it is in.
const char* key_of(const TickerListRecord& r) { return r.ticker; }
const char* key_of(const GroupListRecord& r) { return r.symbol; }
void texts_of(const TickerListRecord& r, HeaderFieldTexts& texts) { texts = fund_record_header_texts(r); }
void texts_of(const GroupListRecord& r, HeaderFieldTexts& texts) { grp_record_texts(r, texts); }

// One list: false when stopped.
template <typename Record>
bool reduce_list(int slot, int directory, const char* list, bool group, DayNumber day,
                 const std::string& symbol) {
  // A list that does not open counts as passed over, not as a stop, so the caller still goes on to
  // the other list.
  if (dm_open_list(slot, directory, list) != 0) return true;
  bool go_on = true;
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
  Record r;
  const bool one = !symbol.empty();
  const std::string day_text = std::to_string(day);
  // With a symbol given there is one 'G' read, and the step then sets rc to 0, so the body runs at
  // most once. Without one, 'F' starts the walk and 'N' moves it on. A continue in the body still
  // runs this step, so a skipped record does not end the walk.
  for (int rc = ml_call(slot, 0, one ? 'G' : 'F', key, r); rc > 0 && go_on;
       rc = one ? 0 : ml_call(slot, 0, 'N', key, r)) {
    const std::string record_symbol = dm_trimmed(key_of(r));
    if (dm_is_index_ticker(record_symbol) || r.status[0] != 'A') continue;
    DayNumber first = 0, last = 0;
    if (!file_days(record_symbol, group ? PX_GROUP_ONLY : PX_STOCK_FIRST, first, last)) continue;
    // The new first date must lie within the file, both ends included. For a file from day 1000 to
    // day 2000, day 1000 is taken and day 999 leaves file and record as they are.
    if (day < first || day > last) continue;
    // The list keeps the date as the decimal digits of the day number. Zeroing the field first
    // removes the digits of a longer old value, and copying at most one byte less than its size
    // keeps a zero at the end.
    std::memset(r.first_date, 0, sizeof r.first_date);
    std::memcpy(r.first_date, day_text.data(), std::min(day_text.size(), sizeof r.first_date - 1));
    HeaderFieldTexts texts;
    // The texts are made after first_date is set, so the reduction is handed the new date and not
    // the old one.
    texts_of(r, texts);
    // The file is cut before the record is stored. When the cut fails the walk ends here with the
    // record unstored, so the list keeps its old first date.
    if (grp_reduce_data_file(kStatusRow, kStatusColumn, kDateColumn, day, group ? 1 : 0, texts) != 0) {
      go_on = false;
      break;
    }
    // The store gets its own copy of the key, so nothing it does to its argument can disturb the
    // key from which the next 'N' read goes on.
    char store[KF_TEXT_SIZE];
    std::memcpy(store, key, sizeof store);
    ml_call(slot, 0, 'S', store, r);
    // The key is looked at after the store, so a stop by ESC comes between records and the file
    // just cut has its date in the list.
    if (kbd_escape_pressed()) go_on = false;
  }
  dm_close_list(slot);
  return go_on;
}

}  // namespace

// Turns the mode into one or two list walks, tickers first. A single symbol is looked up only in
// the list its kind names, and an empty symbol is what makes reduce_list take the whole list. A
// stopped ticker walk returns at once, so no group is touched after it.
bool dm_reduce_files(int mode, int kind, DayNumber first_day, const std::string& symbol) {
  const bool tickers = mode == DM_REDUCE_BOTH || mode == DM_REDUCE_TICKERS ||
                       (mode == DM_REDUCE_ONE && kind == DM_REDUCE_STOCK);
  const bool groups = mode == DM_REDUCE_BOTH || mode == DM_REDUCE_GROUPS ||
                      (mode == DM_REDUCE_ONE && kind == DM_REDUCE_GROUP);
  const std::string one = mode == DM_REDUCE_ONE ? symbol : "";
  if (tickers && !reduce_list<TickerListRecord>(kTickerSlot, DIR_TICKER, "TICLIST", false, first_day, one))
    return false;
  if (groups && !reduce_list<GroupListRecord>(kListSlot, DIR_GROUP, "GRPLIST", true, first_day, one))
    return false;
  return true;
}

// Runs the fields as a loop in which each accepted entry picks the next field, and returns only on
// ESC or on a Y that has a date and something to reduce. The output arguments are written only at
// the continue field, so after ESC they should not be used. Fields and choice start afresh on each
// call.
int dm_reduce_dialog(int& mode, int& kind, DayNumber& first_day, std::string& symbol) {
  for (EntryField& f : g_fields) f.value[0] = 0;
  for (Field f : {SYMBOL, FIRST, TICKERS, GROUPS}) gm_set_value(g_fields[f], "");
  gm_label(3, 34, std::string(40, ' '));
  gm_set_value(g_fields[GO], "N");
  Choice c;
  int field = SYMBOL;
  for (;;) {
    EntryField& f = g_fields[field];
    int16_t code = 0;
    const int key_kind = gm_edit(f, code);
    if (key_kind == 0 && code == kKeyEsc) return 1;
    if (key_kind == 1) {
      switch (code) {
        case kKeyHome:
        case kKeyPgUp: field = SYMBOL; break;
        case kKeyEnd:
        case kKeyPgDn: field = GO; break;
        case kKeyUp: field = f.links[0]; break;
        case kKeyRight: field = f.links[1]; break;
        case kKeyLeft: field = f.links[3]; break;
        case kKeyDown: field = f.links[2]; break;
        default: break;
      }
      // The list questions belong to the all-symbols case. With one symbol, Down from FIRST would
      // link to TICKERS and goes to GO instead, and Up from GO would link to GROUPS and goes to
      // FIRST.
      if (!c.all && (field == TICKERS || field == GROUPS)) field = code == kKeyUp || code == kKeyLeft ? FIRST : GO;
      continue;
    }
    if (!gm_entered(key_kind, code)) continue;
    switch (field) {
      case SYMBOL: {
        const std::string text = dm_trimmed(f.value);
        if (dm_is_index_ticker(text)) {
          msg_show(22);
          break;
        }
        // Enter on an empty field selects every symbol. The choice is replaced as a whole, which
        // also drops a date accepted for an earlier symbol, and both list questions start at Y.
        if (text.empty()) {
          c = Choice{};
          c.all = true;
          gm_set_value(f, "ALL");
          gm_label(3, 34, std::string(40, ' '));
          gm_value(3, 34, "All Symbols");
          gm_set_value(g_fields[TICKERS], "Y");
          gm_set_value(g_fields[GROUPS], "Y");
          field = FIRST;
          break;
        }
        // The field shows ALL after the choice above. Entering it again must not look for a ticker
        // of that name, and it keeps the date and the two answers already given.
        if (text == "ALL" && c.all) {
          field = FIRST;
          break;
        }
        PriceFile file;
        if (dm_open_typed_symbol(text, file) != 0) break;
        // A new symbol brings its own date range, so the old choice goes, including its date.
        // Arrowing straight to the continue field then leads back to FIRST.
        c = Choice{};
        c.kind = file.kind == PX_GROUP ? DM_REDUCE_GROUP : DM_REDUCE_STOCK;
        c.file_first = file.first_day;
        c.file_last = file.last_day;
        gm_label(3, 34, std::string(40, ' '));
        gm_value(3, 34, file.name);
        px_close(file, 0, 0);
        gm_set_value(g_fields[TICKERS], "");
        gm_set_value(g_fields[GROUPS], "");
        field = FIRST;
        break;
      }
      case FIRST: {
        DayNumber d;
        if (!gm_take_date(f, d)) break;
        // The date moves back to a trading day before it is tested, and the field is rewritten to
        // show the day that will really be used.
        d = gm_trading_on_or_before(d);
        gm_show_date(f, d);
        // This message does not refuse the date: a day later than ten months before today is still
        // taken if it passes the range test below.
        if (d > dt_months_before(prm_today_weekday(), 10)) msg_show(23);
        // For all symbols there is no single file to compare with, so only the data date limits
        // the entry; reduce_list later tests the day against each file. One symbol must fall
        // within the days read from its own header.
        const bool inside = c.all ? d <= prm_params.data_date : d >= c.file_first && d <= c.file_last;
        if (!inside) {
          msg_show(20);
          break;
        }
        c.first = d;
        field = c.all ? TICKERS : GO;
        break;
      }
      case TICKERS:
      case GROUPS:
        field = f.links[2];
        break;
      case GO: {
        if (!yes(GO)) {
          field = SYMBOL;
          break;
        }
        // The arrows can reach this field without a date having been accepted, so a Y alone is not
        // enough.
        if (!c.first) {
          field = FIRST;
          break;
        }
        symbol = dm_trimmed(g_fields[SYMBOL].value);
        first_day = c.first;
        kind = c.kind;
        if (!c.all) {
          mode = DM_REDUCE_ONE;
          return 0;
        }
        // The field holds the word ALL here, which must not be passed on as a symbol.
        symbol.clear();
        if (yes(TICKERS) && yes(GROUPS)) mode = DM_REDUCE_BOTH;
        else if (yes(TICKERS)) mode = DM_REDUCE_TICKERS;
        else if (yes(GROUPS)) mode = DM_REDUCE_GROUPS;
        else {
          // With neither list chosen there is nothing to reduce, so the dialog goes back to the
          // start and does not return an empty choice.
          field = SYMBOL;
          break;
        }
        return 0;
      }
      default:
        break;
    }
  }
}

void dm_reduce_screen() {
  draw_screen();
  // The dialog writes to the fields' values as soon as it starts, so the buffers must exist before
  // the first call and last until the loop has ended.
  fld_alloc_buffers(g_fields, FIELDS);
  int mode = 0, kind = 0;
  DayNumber first = 0;
  std::string symbol;
  while (dm_reduce_dialog(mode, kind, first, symbol) == 0) dm_reduce_files(mode, kind, first, symbol);
  fld_free_buffers(g_fields, FIELDS);
}
