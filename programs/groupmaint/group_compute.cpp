// The group and sector engines and the runs over one symbol or the list.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/group_compute.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_log.h"
#include "common/dos_services.h"
#include "common/screen.h"
#include "market/comm_settings.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"

namespace {

// Brings group and sector index files up to date, for one symbol or for the whole list. Both runs
// set up a GroupRun, then hand each symbol to an engine by its type letter: a sector first
// computes its member groups, recursively, and then runs through the group engine itself. The
// engines write the file header and report one change code, which is then carried over to the list
// record in slot 0. The run's set of entered symbols ends cycles and keeps a group from being
// computed twice, so a symbol must be entered before its engine starts.
constexpr int kUpdateGroupLog = 6;
constexpr int kListSlot = 0;
constexpr int kHeaderTypeOffset = 40, kHeaderStatusOffset = 41;
constexpr int kProgressRow = 16, kStepColumn = 6, kMemberColumn = 20;
constexpr int kSectorRow = 12, kGroupRow = 14, kSymbolColumn = 18, kNameColumn = 25;

bool stock_member_type(char type) {
  return type == 'G' || type == 'B' || type == 'M' || type == 'U';
}
bool sector_type(char type) { return type == 'S' || type == 'A'; }

// Padded to eight so a short name wipes out the longer one before it.
void show_member(const GroupRun& run, std::string_view member) {
  if (!run.interactive) return;
  std::string text(member);
  text.resize(8, ' ');
  gm_value(kProgressRow, kMemberColumn, text);
}

// The record of the key from the open group list: its record number or 0.
// 0 when stored; 1 when not (the file layer has shown its dialog).
int store_record(GroupListRecord& record) {
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, record.symbol, strnlen(record.symbol, sizeof record.symbol - 1));
  // A record without a symbol has no key to store under and counts as done.
  if (!key[0]) return 0;
  // Only a positive result from the list means stored; zero and negative both become 1.
  return ml_call(kListSlot, 0, 'S', key, record) > 0 ? 0 : 1;
}

// The header status of a group without members: 'A' becomes 'I'.
int deactivate_file(std::string_view symbol) {
  PriceFile g;
  grp_name_file(g, symbol);
  int rc = px_open(g, 1, PX_GROUP_ONLY);
  // A group with no file has no status to change, so this is success.
  if (rc == -1) return 0;
  if (rc) return rc;
  // Any status but 'A' is left as it stands, and the header is not rewritten.
  if (g.header[kHeaderStatusOffset] != 'A') {
    px_close(g, 0, 0);
    return 0;
  }
  g.header[kHeaderStatusOffset] = 'I';
  rc = px_write_group_header(g, 0, 0);
  // The file is closed whether or not the header was written; the write's result is what the
  // caller gets.
  px_close(g, 0, 0);
  return rc;
}

// A record without members and status 'A': 'I' in the list and the file.
int deactivate_empty(GroupRun& run, GroupListRecord& record) {
  if (record.status[0] != 'A') return 0;
  const std::string symbol(record.symbol);
  // The list is changed first; if storing fails, the file keeps its 'A'.
  if (int rc = grp_log_status_change(run, 0, 1, symbol, record.members)) return rc;
  return deactivate_file(symbol);
}

// The engines' status change as the group list takes it.
int apply_change(GroupRun& run, int change, std::string_view symbol, const char* members) {
  // A changed list alone needs only the members stored and no log line. The two status changes use
  // action 1, which stores status and members together, so a list that changed in the same
  // computation is not lost.
  switch (change) {
    case GRP_LIST_CHANGED:
      return grp_log_status_change(run, 0, 2, symbol, members);
    case GRP_DEACTIVATED:
      return grp_log_status_change(run, 0, 1, symbol, members);
    case GRP_REACTIVATED:
      return grp_log_status_change(run, 1, 1, symbol, members);
    default:
      return 0;
  }
}

