// Set RS Indicators: the screen, the clearing walk and the hierarchy walk.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/rs_settings.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/rs_symbols.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"

namespace {

// The values index g_fields, so both must keep the same order, and FIELDS must stay last as their
// count.
enum Field { MASTER = 0, CLEAR, SET, OVERWRITE, GO, FIELDS };
constexpr int kListSlot = 0, kTickerSlot = 1;
constexpr int kLogRs = 9;
constexpr int kSectorRow = 14, kGroupRow = 15, kTickerRow = 16, kShownColumn = 25;
constexpr int kStoppedHelp = 30, kNoMasterHelp = 38;

// In the braces, the first link is the field that Up or Left goes back to, such as SET (2) for
// OVERWRITE. The screen loop chooses the way forward itself, since it depends on the answers.
EntryField g_fields[FIELDS] = {
    {3, 40, {0, 1, 1, 0}, 0, 6, 'T', 29, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter Master Group/Sector Symbol or press ENTER for ZALL."},
    {7, 50, {0, 2, 2, 0}, 0, 2, 'C', 26, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to clear ALL RS ticker relationships."},
    {8, 50, {1, 3, 3, 1}, 0, 2, 'C', 27, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to set RS ticker relationships."},
    {9, 50, {2, 4, 4, 2}, 0, 2, 'C', 28, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to overwrite existing RS tickers, (N)o to fill in missing tickers."},
    {11, 41, {3, 4, 4, 3}, 0, 2, 'C', 37, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to continue, (N)o to exit."},
};

bool sector_type(char t) { return t == 'S' || t == 'A'; }
bool group_type(char t) { return t == 'G' || t == 'B' || t == 'M' || t == 'U'; }

std::string trimmed(const char* text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void show_ticker(std::string_view ticker) {
  std::string t(ticker);
  // The fixed width of 8 wipes the rest of a longer ticker shown before.
  t.resize(8, ' ');
  gm_value(kTickerRow, kShownColumn, t);
}

void show_group(const GroupListRecord& r) {
  std::string text = std::string(r.symbol) + "-" + trimmed(r.name);
  text.resize(42, ' ');
  gm_value(sector_type(r.type[0]) ? kSectorRow : kGroupRow, kShownColumn, text);
}

void show_answer(Field f) {
  gm_value(g_fields[f].row, g_fields[f].column, g_fields[f].value[0] == 'Y' ? "Yes" : "No ");
}

}  // namespace

// The return value tells whether Escape was pressed, not whether the write worked: a failed write
// is only logged, and the walk goes on.
int rs_set_one(RsWalk& walk, std::string_view parent, std::string_view symbol, int lookup) {
  const std::string s(symbol), p(parent);
  bool write = true;
  if (!walk.overwrite) {
    std::string first, second;
    // Without overwrite, a symbol is left alone only if its second RS symbol could be read and is
    // not empty; after a failed read the write is still tried.
    if (px_read_rs_symbols(2, s, first, second, lookup) == 0 && !second.empty()) write = false;
  }
  if (write && px_write_rs_symbols(2, s.c_str(), "", p.c_str(), lookup) != 0) {
    std::string message = "no RS relationship set for " + s + " ";
    if (!p.empty()) message += "in " + p;
    log_append(kLogRs, 0, "", prm_params.data_date, message);
  }
  return kbd_escape_pressed();
}

// Walks depth first from the master symbol. A symbol without a group record is taken as a ticker
// and gets its parent written; a sector or group is entered once, its members are handled with it
// as their parent, and it gets its own parent written too. The entered set holds upper-case
// symbols, so spelling in another case does not get round the cycle check.
int rs_set_tree(RsWalk& walk, std::string_view parent, std::string_view symbol) {
  GroupListRecord record;
  if (grp_get_record(symbol, record) <= 0) {
    show_ticker(symbol);
    return rs_set_one(walk, parent, symbol, PX_STOCK_FIRST);
  }
  const char type = record.type[0];
  if (!sector_type(type) && !group_type(type)) return 0;  // other letters are passed over
  // Met again (a cycle): only its own relationship.
  if (!walk.entered.insert(grp_upper(symbol)).second) return rs_set_one(walk, parent, symbol, PX_GROUP_ONLY);
  show_group(record);
  char members[kMemberListBytes];
  std::memcpy(members, record.members, kMemberListBytes);
  const int count = grp_member_count(members);
  int rc = 0;
  for (int slot = 0; slot < count && !rc; ++slot) {
    const std::string member = grp_member_at(members, slot);
    // Deactivated members of a group are passed over.
    if (group_type(type) && !std::isupper(static_cast<unsigned char>(member[0]))) continue;
    // Here the current symbol is the member's parent, while the next call links the symbol to its
    // own parent: for ticker T in group G of sector S, T gets G and then G gets S. A nonzero rc
    // from either call ends the loop and so unwinds every level.
    rc = rs_set_tree(walk, symbol, member);
    if (!rc) rc = rs_set_one(walk, parent, symbol, PX_GROUP_ONLY);
  }
  if (!parent.empty()) grp_get_record(parent, record);
  return rc;
}

// Clears the tickers of the ticker list first, then the symbols of the group list. The group list
// must already be open on kListSlot, which rs_settings_screen sees to and also closes. Returns 1
// when stopped by Escape, else 0; symbols cleared up to then stay cleared.
int rs_clear_all() {
  char path[KF_TEXT_SIZE] = {};
  std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
  TickerListRecord t;
  char key[KF_TEXT_SIZE] = {};
  auto cleared = [](const std::string& symbol, int lookup) {
    if (px_write_rs_symbols(2, symbol.c_str(), "", "", lookup) != 0)
      log_append(kLogRs, 0, "", prm_params.data_date, "RS relationship not cleared for " + symbol);
  };
  // If the ticker list cannot be opened, its part is skipped and the groups are still cleared.
  if (ml_call(kTickerSlot, 0, 'O', path, t) == 0) {
    for (int rc = ml_call(kTickerSlot, 0, 'F', key, t); rc > 0;
         rc = ml_call(kTickerSlot, 0, 'N', key, t)) {
      const std::string ticker = trimmed(t.ticker);
      show_ticker(ticker);
      cleared(ticker, PX_STOCK_FIRST);
      if (kbd_escape_pressed()) {
        // The ticker list was opened here, so it must also be closed on this early way out.
        ml_call(kTickerSlot, 0, 'C', nullptr, t);
        return 1;
      }
    }
    ml_call(kTickerSlot, 0, 'C', nullptr, t);
  }
  GroupListRecord g;
  for (int rc = ml_call(kListSlot, 0, 'F', key, g); rc > 0; rc = ml_call(kListSlot, 0, 'N', key, g)) {
    show_group(g);
    cleared(g.symbol, PX_GROUP_ONLY);
    if (kbd_escape_pressed()) return 1;
  }
  return 0;
}

// Runs in three stages: the fields are filled in, a last question confirms, then the clearing and
// the setting run. The group list stays open throughout, because rs_clear_all reads it on the same
// slot. Returns the open error, 1 after a stop by Escape, or 0, which also covers leaving without
// doing anything.
int rs_settings_screen() {
  char path[KF_TEXT_SIZE] = {};
  std::strncpy(path, ml_group_list_path().c_str(), KF_MAX_KEY);
  GroupListRecord unused;
  if (int rc = ml_call(kListSlot, 0, 'O', path, unused)) return rc;
  gm_clear_and_frame(1, 18, 5, 75, " Set RS Indicators ");
  scr_separator_line(5, 5, 70, scr_color(kFrameFg), scr_color(kFrameBg));
  scr_separator_line(12, 5, 70, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(3, 10, "Master Group/Sector Symbol:");
  gm_label(7, 10, "Clear RS Indicator Relationships (Y/N)?");
  gm_label(8, 10, "Set RS Indicator Relationships   (Y/N)?");
  gm_label(9, 10, "Overwrite existing RS Indicators (Y/N)?");
  gm_label(14, 14, "RS Sector:");
  gm_label(15, 14, " RS Group:");
  gm_label(16, 14, "   Ticker:");
  fld_alloc_buffers(g_fields, FIELDS);
  for (Field f : {CLEAR, SET, OVERWRITE}) {
    g_fields[f].value[0] = 'N';
    show_answer(f);
  }
  int field = MASTER;
  bool go = false, cancelled = false;
  while (!go && !cancelled) {
    EntryField& f = g_fields[field];
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    if (kind == 0 && code == kKeyEsc) {
      cancelled = true;
      break;
    }
    if (field != MASTER) show_answer(static_cast<Field>(field));
    const bool back = kind == 1 && (code == kKeyUp || code == kKeyLeft);
    const bool on = gm_entered(kind, code) || (kind == 1 && (code == kKeyRight || code == kKeyDown));
    // Any other key that ends the edit leaves the field where it is, and it is edited again.
    if (!back && !on) continue;
    if (back) {
      field = f.links[0];
      continue;
    }
    switch (field) {
      case MASTER:
        // An empty entry becomes ZALL before the check, so the default must exist as a group file
        // too. If the check fails, field is unchanged and the symbol is asked for again.
        if (!f.value[0]) gm_set_value(f, "ZALL");
        if (!grp_group_file_exists(f.value)) {
          msg_show(kNoMasterHelp);
          break;
        }
        field = CLEAR;
        break;
      case CLEAR:
        field = SET;
        break;
      case SET: {
        // Both answers No leave nothing to do and lead back to the symbol. With Clear on Yes the
        // overwrite question is skipped and set to Yes, as no old relationships are meant to be
        // kept. Only Set without Clear needs the question.
        const bool clear = g_fields[CLEAR].value[0] == 'Y', set = g_fields[SET].value[0] == 'Y';
        if (!clear && !set) {
          field = MASTER;
        } else if (clear) {
          g_fields[OVERWRITE].value[0] = 'Y';
          show_answer(OVERWRITE);
          go = true;
        } else {
          field = OVERWRITE;
        }
        break;
      }
      case OVERWRITE:
        go = true;
        break;
      default:
        break;
    }
  }
  int status = 0;
  if (go) {
    gm_label(11, 10, "Do you wish to continue (Y/N)?");
    // Starting from No means that pressing Enter alone changes nothing on file.
    g_fields[GO].value[0] = 'N';
    show_answer(GO);
    for (;;) {
      int16_t code = 0;
      const int kind = gm_edit(g_fields[GO], code);
      if (kind == 0 && code == kKeyEsc) {
        cancelled = true;
        break;
      }
      show_answer(GO);
      if (gm_entered(kind, code)) {
        cancelled = g_fields[GO].value[0] != 'Y';
        break;
      }
    }
  }
  if (go && !cancelled) {
    const bool clear = g_fields[CLEAR].value[0] == 'Y', set = g_fields[SET].value[0] == 'Y';
    if (clear) status = rs_clear_all();
    // Setting waits for a clearing that ran to its end: after Escape the status is 1 and the walk
    // is not started.
    if (status == 0 && set) {
      RsWalk walk;
      walk.overwrite = g_fields[OVERWRITE].value[0] == 'Y';
      status = rs_set_tree(walk, "", g_fields[MASTER].value);
    }
    if (status == 1) msg_show(kStoppedHelp);
  }
  // The buffers hold the answers and the master symbol that the walk reads, so they are freed only
  // after it. Cancelling comes through here as well, which also closes the group list.
  fld_free_buffers(g_fields, FIELDS);
  ml_call(kListSlot, 0, 'C', nullptr, unused);
  return status;
}
