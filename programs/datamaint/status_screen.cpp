// The Change Status Codes screen and the status walk.
#include "programs/datamaint/status_screen.h"

#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/datamaint/change_journal.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/screen_texts.h"
#include "programs/datamaint/option_files.h"
#include "programs/fundamentals/ticker_data.h"
#include "programs/groupmaint/file_reduction.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// The values index g_fields and its links. The three answers must stay next to each other in this
// order, since the walk through them goes on with field + 1 and next skips forward from there.
enum Field { SYMBOL = 0, TICKERS, OPTIONS, GROUPS, GO, FIELDS };

const char kAnswerPrompt[] = "Enter (A)ctive ,(I)nactive,(N)o Change, F1 for help, or ESCape to exit.";

// As the key handling reads them, the links are the targets for up, right, down and left. They
// take no account of the kind of symbol; next corrects the forward moves.
EntryField g_fields[FIELDS] = {
    {3, 39, {0, 1, 1, 0}, 0, 9, 'U', 15, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter symbol to change status code or press Enter for all symbols."},
    {5, 64, {0, 2, 2, 0}, 1, 2, 'C', 16, nullptr, nullptr, nullptr, nullptr, "AIN", nullptr,
     nullptr, kAnswerPrompt},
    {6, 64, {1, 3, 3, 1}, 1, 2, 'C', 17, nullptr, nullptr, nullptr, nullptr, "AIN", nullptr,
     nullptr, kAnswerPrompt},
    {7, 64, {2, 4, 4, 2}, 1, 2, 'C', 18, nullptr, nullptr, nullptr, nullptr, "AIN", nullptr,
     nullptr, kAnswerPrompt},
    {9, 64, {3, 4, 4, 3}, 1, 2, 'C', 19, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to make the changes specified, or ESCape."},
};

constexpr int kWalkRow = 11;

void draw_screen() {
  gm_clear_and_frame(1, 13, 2, 78, " Change Status Codes ");
  gm_label(3, 31, "Symbol:");
  gm_label(5, 8, "Change ticker(s) to (A)ctive,(I)nactive or (N)o change.");
  gm_label(6, 8, "Change option(s) to (A)ctive,(I)nactive or (N)o change.");
  gm_label(7, 8, "Change group(s)  to (A)ctive,(I)nactive or (N)o change.");
  gm_label(9, 8, "Do you want to make the changes specified Y/N ?");
}

// Whatever is not A or I, an empty field included, means no change.
int answer_code(char c) { return c == 'A' ? DM_ACTIVE : c == 'I' ? DM_INACTIVE : DM_NO_CHANGE; }

void show_answer(Field f) {
  const char c = g_fields[f].value[0];
  // The three texts are all nine characters long, so a new answer fully covers the one shown
  // before.
  gm_value(g_fields[f].row, 64, c == 'A' ? "Active   " : c == 'I' ? "Inactive " : "No Change");
}

// Fixed columns make each line cover the last: the ticker is filled or cut to 10 characters and
// the whole line to 20. ABC with SEARCHING gives ABC, seven blanks, SEARCHING and one blank.
void show_walk(std::string_view ticker, std::string_view what) {
  std::string line(ticker);
  line.resize(10, ' ');
  line += what;
  line.resize(20, ' ');
  gm_value(kWalkRow, 8, line);
}


// 0 done or passed over; else the header's error (the walk stops).
int update_stock_file(const TickerListRecord& r) {
  const std::string ticker = dm_trimmed(r.ticker);
  // The name is checked before a path is built from it. A record without a usable name or without
  // a price file needs no header change, and so counts as done.
  if (!px_ticker_is_valid(ticker) ||
      !sys_file_exists(px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA")))
    return 0;
  return px_update_stock_header(fund_record_header_texts(r));
}

// Walks the whole list for an empty symbol, else the one record. Ticker status and options are
// separate requests, so either may be no change while the other is carried out. A list that does
// not open returns true, which lets the group walk follow.
bool walk_tickers(const char* symbol, int tickers, int options) {
  if (dm_open_list(kTickerSlot, DIR_TICKER, "TICLIST") != 0) return true;
  bool go_on = true;
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, symbol, KF_MAX_KEY);
  TickerListRecord r;
  const bool one = *symbol != 0;
  for (int rc = ml_call(kTickerSlot, 0, one ? 'G' : 'F', key, r); rc > 0 && go_on;
       rc = one ? 0 : ml_call(kTickerSlot, 0, 'N', key, r)) {
    const std::string ticker = dm_trimmed(r.ticker);
    // An index ticker is passed over for its options as well as its status. The line is still
    // shown during a status change, so the display keeps moving.
    if (dm_is_index_ticker(ticker)) {
      if (tickers != DM_NO_CHANGE) show_walk(ticker, "SEARCHING");
      continue;
    }
    if (tickers != DM_NO_CHANGE) {
      show_walk(ticker, "SEARCHING");
      r.status[0] = tickers == DM_ACTIVE ? 'A' : 'I';
      char store[KF_TEXT_SIZE];
      std::memcpy(store, key, sizeof store);
      // The record is stored first and the header is touched only if that worked. Either failure
      // ends the walk, and also keeps this ticker's options from being changed below. The key is
      // copied because the walk still needs its own for the next read.
      if (ml_call(kTickerSlot, 0, 'S', store, r) <= 0 || update_stock_file(r) != 0) go_on = false;
    }
    const std::string base = dm_trimmed(r.option_base);
    // Options are changed only for a record flagged Y that also names a base. The result of the
    // update is not used, so the walk goes on whatever it was.
    if (go_on && options != DM_NO_CHANGE && r.option_flag[0] == 'Y' && !base.empty()) {
      show_walk(ticker, "OPTIONS");
      dm_update_option_file(1, ticker, base, options);
    }
    // Looked at once the record, its header and its options have been dealt with, so ESC stops
    // between tickers.
    if (kbd_escape_pressed()) go_on = false;
  }
  dm_close_list(kTickerSlot);
  return go_on;
}

bool walk_groups(const char* symbol, int groups) {
  if (dm_open_list(kListSlot, DIR_GROUP, "GRPLIST") != 0) return true;
  bool go_on = true;
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, symbol, KF_MAX_KEY);
  GroupListRecord r;
  const bool one = *symbol != 0;
  for (int rc = ml_call(kListSlot, 0, one ? 'G' : 'F', key, r); rc > 0 && go_on;
       rc = one ? 0 : ml_call(kListSlot, 0, 'N', key, r)) {
    show_walk(dm_trimmed(r.symbol), "SEARCHING");
    // There are only two outcomes because dm_change_statuses does not start this walk for no
    // change. The status is set before the texts are made, so the header gets the new one.
    r.status[0] = groups == DM_ACTIVE ? 'A' : 'I';
    HeaderFieldTexts texts;
    grp_record_texts(r, texts);
    // The header and the record go together; a group without its file has
    // only the record.
    const std::string symbol_text = dm_trimmed(r.symbol);
    const bool has_file =
        px_ticker_is_valid(symbol_text) &&
        sys_file_exists(px_file_name(prm_directory(DIR_GROUP), symbol_text, ".IDD"));
    // Here the header goes first, the reverse of the ticker walk. When its update fails the record
    // is not stored, and the walk moves on to the next group.
    if (!has_file || px_update_group_header(texts) == 0) {
      char store[KF_TEXT_SIZE];
      std::memcpy(store, key, sizeof store);
      ml_call(kListSlot, 0, 'S', store, r);
    }
    if (kbd_escape_pressed()) go_on = false;
  }
  dm_close_list(kListSlot);
  return go_on;
}

// What the opened symbol turned out to be, which decides the questions that apply. All false is a
// plain stock without options, and also the state when every symbol is chosen, where the all flag
// opens every question.
struct SymbolKind {
  bool group = false, options = false, index = false;
};

// One pass: false when left by ESC.
bool cycle() {
  for (EntryField& f : g_fields) f.value[0] = 0;
  gm_label(3, 39, std::string(12, ' '));
  gm_label(kWalkRow, 8, std::string(20, ' '));
  for (Field f : {TICKERS, OPTIONS, GROUPS, GO}) gm_set_value(g_fields[f], "N");
  for (Field f : {TICKERS, OPTIONS, GROUPS}) show_answer(f);
  SymbolKind kind;
  bool all = false;
  auto all_no = [] {
    return g_fields[TICKERS].value[0] == 'N' && g_fields[OPTIONS].value[0] == 'N' &&
           g_fields[GROUPS].value[0] == 'N';
  };
  int field = SYMBOL;
  // The next field by the skip rules.
  auto next = [&](int from) {
    int f = from;
    for (;;) {
      if (f == OPTIONS && !all && !kind.group && !kind.options) f = GROUPS;
      else if (f == GROUPS && !all && !kind.group) f = GO;
      else if (f == TICKERS && !all && (kind.group || kind.index)) f = kind.group ? GROUPS : OPTIONS;
      else break;
    }
    // With three answers of N there is nothing to confirm, so the user goes back to the symbol
    // instead.
    return f == GO && all_no() ? static_cast<int>(SYMBOL) : f;
  };
  for (;;) {
    EntryField& f = g_fields[field];
    int16_t code = 0;
    const int key_kind = gm_edit(f, code);
    if (key_kind == 0 && code == kKeyEsc) return false;
    if (key_kind == 1) {
      // The symbol's kind is worked out only when Enter accepts it, so the arrows must not leave
      // this field. Up is let through because its link leads back here.
      if (field == SYMBOL && code != kKeyUp) continue;
      const bool filled = f.value[0] != 0;
      switch (code) {
        case kKeyHome:
        case kKeyPgUp: field = SYMBOL; break;
        case kKeyEnd:
        case kKeyPgDn: field = GO; break;
        case kKeyUp: field = f.links[0]; break;
        case kKeyLeft:
        case kKeyRight:
        case kKeyDown:
          // An emptied answer holds the cursor in place for these three arrows, so it cannot be
          // left blank by moving on.
          if (!filled) break;
          if (field != GO) show_answer(static_cast<Field>(field));
          field = f.links[code == kKeyLeft ? 3 : code == kKeyRight ? 1 : 2];
          // The skip rules only go forward. Applied to Left they would push the cursor on again,
          // so that move uses the plain link.
          if (field != SYMBOL && code != kKeyLeft) field = next(field);
          break;
        default: break;
      }
      continue;
    }
    if (!gm_entered(key_kind, code)) continue;
    switch (field) {
      case SYMBOL: {
        const std::string symbol = dm_trimmed(f.value);
        kind = SymbolKind{};
        all = symbol.empty();
        if (all) {
          gm_value(3, 39, "ALL SYMBOLS");
          field = TICKERS;
          break;
        }
        PriceFile file;
        if (dm_open_typed_symbol(symbol, file) != 0) break;
        kind.group = file.kind == PX_GROUP;
        // A stock has options to change when header byte 54 is Y and the three bytes from 64 are
        // not blank. The fourth byte of base stays zero and ends the text.
        if (!kind.group) {
          char base[4] = {};
          std::memcpy(base, file.header + 64, 3);
          kind.options = file.header[54] == 'Y' && !dm_trimmed(base).empty();
        }
        px_close(file, 0, 0);
        kind.index = dm_is_index_ticker(symbol);
        field = next(TICKERS);
        break;
      }
      case TICKERS:
      case OPTIONS:
      case GROUPS:
        show_answer(static_cast<Field>(field));
        field = next(field + 1);
        break;
      case GO: {
        // Any other answer ends the pass without a change; the next pass starts with an empty
        // symbol and all answers at N.
        if (f.value[0] != 'Y') return true;
        if (all_no()) {
          field = SYMBOL;
          break;
        }
        const std::string symbol = all ? "" : dm_trimmed(g_fields[SYMBOL].value);
        // Only answers that apply are passed on, whatever the hidden fields hold. A group sends no
        // change for tickers and options, and a single stock sends no change for groups.
        dm_change_statuses(symbol.c_str(), kind.group ? DM_NO_CHANGE : answer_code(g_fields[TICKERS].value[0]),
                           kind.group ? DM_NO_CHANGE : answer_code(g_fields[OPTIONS].value[0]),
                           all || kind.group ? answer_code(g_fields[GROUPS].value[0]) : DM_NO_CHANGE);
        return true;
      }
      default:
        break;
    }
  }
}

}  // namespace

// Tickers and options share one walk, which runs if either is to change; groups follow only if it
// was not stopped. For a named index ticker the status request is dropped here, and during a full
// walk walk_tickers skips such records itself. An empty symbol skips that test and means every
// record.
bool dm_change_statuses(const char* symbol, int tickers, int options, int groups) {
  if (*symbol && dm_is_index_ticker(symbol)) tickers = DM_NO_CHANGE;
  bool go_on = true;
  if (tickers != DM_NO_CHANGE || options != DM_NO_CHANGE) go_on = walk_tickers(symbol, tickers, options);
  if (go_on && groups != DM_NO_CHANGE) go_on = walk_groups(symbol, groups);
  return go_on;
}

void dm_status_screen() {
  draw_screen();
  fld_alloc_buffers(g_fields, FIELDS);
  // Each pass asks for and carries out one change, and ESC ends the loop. The buffers serve all
  // passes and are freed once.
  while (cycle()) {
  }
  fld_free_buffers(g_fields, FIELDS);
}