int compute_by_type(GroupRun& run, int& change, std::string_view symbol, char* members, char type,
                    int mode, DayNumber first_date, DayNumber last_date) {
  // Cleared first, so types that neither engine takes report no change.
  change = 0;
  if (sector_type(type))
    return grp_compute_sector(run, change, symbol, members, mode, first_date, last_date);
  if (stock_member_type(type))
    return grp_compute_group(run, change, symbol, members, type, mode, first_date, last_date);
  return 0;  // other letters are passed over
}

// Runs one top-level computation with the current data day standing in for
// the data date.
template <typename Body>
int with_current_day(int interactive, Body body) {
  GroupRun run;
  run.interactive = interactive;
  run.current = grp_current_data_day();
  // The saved date is put back after the body returns. The bodies are lambdas, so their early
  // returns still pass through the restore.
  const DayNumber saved = prm_params.data_date;
  prm_params.data_date = run.current;
  const int rc = body(run);
  prm_params.data_date = saved;
  return rc;
}

bool open_group_list(bool create) {
  std::string name = "GRPLIST";
  // A non-zero answer means the list was not found under its plain name. Without create that ends
  // the attempt; with it the name comes from ml_group_list_path.
  if (kf_files_exist(prm_directory(DIR_GROUP), name) != 0) {
    if (!create) return false;
    name = ml_group_list_path();
  }
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, name.c_str(), KF_MAX_KEY);
  GroupListRecord unused;
  return ml_call(kListSlot, 0, 'O', text, unused) == 0;
}

void close_group_list() {
  GroupListRecord unused;
  ml_call(kListSlot, 0, 'C', nullptr, unused);
}

}  // namespace

DayNumber grp_current_data_day() {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  DayNumber expected = 0, previous = 0;
  int intraday = 0;
  cfg_expected_data_day(dt_serial_of_date(day, month, year), expected, previous, intraday);
  return expected;
}

void grp_show_step(const GroupRun& run, const char* step) {
  if (!run.interactive) return;
  std::string text = step;
  // Twelve is the length of "initializing", the longest step; shorter ones are padded to wipe it
  // out.
  text.resize(12, ' ');
  gm_value(kProgressRow, kStepColumn, text);
}

void grp_show_name(const GroupRun& run, char type, std::string_view symbol,
                   std::string_view name) {
  if (!run.interactive) return;
  const int row = sector_type(type) ? kSectorRow : kGroupRow;
  std::string s(symbol), n(name);
  // The symbol gets the 7 columns from 18 to 24, so the name always starts in column 25; anything
  // longer is cut.
  s.resize(kNameColumn - kSymbolColumn, ' ');
  n.resize(35, ' ');
  gm_value(row, kSymbolColumn, s + n);
}

