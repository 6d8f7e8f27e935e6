// Group and sector index computation: the group and sector engines, one
// symbol or the whole group list, with the list's status letters and member
// lists kept in step with the files.
#pragma once
#include <string_view>

#include "common/day_numbers.h"
#include "programs/groupmaint/group_days.h"

// Status change results of the engines.
constexpr int GRP_LIST_CHANGED = 1, GRP_DEACTIVATED = 2, GRP_REACTIVATED = 3;

// The day up to which data may exist: the expected data day of today.
DayNumber grp_current_data_day();

// Computes a group of stock members (types G, B, M, U; type 'S' takes group
// members): the members' files marked missing or back, the index days
// stored, the header's list and status brought up to date. `members` (400
// bytes) receives the sorted list when it changed. `change` 0 or one of the
// status change results. 0, GRP_DISCONTINUED or a file error.
int grp_compute_group(GroupRun& run, int& change, std::string_view symbol, char* members,
                      char type, int mode, DayNumber first_date, DayNumber last_date);
// Computes every member group (recursively through member sectors) that
// this run has not entered yet, then the sector itself.
int grp_compute_sector(GroupRun& run, int& change, std::string_view symbol, char* members,
                       int mode, DayNumber first_date, DayNumber last_date);

// After a computation: a changed list (given) sorted into itself and the
// header (GRP_LIST_CHANGED), status 'A' without data turned 'I'
// (GRP_DEACTIVATED), 'I' with data turned 'A' (GRP_REACTIVATED); the header
// written back on a change. 0 or the file error.
int grp_finish_status(GroupRun& run, std::string_view symbol, bool ran, bool had_data,
                      char* changed_list, int& change);

// Empties the group file: last and previous last day set to its first day.
// A missing file is no error. 0 or the file error.
int grp_empty_group_file(std::string_view symbol);
// Empties the files of a sector's member groups, through member sectors.
int grp_reset_sector_members(const char* members);

// On the group list open in slot 0: logs the status change ("Members
// reactivated" or "No members - deactivated"; action 0 only logs), action 1
// also sets the record's status and member list, 2 only stores the member
// list. 0 or the store error.
int grp_log_status_change(GroupRun& run, int reactivated, int action, std::string_view symbol,
                          const char* members);

// One group or sector by its file's header; the group list, when it exists,
// is kept in step. 0, GRP_DISCONTINUED or a file error.
int grp_compute_one(int interactive, std::string_view symbol, int mode, DayNumber first_date,
                    DayNumber last_date);
// Every record of the group list in key order (mode 0 first empties every
// group file). 0, GRP_DISCONTINUED or a file error.
int grp_compute_all(int interactive, int mode, DayNumber first_date, DayNumber last_date);

// Progress lines of the compute screen (interactive runs only).
void grp_show_step(const GroupRun& run, const char* step);
void grp_show_name(const GroupRun& run, char type, std::string_view symbol,
                   std::string_view name);
