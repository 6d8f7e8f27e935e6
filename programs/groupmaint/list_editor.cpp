// The group list editor: the entry line's five fields, the window, the
// member editor, storing and deleting records with their group files.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/list_editor.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "forms/entry_keys.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/file_reduction.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"
#include "programs/groupmaint/group_reorganize.h"
#include "programs/groupmaint/list_reports.h"
#include "programs/groupmaint/list_screen.h"
#include "programs/groupmaint/list_window.h"
#include "programs/groupmaint/member_editor.h"
#include "programs/groupmaint/menu_popup.h"

namespace {

// Edits group and sector records one at a time on a five-field entry line, beside a scrolling
// window of the stored list. Leaving the symbol field loads or blanks an Editing record and fills
// the other fields from it. The fields then hold the texts until the date is accepted, when
// collect copies them back into the record. After that the member editor changes its members, the
// group file is written, and only then is the list record stored. The list must be open
// throughout, so the editor opens it before drawing and closes it on the way out.
enum Field { SYMBOL = 0, NAME, TYPE, STATUS, DATE, FIELDS };
constexpr int kListSlot = 0;
// Message numbers for msg_show, which reads from the message file set at program start.
constexpr int kIndexHelp = 16, kEarlierHelp = 22, kStockFileHelp = 21, kTypeHelp = 39;

// The entries must stay in the order of Field, whose values index this array.
EntryField g_fields[FIELDS] = {
    {kEntryRow, kSymbolColumn, {}, 0, 6, 'T', 1, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, "Enter symbol for group or sector or press CTRL P to print report."},
    {kEntryRow, kNameColumn, {}, 0, 36, 'A', 2, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, "Enter group or sector name."},
    {kEntryRow, kTypeColumn, {}, 0, 2, 'C', 3, nullptr, nullptr, nullptr, nullptr, "SGUABM",
     nullptr, nullptr,
     "(S)ector, (G)roup, (U)ser-Defined Group or (M)utual Fund. For A and B press F1."},
    {kEntryRow, kStatusColumn, {}, 1, 2, 'C', 4, nullptr, nullptr, nullptr, nullptr, "AI",
     nullptr, nullptr, "Enter status code.  (A)ctive or (I)nactive."},
    {kEntryRow, kDateColumn, {}, 1, 9, 'D', 5, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, "Enter first data date.  Press F1 for explanation."},
};

// The record being edited besides the field buffers.
struct Editing {
  GroupListRecord record{};  // carried fields and members
  // The DATE field shows a readable date, so the number is kept here, and collect stores this text
  // rather than the field's.
  std::string first_day;     // the first data date as a day number's text
  // The TYPE field may change while editing; the rules for a type change compare with this value.
  char type_at_load = 0;
  // existing is set when a list record or a group file was found, has_data when the file's last
  // day lies after its first.
  bool existing = false, has_data = false;
};

void set(Field f, std::string_view text) { gm_set_value(g_fields[f], text); }
std::string value(Field f) { return g_fields[f].value; }

void blank_entry_line() {
  // Blanked in two parts so that the divider column between them survives.
  scr_scroll_window(0, scr_color(kScreenFg), scr_color(kScreenBg), kEntryRow, 1, kEntryRow,
                    kDividerColumn - 1, 0);
  scr_scroll_window(0, scr_color(kScreenFg), scr_color(kScreenBg), kEntryRow, kDividerColumn + 1,
                    kEntryRow, 78, 0);
}

// An empty type or status is shown as G or A, so a new record starts as an active group.
void show(Editing& e) {
  set(NAME, e.record.name);
  set(TYPE, e.record.type[0] ? e.record.type : "G");
  set(STATUS, e.record.status[0] ? e.record.status : "A");
  e.first_day = e.record.first_date;
  set(DATE, grp_date_text(e.first_day));
}

bool has_members(const Editing& e) { return grp_member_count(e.record.members) > 0; }
// A mutual fund group with members keeps its type, so the TYPE field is passed over in both
// directions.
bool skips_type(const Editing& e) { return e.type_at_load == 'M' && has_members(e); }

// The record buffers from the fields, ready to store.
void collect(Editing& e) {
  GroupListRecord& r = e.record;
  std::snprintf(r.symbol, sizeof r.symbol, "%s", value(SYMBOL).c_str());
  std::snprintf(r.name, sizeof r.name, "%s", value(NAME).c_str());
  std::snprintf(r.type, sizeof r.type, "%s", value(TYPE).c_str());
  std::snprintf(r.status, sizeof r.status, "%s", value(STATUS).c_str());
  std::snprintf(r.first_date, sizeof r.first_date, "%s", e.first_day.c_str());
}

// Creates the group file (a new one starts and ends at the first data date)
// or rewrites an existing one's texts and members. 0 or the file error.
int save_group_file(const Editing& e) {
  // The file's texts are built from the record, so collect must have run before this.
  HeaderFieldTexts texts;
  grp_record_texts(e.record, texts);
  if (!grp_group_file_exists(e.record.symbol)) {
    PriceFile f;
    if (int rc = px_create_group_file(f, texts)) return rc;
    return px_close(f, 0, 0);
  }
  return px_update_group_header(texts);
}

// Field 1's rules when it is left: false to stay on it.
bool symbol_entered(Editing& e, ListWindow& w) {
  const std::string symbol = value(SYMBOL);
  if (symbol.empty()) return false;
  // This is a prefix test: SPXA is refused just as SPX is.
  for (const char* index : {"INDU", "NYA", "SPX"})
    if (symbol.rfind(index, 0) == 0) {
      msg_show(kIndexHelp);
      return false;
    }
  if (!px_ticker_is_valid(symbol)) return false;
  if (grp_stock_file_exists(symbol)) {
    msg_show(kStockFileHelp);
    return false;
  }
  // The refusals above leave the loaded record as it was; from here it is replaced.
  e = Editing{};
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
  // The list is asked first. A group file that the list does not know still supplies a record and
  // counts as existing; reading it also writes its members back sorted.
  if (ml_call(kListSlot, 0, 'G', key, e.record) > 0) {
    e.existing = true;
    if (lst_win_line_of(w, symbol) < 0) lst_win_fill(w, symbol);
  } else if (grp_record_from_file(symbol, e.record) == 0) {
    e.existing = true;
  } else {
    // Cleared again because a read that failed late may have filled part of the record.
    e.record = GroupListRecord{};
    if (w.count == kWindowLines) lst_win_fill(w, symbol);
  }
  std::snprintf(e.record.symbol, sizeof e.record.symbol, "%s", symbol.c_str());
  e.type_at_load = e.record.type[0];
  if (e.existing) {
    std::string first;
    // When the file holds data, its own first day replaces the one in the list record.
    e.has_data = grp_file_first_day(first, symbol) == 1;
    if (e.has_data) std::snprintf(e.record.first_date, sizeof e.record.first_date, "%s", first.c_str());
  }
  show(e);
  return true;
}

// A type change the members allow.
bool type_allowed(const Editing& e, char to) {
  const char from = e.type_at_load;
  // Without members, for a new record or for an unchanged type, anything goes. Otherwise S and A
  // may only change into each other, and the rest only into G, B or U: G to U passes, while G to S
  // and G to M do not.
  if (!has_members(e) || !from || from == to) return true;
  auto sector = [](char c) { return c == 'S' || c == 'A'; };
  if (sector(from) || sector(to)) return sector(from) && sector(to);
  return to == 'G' || to == 'B' || to == 'U';
}

// Field 5's rules: false to stay on the field.
bool date_entered(Editing& e) {
  DayNumber day;
  if (!gm_parse_date(value(DATE).c_str(), day)) return false;
  if (day > prm_params.data_date) {
    snd_beep();
    return false;
  }
  // Moved to a trading day before the comparison, so retyping a weekend date that leads to the
  // stored day counts as no change.
  day = gm_trading_on_or_after(day);
  const std::string old = e.first_day;
  const DayNumber old_day = static_cast<DayNumber>(std::atoi(old.c_str()));
  // Only an active group with data is held to its old start. An earlier day is refused and the old
  // date put back; a later one needs a confirmed reduction of the file.
  if (e.existing && e.has_data && value(STATUS) == "A" && !old.empty() && day != old_day) {
    if (day < old_day) {
      msg_show(kEarlierHelp);
      set(DATE, grp_date_text(old));
      return false;
    }
    // The record passed on still carries the old first date, as first_day changes only after every
    // check; the new day goes along separately.
    collect(e);
    if (grp_ask_reduce(day, e.record) != 1) {
      set(DATE, grp_date_text(old));
      return false;
    }
  }
  e.first_day = std::to_string(day);
  set(DATE, dt_serial_to_text(day));
  return true;
}

// Deletes the record and its file (asked first when the file holds data).
void delete_record(Editing& e, ListWindow& w) {
  const std::string symbol = value(SYMBOL);
  if (symbol.empty() || !px_ticker_is_valid(symbol)) return;
  // Any answer but 1 leaves the file, the window and the record alone.
  if (e.has_data && grp_ask_delete() != 1) return;
  sys_delete_file(px_file_name(prm_directory(DIR_GROUP), symbol, ".IDD"));
  lst_win_remove(w, symbol);
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
  GroupListRecord unused;
  ml_call(kListSlot, 0, 'D', key, unused);
  // Refilled only after the list deletion, so the deleted record cannot reappear in the window.
  if (w.count == 0) lst_win_fill_last(w);
}

// The window keys: true when the key moved the window (the record is then
// abandoned).
bool window_key(int16_t code, ListWindow& w) {
  switch (code) {
    // The result is true even when the window had nowhere to go, so the record is abandoned all
    // the same.
    case kKeyUp: lst_win_scroll_up(w); return true;
    case kKeyDown: lst_win_scroll_down(w); return true;
    case kKeyPgUp:
    case kKeyCtrlPgUp:
      // A page is up to kWindowLines single steps, ending early when a step reports that it did
      // not move.
      for (int i = 0; i < kWindowLines && lst_win_scroll_up(w); ++i) {
      }
      return true;
    case kKeyPgDn:
    case kKeyCtrlPgDn:
      for (int i = 0; i < kWindowLines && lst_win_scroll_down(w); ++i) {
      }
      return true;
    case kKeyCtrlEnd: lst_win_fill_last(w); return true;
    case kKeyCtrlHome: lst_win_fill(w, ""); return true;
    default: return false;
  }
}

}  // namespace