// Builds the day list, adds up every member's ratios over it, stores the index days and then
// settles the header's status. The order matters: the weights in the day list are complete only
// after the last member, so nothing is stored before that.
int grp_compute_group(GroupRun& run, int& change, std::string_view symbol, char* members,
                      char type, int mode, DayNumber first_date, DayNumber last_date) {
  change = 0;
  // The walk works on its own copy: the caller's record may be reread.
  char list[kMemberListBytes];
  std::memcpy(list, members, kMemberListBytes);
  bool list_changed = false, had_data = false, ran = false;
  grp_show_step(run, "initializing");
  GroupDayList days;
  // A copy, because grp_build_day_list may turn it into a recompute when the file holds no days;
  // storing must then follow the changed mode.
  int pass_mode = mode;
  int rc = grp_build_day_list(run, symbol, pass_mode, days, first_date, last_date);
  if (rc != 0 && rc != GRP_LIST_CUT && rc != GRP_UP_TO_DATE) return rc;
  // An up-to-date file skips the whole pass. `ran` stays false, which keeps grp_finish_status from
  // taking the lack of new data for an empty group.
  if (rc != GRP_UP_TO_DATE) {
    // Without a memory limit one pass covers the range.
    ran = true;
    grp_show_step(run, "processing");
    DayNumber latest = 0;
    const int count = grp_member_count(list);
    for (int slot = 0; slot < count; ++slot) {
      const std::string member = grp_member_at(list, slot);
      show_member(run, member);
      const int r = grp_accumulate_member(run, MemberWeight{}, member, type, days, had_data, latest);
      const unsigned char lead = static_cast<unsigned char>(member[0]);
      // The case of a member's first letter records whether its file was found: a capital turns
      // small when the file is not found, and back when it is. Testing the case first means the
      // toggle happens only on a real change. A member of a sector is skipped without being
      // marked.
      if (r == GRP_NOT_FOUND) {
        if (stock_member_type(type) && std::isupper(lead))
          list_changed |= grp_toggle_member_case(symbol, slot, list, run.current) != 0;
      } else if (r == 0) {
        if (stock_member_type(type) && std::islower(lead))
          list_changed |= grp_toggle_member_case(symbol, slot, list, run.current) != 0;
      } else {
        return r;
      }
      // Leaving here skips both storing and the status update, so the days added up so far are
      // dropped.
      if (grp_check_discontinue(run)) return GRP_DISCONTINUED;
    }
    // Without data from any member no index day is written, and the status step may then
    // deactivate the group.
    if (had_data) {
      grp_show_step(run, "storing");
      DayNumber next_first = first_date;
      rc = grp_store_index_days(run, symbol, pass_mode, days, list, latest, next_first);
      // Only a positive result ends the computation; otherwise the status step still runs and its
      // result replaces this one.
      if (rc > 0) return rc;
    }
  }
  rc = grp_finish_status(run, symbol, ran, had_data, list_changed ? list : nullptr, change);
  // Copied after grp_finish_status, which sorts the list in place, so the caller gets the order
  // written to the header.
  if (list_changed) std::memcpy(members, list, kMemberListBytes);
  return rc;
}

// Works depth first: each member group is brought up to date before the sector's own index, which
// is computed from the members' files. Members that are unusable, unlisted or without a file are
// passed over and do not end the run.
int grp_compute_sector(GroupRun& run, int& change, std::string_view symbol, char* members,
                       int mode, DayNumber first_date, DayNumber last_date) {
  change = 0;
  char list[kMemberListBytes];
  std::memcpy(list, members, kMemberListBytes);
  const int count = grp_member_count(list);
  for (int slot = 0; slot < count; ++slot) {
    const std::string member = grp_member_at(list, slot);
    if (!grp_member_is_usable(member)) continue;
    // Met again in this run (a cycle): its file is used as it stands.
    if (run.entered.count(grp_upper(member))) continue;
    GroupListRecord record;
    if (grp_get_record(member, record) <= 0) continue;
    if (!grp_group_file_exists(member)) continue;  // missing files are skipped
    // Entered before its computation, not after: if SEC1 holds SEC2 and SEC2 holds SEC1, the inner
    // walk finds SEC1 already entered and stops there.
    run.entered.insert(grp_upper(member));
    grp_show_name(run, record.type[0], member, record.name);
    if (grp_member_count(record.members) > 0) {
      int member_change = 0;
      int rc = compute_by_type(run, member_change, member, record.members, record.type[0], mode,
                               first_date, last_date);
      if (rc) return rc;
      // The list record is updated for each member as soon as it is done, so a later stop leaves
      // finished members in step with their files.
      if ((rc = apply_change(run, member_change, member, record.members))) return rc;
    } else if (int rc = deactivate_empty(run, record)) {
      return rc;
    }
    if (grp_check_discontinue(run)) return GRP_DISCONTINUED;
  }
  std::string own(symbol);
  // A sector goes through the group engine as type 'S', so its members are opened as group files
  // and their letters are not toggled.
  return grp_compute_group(run, change, own, members, 'S', mode, first_date, last_date);
}

