// Reorganize Group List: the list rebuilt from the *.IDD files of the group
// directory, the old pair kept aside as XXORVXX until the rebuild ends.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/group_reorganize.h"

#include <fcntl.h>

#include <cctype>
#include <cstring>
#include <string>

#include "common/block_file.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_keys.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"
#include "programs/groupmaint/list_screen.h"

namespace {

// Rebuilds the group list by scanning the directory for group files. The old pair is renamed aside
// first, the list is opened anew under its own name, and each readable file yields a record that
// is painted and stored. ListFiles remembers which halves were moved, so that the end can bring
// them back or delete them. The list is closed before that choice, because its files are then
// deleted or replaced.
constexpr int kListSlot = 0;
constexpr int kFileNameRow = 21, kFileNameColumn = 1;
constexpr int kFindNameOffset = 30, kFindNameBytes = 13;

// A delete that found nothing to delete is no failure.
bool deleted(const std::string& path) {
  // 2 is the DOS code for a file that was not found.
  const int rc = sys_delete_file(path);
  return rc == 0 || rc == 2;
}

// The moved flags are set only after a successful rename; restore and drop_backup touch a backup
// file only when its flag is set.
struct ListFiles {
  std::string list_dat, list_idx, backup_dat, backup_idx;
  bool moved_dat = false, moved_idx = false;
};

// Moves the old pair aside: 0, or the refused rename's code with nothing
// changed.
int move_aside(ListFiles& f) {
  // A missing half is skipped and its flag stays false, so a directory without a list gives 0 with
  // nothing moved.
  if (grp_path_exists(f.list_dat)) {
    if (int rc = sys_rename_file(f.list_dat, f.backup_dat)) return rc;
    f.moved_dat = true;
  }
  if (grp_path_exists(f.list_idx)) {
    if (int rc = sys_rename_file(f.list_idx, f.backup_idx)) {
      // The first rename is undone so that the pair stays together under one name.
      if (f.moved_dat && sys_rename_file(f.backup_dat, f.list_dat) == 0) f.moved_dat = false;
      return rc;
    }
    f.moved_idx = true;
  }
  return 0;
}

// The new pair goes and the old one comes back; a new file that cannot be
// deleted keeps the old one under its backup name. 0 or 1.
int restore(ListFiles& f) {
  // Both new files go before either rename, since the old names must be free for the backups to
  // return.
  if (!deleted(f.list_dat) || !deleted(f.list_idx)) return 1;
  int rc = 0;
  if (f.moved_dat && sys_rename_file(f.backup_dat, f.list_dat) != 0) rc = 1;
  if (f.moved_idx && sys_rename_file(f.backup_idx, f.list_idx) != 0) rc = 1;
  return rc;
}

void drop_backup(const ListFiles& f) {
  if (f.moved_dat) deleted(f.backup_dat);
  if (f.moved_idx) deleted(f.backup_idx);
}

// The next line of the list area, scrolling past its last row.
int next_line(int& line) {
  // With line at 0 the first row is kListTop, and each call hands out the next row down to
  // kListBottom. After that line stays put, and every call scrolls by one and hands out the bottom
  // row again.
  if (line <= kListBottom - kListTop) return kListTop + line++;
  scr_scroll_window(1, scr_color(kScreenFg), scr_color(kScreenBg), kListTop, 1, kListBottom, 78, 0);
  grp_draw_divider(kListBottom);
  return kListBottom;
}

}  // namespace

void grp_cut_at_noncapital(char* text) {
  // A digit, a blank or a lower-case letter ends the text: "Ab" becomes "A" and "g" becomes empty.
  for (char* p = text; *p; ++p)
    if (*p < 'A' || *p > 'Z') {
      *p = 0;
      return;
    }
}

int grp_record_from_file(std::string_view symbol, GroupListRecord& record) {
  record = GroupListRecord{};
  // A symbol as long as the field is refused too, because the copy below relies on the cleared
  // record for its terminating zero.
  if (symbol.size() >= sizeof record.symbol || !px_ticker_is_valid(symbol)) return -1;
  PriceFile g;
  std::memcpy(g.ticker, symbol.data(), symbol.size());
  if (int rc = px_open(g, 1, PX_GROUP_ONLY)) return rc;
  std::memcpy(record.symbol, symbol.data(), symbol.size());
  std::span<uint8_t> h(g.header, kBlockBytes);
  blk_get_text(h, 5, 35, record.name);
  record.type[0] = static_cast<char>(h[40]);
  record.status[0] = static_cast<char>(h[41]);
  grp_cut_at_noncapital(record.type);
  grp_cut_at_noncapital(record.status);
  std::snprintf(record.first_date, sizeof record.first_date, "%d", g.first_day);
  const char* slots = reinterpret_cast<const char*>(g.header + kHeaderMembersOffset);
  const int count = grp_member_count(slots);
  // Going slot by slot drops blanks inside names and whatever follows the first empty slot. The
  // sort then copies this tidied list over the one in the header buffer.
  for (int i = 0; i < count; ++i) grp_set_member(record.members, i, grp_member_at(slots, i));
  grp_sort_members(record.members, reinterpret_cast<char*>(g.header + kHeaderMembersOffset));
  const int rc = blk_write_block(g.fd, 1, g.header);
  const int closed = px_close(g, 0, 0);
  // The write's error goes first; the file has been closed either way.
  return rc ? rc : closed;
}