int grp_file_first_day(std::string& first_day, std::string_view symbol) {
  PriceFile f;
  std::memcpy(f.ticker, symbol.data(), std::min<size_t>(symbol.size(), 8));
  if (px_open(f, 1, PX_GROUP_ONLY) != 0) return 0;
  // A new group file starts and ends on the same day, so equal days mean no data yet, and
  // first_day is left unchanged.
  const bool data = f.first_day < f.last_day;
  if (data) first_day = std::to_string(f.first_day);
  px_close(f, 0, 0);
  return data ? 1 : 0;
}

int grp_ask_delete() {
  GmDialog d;
  gm_dialog_open(d, 8, 5, 15, 75, " DELETE GROUP/SECTOR FILE ");
  gm_dialog_text(10, 14, "Warning...by pressing the CTRL_BACKSPACE keys you have");
  gm_dialog_text(11, 14, "requested to delete the group/sector data file.");
  gm_dialog_text(13, 12, "Are you sure you want to delete the group data file?");
  gm_show_answer(13, 68, 0);
  const int answer = kbd_yes_no_or_key(1, 0, kKeyEnter);
  // A negative answer is neither yes nor no, so none is shown; the caller takes it as a refusal.
  if (answer >= 0) gm_show_answer(13, 68, answer);
  gm_dialog_close(d);
  return answer;
}

