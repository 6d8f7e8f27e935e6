// Member lists of groups and sectors: 50 slots of 8 zero-padded bytes, as the
// group list record and the group file header hold them; the list ends at
// the first empty slot. A lower-case member is one whose price file was
// missing (deactivated).
#pragma once
#include <string>
#include <string_view>

#include "common/day_numbers.h"
#include "market/master_lists.h"

constexpr int kMemberListBytes = GROUP_MEMBER_SLOTS * GROUP_MEMBER_WIDTH;
// Offset of the member list in a group file header.
constexpr int kHeaderMembersOffset = 90;

// Slot text: up to 8 bytes, cut at the first zero, blanks dropped.
std::string grp_member_at(const char* list, int slot);
// Slots filled before the first empty one.
int grp_member_count(const char* list);
// Writes the slot zero-padded (cut to 8 bytes).
void grp_set_member(char* list, int slot, std::string_view member);
// 1 when the member can name a price file of its directory.
int grp_member_is_usable(std::string_view member);

// Byte order of two 8-byte member slots (the sort's compare function):
// lower-case members after upper-case ones, empty slots last.
int grp_compare_members(const void* a, const void* b);
// Sorts the filled slots of the list and copies the list into the header's
// list when one is given.
void grp_sort_members(char* list, char* header_list);

// Marks a member deactivated (an upper-case member: lower-cased, "Does not
// exist - deactivated from <group>") or reactivated (a lower-case member:
// upper-cased, "Exists - reactivated from <group>") and logs the change for
// the current data day. A member that begins with neither case is left.
// 1 when the slot changed.
int grp_toggle_member_case(std::string_view group, int slot, char* list, DayNumber day);
