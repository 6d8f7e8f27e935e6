// The member editor: slots, cursor moves, checks of typed members.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/member_editor.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/master_lists.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"

namespace {

// Edits a group's member list in a pop-up window, working on a copy in Slots and writing it back
// when the loop ends. The members stay packed from slot 0, and the cursor may go no further than
// the first empty slot, so the list has no gaps. A typed member passes through check, which may
// refuse it or change its case before it is stored. The saved screen area is restored at the end.
constexpr int kOwnSymbolHelp = 17, kNoStockHelp = 18, kNoGroupHelp = 19, kDuplicateHelp = 20,
              kNotFundHelp = 40;
constexpr int kLeft = 11, kRight = 66, kPerRow = 5, kRows = 10;

struct Slots {
  std::string text[GROUP_MEMBER_SLOTS];
  int count = 0;
  int offset = 0;
  // Five slots to a row, 11 columns apart: slot 7 is on row offset + 7 at column 13 + 22 = 35.
  int row(int k) const { return offset + 6 + k / kPerRow; }
  int column(int k) const { return 13 + 11 * (k % kPerRow); }
  void show(int k) const {
    // A slot at or past the count is painted as eight blanks, which is how a vacated slot
    // disappears from the screen.
    std::string t = k < count ? text[k] : "";
    t.resize(8, ' ');
    gm_value(row(k), column(k), t);
  }
};

// 0 missing; 1 present; for a stock, `type` gets its security type.
int member_file(std::string_view member, bool group, char& type) {
  // Checked first because the name is then copied into the file record by its own length.
  if (!px_ticker_is_valid(member)) return 0;
  PriceFile f;
  std::memcpy(f.ticker, member.data(), member.size());
  const int rc = group ? px_open(f, 1, PX_GROUP_ONLY) : px_open_stock_header(f, 1);
  if (rc) return 0;
  type = f.security_type;
  px_close(f, 0, 0);
  return 1;
}

// The typed member as it is kept, or "" when refused (its help shown).
std::string check(const Slots& s, int at, char group_type, std::string_view own,
                  const std::string& typed) {
  const bool sector = group_type == 'S' || group_type == 'A';
  // A sector cannot contain itself; the comparison ignores case.
  if (sector && grp_upper(typed) == grp_upper(own)) {
    msg_show(kOwnSymbolHelp);
    return "";
  }
  char security = 0;
  std::string kept = grp_upper(typed);
  if (!member_file(typed, sector, security)) {
    if (sector) {
      msg_show(kNoGroupHelp);
      return "";
    }
    msg_show(kNoStockHelp);
    // A stock without a file is accepted after its help, in lower case. The fund test below is
    // then skipped, as there is no file to give a security type.
    kept = grp_lower(typed);
  } else if (group_type == 'M' && security != 'M') {
    msg_show(kNotFundHelp);
    return "";
  }
  // Case is ignored, so a deactivated "abc" also blocks "ABC" in another slot. The slot being
  // edited is left out, so "ABC" can replace its own "abc".
  for (int k = 0; k < s.count; ++k)
    if (k != at && grp_upper(s.text[k]) == grp_upper(kept)) {
      msg_show(kDuplicateHelp);
      return "";
    }
  return kept;
}

void remove_slot(Slots& s, int at) {
  if (at >= s.count) return;
  for (int k = at; k + 1 < s.count; ++k) s.text[k] = s.text[k + 1];
  s.text[--s.count].clear();
  // Repaints from the removed slot up to and including the new count, so the slot just vacated is
  // blanked too.
  for (int k = at; k <= s.count; ++k) s.show(k);
}

}  // namespace

void grp_member_editor(int row_offset, char type, std::string_view symbol, char* members) {
  const int top = row_offset + 4, bottom = row_offset + 17;
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, kLeft, bottom, kRight)));
  scr_save_rect(top, kLeft, bottom, kRight, saved);
  scr_scroll_window(0, scr_color(kScreenFg), scr_color(kScreenBg), top, kLeft, bottom, kRight, 0);
  scr_draw_box(top, bottom, kLeft, kRight, 3, scr_color(kFrameFg), scr_color(kFrameBg),
               scr_color(kTitleFg), " List of Symbols ");
  Slots s;
  s.offset = row_offset;
  s.count = grp_member_count(members);
  for (int k = 0; k < s.count; ++k) s.text[k] = grp_member_at(members, k);
  for (int k = 0; k < s.count; ++k) s.show(k);

  EntryField f{0, 0, {}, 0, 9, 'T', 6, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, "Enter symbol for inclusion in sector or group or Ctrl/Backspace to delete."};
  fld_alloc_buffers(&f, 1);
  // Starts on the first empty slot, ready for a new member, or on slot 0 when the list is full.
  int at = s.count < GROUP_MEMBER_SLOTS ? s.count : 0;
  for (;;) {
    f.row = static_cast<int16_t>(s.row(at));
    f.column = static_cast<int16_t>(s.column(at));
    std::strncpy(f.value, at < s.count ? s.text[at].c_str() : "", f.width - 1);
    f.value[f.width - 1] = 0;
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    // ESC drops just the text in the current field: the changes already made to the slots are
    // still written back below.
    if (kind == 0 && code == kKeyEsc) break;
    if (kind == 1) {
      int to = at;
      switch (code) {
        case kKeyHome:
        case kKeyCtrlHome: to = 0; break;
        case kKeyUp: to = at - kPerRow; break;
        case kKeyDown: to = at + kPerRow; break;
        case kKeyLeft: to = at - 1; break;
        case kKeyRight: to = at + 1; break;
        case kKeyEnd:
        case kKeyCtrlEnd: to = s.count > 0 ? s.count - 1 : 0; break;
        default: break;
      }
      // The slot after the last member takes a new one; slots past it are empty.
      if (to < 0 || to >= kRows * kPerRow || to > s.count || to >= GROUP_MEMBER_SLOTS) {
        snd_beep();
      } else {
        // Repaints the stored member, so text typed but not entered is discarded by a cursor move.
        s.show(at);
        at = to;
      }
      continue;
    }
    if (code == kKeyCtrlBackspace) {
      remove_slot(s, at);
      continue;
    }
    if (!gm_entered(kind, code)) continue;
    std::string typed = f.value;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (typed.empty()) {
      // Blanking a member and pressing Enter removes it; the next one moves into the same slot, so
      // the position stays.
      if (at < s.count) {
        remove_slot(s, at);
        continue;
      }
      break;  // Enter on an empty slot ends the list
    }
    // An unchanged member is not checked again, so stepping through the list with Enter shows no
    // help for deactivated ones.
    if (at < s.count && typed == s.text[at]) {
      ++at;
    } else {
      const std::string kept = check(s, at, type, symbol, typed);
      if (kept.empty()) {
        s.show(at);
        continue;
      }
      s.text[at] = kept;
      if (at == s.count) ++s.count;
      s.show(at);
      ++at;
    }
    if (at >= GROUP_MEMBER_SLOTS) break;
  }
  fld_free_buffers(&f, 1);
  // Cleared first, so that members removed during editing leave nothing behind the shorter list.
  // Sorting waits until here, which keeps the slots still while the user edits.
  std::memset(members, 0, kMemberListBytes);
  for (int k = 0; k < s.count; ++k) grp_set_member(members, k, s.text[k]);
  grp_sort_members(members, nullptr);
  scr_restore_rect(top, kLeft, bottom, kRight, saved);
  mem_free(saved);
}
