// Ticker Symbol Change: the screen, its field rules and the change.
#include "programs/datamaint/symbol_change_screen.h"

#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/account_reader.h"
#include "forms/entry_field.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/datamaint/change_journal.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/screen_texts.h"
#include "programs/datamaint/option_files.h"
#include "programs/datamaint/symbol_change.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// Collects an old ticker and its replacement values field by field, then hands them to
// dm_run_change as a SymbolChange. The entry point opens the ticker list, finishes a journaled
// change first and then repeats cycle() until ESC. The enum value is both the index into g_fields
// and the position in the dialogue, so enum and table must keep the same order. Typed answers live
// in the shared g_fields buffers, while the record found for the old ticker is local to one pass.
// The lookups rely on the list being open on kTickerSlot.
enum Field { OLD = 0, NEW, NAME, MARKET, BASE, GO, FIELDS };

EntryField g_fields[FIELDS] = {
    {3, 35, {}, 0, 9, 'T', 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter ticker symbol to change or ESC to exit."},
    {13, 35, {}, 0, 9, 'T', 11, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter new ticker symbol."},
    {15, 35, {}, 0, 36, 'A', 12, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter new security name."},
    {17, 35, {}, 0, 3, 'U', 32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter new market or exchange code. Press F1 for allowable codes."},
    // The base is part of a file name: letters and digits only.
    {19, 35, {}, 0, 4, 'B', 13, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Enter new option base ticker."},
    {21, 53, {}, 0, 2, 'C', 14, nullptr, nullptr, nullptr, nullptr, "YN", nullptr, nullptr,
     "Enter Y to continue with change or any other key to exit."},
};

// 36 columns from column 35 cover the longest value, a name of 36 characters.
constexpr int kValueColumn = 35, kBlankWidth = 36;
// An array, not a pointer, so that sizeof less the terminator gives the width to blank.
const char kQuestion[] = "Do you want to continue symbol change Y/N?";

void draw_screen() {
  scr_cursor_shape(0, 12, 13);
  gm_clear_and_frame(1, 23, 5, 75, " Ticker Symbol Change ");
  scr_separator_line(11, 5, 70, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(3, 10, "old ticker symbol");
  gm_label(5, 10, "name");
  gm_label(7, 10, "market");
  gm_label(9, 10, "option base ticker");
  gm_label(13, 10, "new ticker symbol");
  gm_label(15, 10, "new name");
  gm_label(17, 10, "new market");
  gm_label(19, 10, "new option base ticker");
}

void blank_rows(int from, int to) {
  for (int row = from; row <= to; ++row) gm_label(row, kValueColumn, std::string(kBlankWidth, ' '));
}


// The key is cut at KF_MAX_KEY. A result of 0 or below counts as not in the list.
bool exists_in_list(const std::string& ticker) {
  WholeTickerRecord r;
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, ticker.c_str(), KF_MAX_KEY);
  return dm_ticker_call(kTickerSlot, 'G', key, r) > 0;
}

// A file that the new ticker's files would collide with (an orphan of an
// earlier change, or of another program).
bool new_ticker_files_exist(const std::string& ticker, bool options) {
  if (sys_file_exists(px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA"))) return true;
  if (!options) return false;
  const std::string option = ml_option_file_path(ticker);
  return sys_file_exists(pft_ticker_history_path(ticker)) || sys_file_exists(option + ".DAT") ||
         sys_file_exists(option + ".IDX");
}

struct Old {
  TickerListRecord record{};
  bool found = false;
  bool has_base = false;
};

// One pass of the screen: false when left by ESC.
bool cycle() {
  // The buffers outlive a pass, so the answers of the last one are cleared here.
  for (EntryField& f : g_fields) f.value[0] = 0;
  // The last accepted answers, kept for refilling a field found empty; where there is none, or it
  // was blank, the old record's value is offered instead.
  std::string typed_name, typed_market, typed_base;
  Old old;
  int field = OLD;
  for (;;) {
    EntryField& f = g_fields[field];
    if (field == NAME && !*f.value) gm_set_value(f, typed_name.empty() ? dm_trimmed(old.record.name) : typed_name);
    if (field == MARKET && !*f.value)
      gm_set_value(f, typed_market.empty() ? dm_trimmed(old.record.exchange) : typed_market);
    if (field == BASE && !*f.value)
      gm_set_value(f, typed_base.empty() ? dm_trimmed(old.record.option_base) : typed_base);
    // N is preset, so a plain Enter ends the pass without a change.
    if (field == GO) {
      if (!*f.value) gm_set_value(f, "N");
      gm_label(21, 10, kQuestion);
    }
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    if (kind == 0 && code == kKeyEsc) return false;
    if (kind == 1) {
      // Up goes back one field; other keys of this kind, and Up on the first field, just edit the
      // same field again.
      if (code != kKeyUp || field == OLD) continue;
      // Rows 3 to 10 and 12 to 19 are blanked separately so that the separator on row 11 stays.
      if (field == NEW) blank_rows(3, 10);
      if (field == NAME) blank_rows(12, 19);
      if (field == GO) gm_label(21, 10, std::string(sizeof kQuestion - 1, ' '));
      // Without an option base the BASE field is skipped backwards too: GO (5) returns to MARKET
      // (3) instead of BASE (4).
      field = field == GO && !old.has_base ? MARKET : field - 1;
      continue;
    }
    if (!gm_entered(kind, code)) continue;
    const std::string text = dm_trimmed(f.value);
    // A refused answer breaks out with field unchanged, so the loop edits the same field again; an
    // accepted one sets the next field first.
    switch (field) {
      case OLD: {
        if (dm_is_index_ticker(text)) {
          msg_show(24);
          break;
        }
        WholeTickerRecord r;
        char key[KF_TEXT_SIZE] = {};
        std::strncpy(key, text.c_str(), KF_MAX_KEY);
        if (text.empty() || !px_ticker_is_valid(text)) {
          snd_beep();
          break;
        }
        if (dm_ticker_call(kTickerSlot, 'G', key, r) <= 0) {
          msg_show(25);
          break;
        }
        old.record = r.fields;
        old.found = true;
        // A flag of Y with a blank base counts as no base: BASE is then skipped, and neither base
        // is put into the change.
        old.has_base = r.fields.option_flag[0] == 'Y' && !dm_trimmed(r.fields.option_base).empty();
        gm_value(3, kValueColumn, dm_trimmed(r.fields.ticker));
        gm_value(5, kValueColumn, dm_trimmed(r.fields.name));
        gm_value(7, kValueColumn, dm_trimmed(r.fields.exchange));
        if (old.has_base) gm_value(9, kValueColumn, dm_trimmed(r.fields.option_base));
        field = NEW;
        break;
      }
      case NEW:
        if (text.empty() || !px_ticker_is_valid(text)) {
          snd_beep();
          break;
        }
        // The old ticker typed again is refused here as well, being in the list itself. Option
        // files are looked for only when the old ticker has a base.
        if (exists_in_list(text) || new_ticker_files_exist(text, old.has_base)) {
          msg_show(26);
          break;
        }
        if (sys_file_exists(px_file_name(prm_directory(DIR_GROUP), text, ".IDD"))) {
          msg_show(33);
          break;
        }
        gm_value(13, kValueColumn, text);
        field = NAME;
        break;
      case NAME:
        typed_name = text;
        field = MARKET;
        break;
      case MARKET:
        typed_market = text;
        field = old.has_base ? BASE : GO;
        break;
      case BASE: {
        if (text.empty() || !px_ticker_is_valid(text)) {
          snd_beep();
          break;
        }
        std::string owner;
        // A base owned by the old ticker itself passes, so the base can be kept unchanged.
        if (dm_option_base_owner(text, owner) && owner != dm_trimmed(old.record.ticker)) {
          dm_duplicate_option_base_box(dm_trimmed(old.record.ticker), owner, text);
          break;
        }
        typed_base = text;
        field = GO;
        break;
      }
      case GO: {
        // An answer other than Y drops the entries; either way the pass ends with true and the
        // caller starts a blank one.
        if (f.value[0] == 'Y') {
          SymbolChange c;
          c.old_ticker = dm_trimmed(old.record.ticker);
          c.new_ticker = dm_trimmed(g_fields[NEW].value);
          c.name = dm_trimmed(g_fields[NAME].value);
          c.market = dm_trimmed(g_fields[MARKET].value);
          if (old.has_base) {
            c.old_base = dm_trimmed(old.record.option_base);
            c.new_base = dm_trimmed(g_fields[BASE].value);
          }
          dm_run_change(c);
        }
        blank_rows(3, 10);
        blank_rows(12, 19);
        gm_label(21, 10, std::string(sizeof kQuestion - 1, ' '));
        return true;
      }
      default:
        break;
    }
  }
}

}  // namespace

void dm_symbol_change_screen() {
  draw_screen();
  if (dm_open_list(kTickerSlot, DIR_TICKER, "TICLIST") != 0) return;
  fld_alloc_buffers(g_fields, FIELDS);
  SymbolChange pending;
  bool go_on = true;
  // A pending change that fails or is stopped keeps cycle() from starting; the cleanup below still
  // runs.
  if (dm_read_journal(pending)) go_on = dm_run_change(pending) == DM_CHANGE_DONE;
  while (go_on && cycle()) {
  }
  fld_free_buffers(g_fields, FIELDS);
  dm_close_list(kTickerSlot);
}