// Settles the header in one open and at most one write, and reports a single change code through
// `change`.
int grp_finish_status(GroupRun& run, std::string_view symbol, bool ran, bool had_data,
                      char* changed_list, int& change) {
  change = 0;
  PriceFile g;
  grp_name_file(g, symbol);
  if (int rc = px_open(g, 0, PX_GROUP_ONLY)) return rc;
  if (changed_list) {
    grp_sort_members(changed_list, reinterpret_cast<char*>(g.header + kHeaderMembersOffset));
    change = GRP_LIST_CHANGED;
  }
  const char status = static_cast<char>(g.header[kHeaderStatusOffset]);
  // Needs a pass that really ran; an update with nothing to do must not turn an active group into
  // 'I'.
  if (ran && !had_data && status == 'A') {
    g.header[kHeaderStatusOffset] = 'I';
    // Replaces GRP_LIST_CHANGED if both happened. Nothing is lost, since the list store for a
    // status change takes the members too.
    change = GRP_DEACTIVATED;
  } else if (had_data && status == 'I') {
    g.header[kHeaderStatusOffset] = 'A';
    change = GRP_REACTIVATED;
  }
  const int rc = change ? px_write_group_header(g, run.current, 0) : 0;
  px_close(g, 0, 0);
  return rc;
}

int grp_empty_group_file(std::string_view symbol) {
  PriceFile g;
  grp_name_file(g, symbol);
  int rc = px_open(g, 1, PX_GROUP_ONLY);
  if (rc == -1) return 0;
  if (rc) return rc;
  // Equal first and last days are the mark of an empty file; grp_build_day_list sees it and forces
  // a recompute.
  g.last_day = g.previous_last_day = g.first_day;
  rc = px_write_group_header(g, 0, 1);
  px_close(g, 0, 0);
  return rc;
}

namespace {

int reset_members(const char* members, std::set<std::string>& seen) {
  const int count = grp_member_count(members);
  for (int slot = 0; slot < count; ++slot) {
    const std::string member = grp_member_at(members, slot);
    // Names are compared in capitals, so a member marked with a small letter still matches. The
    // set also ends the recursion when sectors contain each other.
    if (!grp_member_is_usable(member) || !seen.insert(grp_upper(member)).second) continue;
    PriceFile g;
    grp_name_file(g, member);
    int rc = px_open(g, 1, PX_GROUP_ONLY);
    if (rc == -1) continue;
    if (rc) return rc;
    const char type = static_cast<char>(g.header[kHeaderTypeOffset]);
    char inner[kMemberListBytes];
    // The inner list is copied out while the header is in hand; the recursion below starts only
    // after the file is closed, so nested sectors do not pile up open files.
    std::memcpy(inner, g.header + kHeaderMembersOffset, kMemberListBytes);
    g.last_day = g.previous_last_day = g.first_day;
    rc = px_write_group_header(g, 0, 1);
    px_close(g, 0, 0);
    if (rc) return rc;
    if (sector_type(type) && (rc = reset_members(inner, seen))) return rc;
  }
  return 0;
}

}  // namespace

int grp_reset_sector_members(const char* members) {
  std::set<std::string> seen;
  return reset_members(members, seen);
}

int grp_log_status_change(GroupRun& run, int reactivated, int action, std::string_view symbol,
                          const char* members) {
  if (action != 2 && run.log_lines)
    log_append(kUpdateGroupLog, 1, symbol, run.current,
               reactivated ? "Members reactivated" : "No members - deactivated");
  if (action != 1 && action != 2) return 0;
  GroupListRecord record;
  // A symbol that is not in the list has no record to keep in step, and that is no error.
  if (grp_get_record(symbol, record) <= 0) return 0;
  // The status is a one-letter text, so its terminator is set along with the letter.
  if (action == 1) record.status[0] = reactivated ? 'A' : 'I', record.status[1] = 0;
  std::memcpy(record.members, members, kMemberListBytes);
  return store_record(record);
}