int grp_ask_interrupted(int backup_exists, std::string_view what) {
  GmDialog d;
  gm_dialog_open(d, 8, 6, 18, 75, "");
  const std::string w(what);
  gm_dialog_text(11, 8, "You have interrupted the creation of the " + w + ". If");
  gm_dialog_text(12, 8, "you escape processing at this time your " + w + " will");
  gm_dialog_text(13, 8, "be incomplete.");
  // -1 means undecided. A yes to restoring settles on 2 and skips the second question; a no, or no
  // backup, leads to the stop question, which gives 1 or 0.
  int answer = -1;
  if (backup_exists) {
    gm_dialog_text(13, 23, "Or you have the option of restoring your old");
    gm_dialog_text(14, 8, w);
    gm_dialog_text(15, 10, "Do you want to restore your " + w + " Files Y/N?");
    gm_show_answer(15, 67, 0);
    const int yes = kbd_yes_no(1);
    gm_show_answer(15, 67, yes);
    if (yes) answer = 2;
  }
  if (answer < 0) {
    gm_dialog_text(16, 20, "Do you want to stop processing Y/N?");
    gm_show_answer(16, 56, 0);
    const int yes = kbd_yes_no(1);
    gm_show_answer(16, 56, yes);
    answer = yes ? 1 : 0;
  }
  gm_dialog_close(d);
  return answer;
}

int grp_reorganize_list() {
  grp_draw_list_screen();
  scr_write_at(0, 26, scr_color(kTitleFg), scr_color(kFrameBg), " Reorganize Group List ");
  const std::string dir = prm_directory(DIR_GROUP);
  ListFiles files{dir + "GRPLIST.DAT", dir + "GRPLIST.IDX", dir + kBackupName + ".DAT",
                  dir + kBackupName + ".IDX"};
  // A pair that cannot be moved aside (a leftover backup) stops here.
  if (int rc = move_aside(files)) return rc;
  // Restoring is offered only when both halves of the old list were moved.
  const int backup = files.moved_dat && files.moved_idx;
  char path[KF_TEXT_SIZE] = {};
  std::strncpy(path, ml_group_list_path().c_str(), KF_MAX_KEY);
  GroupListRecord record;
  if (int rc = ml_call(kListSlot, 0, 'O', path, record)) {
    // Works whether or not the open created files, as deleting a missing one counts as done.
    restore(files);
    return rc;
  }
  int answer = 0, line = 0;
  bool failed = false;
  uint8_t find[kFindBufferBytes] = {};
  for (int found = sys_find_first(dir + "*.IDD", 0, find); found == 0 && !failed && !answer;
       found = sys_find_next(find)) {
    // The length is bounded because the name field need not hold a zero within its 13 bytes.
    const std::string name(reinterpret_cast<const char*>(find + kFindNameOffset),
                           strnlen(reinterpret_cast<const char*>(find + kFindNameOffset), kFindNameBytes));
    // The search mask guarantees the four characters cut here: ABC.IDD gives ABC.
    const std::string stem = name.substr(0, name.size() - 4);
    if (!stem.empty() && stem[0] == '$') {
      // Portfolio groups are made anew by the index computation.
      if (px_ticker_is_valid(stem)) deleted(dir + name);
    } else {
      std::string shown = name;
      // Padded to a fixed width so that a short name wipes out a longer one shown before it.
      shown.resize(kFindNameBytes, ' ');
      gm_value(kFileNameRow, kFileNameColumn, shown);
      const std::string symbol = grp_upper(stem);
      // 0 stores the record, a negative code skips the file and lets the scan go on, and a
      // positive code ends the rebuild.
      const int rc = grp_record_from_file(symbol, record);
      if (rc == 0) {
        grp_paint_record(next_line(line), record);
        char key[KF_TEXT_SIZE] = {};
        std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
        if (ml_call(kListSlot, 0, 'T', key, record) <= 0) failed = true;
      } else if (rc > 0) {
        failed = true;
      }
    }
    int16_t code = 0;
    // Polled once per file, after its record is stored, so a stop falls between records. After a
    // failure nothing is asked, since the old list comes back anyway.
    if (!failed && kbd_poll_key(code) == 0 && code == 27)
      answer = grp_ask_interrupted(backup, "Group/Sector List");
  }
  ml_call(kListSlot, 0, 'C', nullptr, record);
  // Only a finished scan, or the user's stop, keeps the new list.
  if (failed || answer == 2) {
    restore(files);
  } else {
    drop_backup(files);
  }
  // A stop by the user returns 0, with or without restoring.
  return failed ? 1 : 0;
}