void grp_list_editor() {
  char path[KF_TEXT_SIZE] = {};
  std::strncpy(path, ml_group_list_path().c_str(), KF_MAX_KEY);
  GroupListRecord unused;
  if (ml_call(kListSlot, 0, 'O', path, unused) != 0) return;
  grp_draw_list_screen();
  ListWindow w;
  lst_win_fill(w, "");
  // Needed before the loop, which writes to the field values at once.
  fld_alloc_buffers(g_fields, FIELDS);
  bool leave = false;
  while (!leave) {
    // A new record from field 1.
    Editing e;
    blank_entry_line();
    for (EntryField& f : g_fields) f.value[0] = 0;
    int field = SYMBOL;
    // next_record ends this record, stored or abandoned, and starts a blank one; leave ends the
    // editor.
    bool next_record = false;
    while (!next_record && !leave) {
      int16_t code = 0;
      const int kind = gm_edit(g_fields[field], code);
      // Kind 1 brings the movement keys. The window gets them first, then left and right move
      // between fields, and other keys of this kind do nothing.
      if (kind == 1) {
        if (window_key(code, w)) {
          next_record = true;
        } else if (code == kKeyLeft) {
          if (field == STATUS && skips_type(e)) field = NAME;
          else if (field > SYMBOL) --field;
        } else if (code == kKeyRight) {
          if (field == SYMBOL) {
            // Moving right must load the record just as entering the symbol does, or the later
            // fields would have nothing behind them.
            if (value(SYMBOL).empty() || !symbol_entered(e, w)) field = SYMBOL;
            else field = NAME;
          } else if (field == DATE) {
            // Going right from the date wraps to the symbol and stores nothing.
            field = SYMBOL;
          } else {
            ++field;
            if (field == TYPE && skips_type(e)) field = STATUS;
          }
        }
        continue;
      }
      if (code == kKeyEsc) {
        // ESC leaves the editor only from the symbol field; elsewhere it drops the record's edits.
        if (field == SYMBOL) leave = true;
        else next_record = true;
        continue;
      }
      if (code == kKeyCtrlP) {
        menu_popup_list(grp_print_choices(), kPrintChoiceRow, kPrintChoiceColumn, grp_print_choice);
        continue;
      }
      if (code == kKeyCtrlBackspace) {
        // In the symbol field the record may not be loaded yet, so symbol_entered runs first;
        // delete_record needs has_data to know whether to ask.
        if (field != SYMBOL || symbol_entered(e, w)) delete_record(e, w);
        next_record = true;
        continue;
      }
      if (!gm_entered(kind, code)) continue;
      switch (field) {
        case SYMBOL:
          if (symbol_entered(e, w)) field = NAME;
          break;
        case NAME:
          field = skips_type(e) ? STATUS : TYPE;
          break;
        case TYPE: {
          if (value(TYPE).empty()) set(TYPE, "G");
          if (!type_allowed(e, value(TYPE)[0])) {
            msg_show(kTypeHelp);
            break;
          }
          field = STATUS;
          break;
        }
        case STATUS:
          field = DATE;
          break;
        case DATE: {
          if (!date_entered(e)) break;
          collect(e);
          // The members are edited inside the record, so the group file and the list record below
          // get the same list.
          grp_member_editor(0, e.record.type[0], e.record.symbol, e.record.members);
          // A file error ends the editor before the list record is stored, so the list keeps what
          // it had.
          if (save_group_file(e) != 0) {
            leave = true;
            break;
          }
          char key[KF_TEXT_SIZE] = {};
          std::strncpy(key, e.record.symbol, KF_MAX_KEY);
          ml_call(kListSlot, 0, 'S', key, e.record);
          lst_win_place(w, e.record.symbol);
          next_record = true;
          break;
        }
        default:
          break;
      }
    }
  }
  // Both ways out, ESC in the symbol field and a failed file save, pass through here.
  fld_free_buffers(g_fields, FIELDS);
  ml_call(kListSlot, 0, 'C', nullptr, unused);
}