// Takes type, status and members from the file's own header, so a group can be computed without
// being in the list.
int grp_compute_one(int interactive, std::string_view symbol, int mode, DayNumber first_date,
                    DayNumber last_date) {
  return with_current_day(interactive, [&](GroupRun& run) {
    PriceFile g;
    grp_name_file(g, symbol);
    int rc = px_open(g, 0, PX_GROUP_ONLY);
    if (rc) return rc;
    const char type = static_cast<char>(g.header[kHeaderTypeOffset]);
    const char status = static_cast<char>(g.header[kHeaderStatusOffset]);
    const std::string name = g.name;
    char members[kMemberListBytes];
    std::memcpy(members, g.header + kHeaderMembersOffset, kMemberListBytes);
    // Closed before any computing, because the engines open the same file again by its symbol.
    px_close(g, 0, 0);
    // The list may be absent; the flag makes sure that only a list opened here is closed at the
    // end.
    const bool listed = open_group_list(false);
    run.entered.insert(grp_upper(symbol));
    if (grp_member_count(members) > 0) {
      if (mode == GRP_RECOMPUTE) {
        grp_show_step(run, "initializing");
        // The member groups are emptied first and the sector itself after them; if a member fails,
        // the sector's own file is left as it was.
        if (sector_type(type)) rc = grp_reset_sector_members(members);
        if (!rc) rc = grp_empty_group_file(symbol);
      }
      if (!rc) {
        grp_show_step(run, "processing");
        grp_show_name(run, type, symbol, name);
        int change = 0;
        rc = compute_by_type(run, change, symbol, members, type, mode, first_date, last_date);
        if (!rc) rc = apply_change(run, change, symbol, members);
      }
    } else if (status == 'A') {
      rc = grp_log_status_change(run, 0, 1, symbol, members);
      if (!rc) rc = deactivate_file(symbol);
    }
    if (listed) close_group_list();
    return rc;
  });
}

// Walks a fixed set of keys gathered up front and reads each record afresh when its turn comes, so
// it sees what earlier computations stored.
int grp_compute_all(int interactive, int mode, DayNumber first_date, DayNumber last_date) {
  return with_current_day(interactive, [&](GroupRun& run) {
    if (!open_group_list(true)) return 1;
    // The keys first: storing records moves the list's position.
    std::vector<std::string> keys;
    {
      char key[KF_TEXT_SIZE] = {};
      GroupListRecord record;
      for (int rc = ml_call(kListSlot, 0, 'F', key, record); rc > 0;
           rc = ml_call(kListSlot, 0, 'N', key, record))
        keys.push_back(record.symbol);
    }
    int rc = 0;
    // All files are emptied in a pass of their own, before the first is computed. Emptying them
    // one by one could wipe a group already computed as a sector's member.
    if (mode == GRP_RECOMPUTE) {
      grp_show_step(run, "initializing");
      for (const std::string& key : keys) {
        if (grp_member_is_usable(key) && (rc = grp_empty_group_file(key))) break;
        // A stop here leaves the files emptied so far without index days.
        if ((rc = grp_check_discontinue(run))) break;
      }
    }
    for (size_t i = 0; i < keys.size() && !rc; ++i) {
      const std::string& key = keys[i];
      if (run.entered.count(grp_upper(key))) continue;  // computed as a sector's member
      GroupListRecord record;
      if (grp_get_record(key, record) <= 0) continue;
      const char type = record.type[0];
      grp_show_step(run, "processing");
      grp_show_name(run, type, key, record.name);
      run.entered.insert(grp_upper(key));
      if (grp_member_count(record.members) > 0) {
        // `continue` keeps the result at 0, so a name without a file does not end the run.
        if (!grp_member_is_usable(key) || !grp_group_file_exists(key)) continue;
        int change = 0;
        rc = compute_by_type(run, change, key, record.members, type, mode, first_date, last_date);
        if (!rc) rc = apply_change(run, change, key, record.members);
      } else {
        rc = deactivate_empty(run, record);
      }
      if (!rc) rc = grp_check_discontinue(run);
    }
    close_group_list();
    return rc;
  });
}
