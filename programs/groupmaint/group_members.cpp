// Member slots of groups and sectors: reading, sorting and case marks.
#include "programs/groupmaint/group_members.h"

#include <cctype>
#include <cstring>

#include "common/error_log.h"
#include "forms/mem_sort.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/group_files.h"

namespace {

// Treats a member list as a flat run of fixed-width slots, where a name that fills its slot has no
// terminator. Counting stops at the first empty slot, and sorting relies on that count. The case
// of a member's first letter is its active or deactivated mark, which the toggle flips in place
// and logs.
constexpr int kUpdateGroupLog = 6;

}  // namespace

std::string grp_member_at(const char* list, int slot) {
  std::string out;
  if (slot < 0 || slot >= GROUP_MEMBER_SLOTS) return out;
  const char* at = list + slot * GROUP_MEMBER_WIDTH;
  for (int i = 0; i < GROUP_MEMBER_WIDTH && at[i]; ++i)
    if (at[i] != ' ') out.push_back(at[i]);
  return out;
}

int grp_member_count(const char* list) {
  int n = 0;
  while (n < GROUP_MEMBER_SLOTS && !grp_member_at(list, n).empty()) ++n;
  return n;
}

void grp_set_member(char* list, int slot, std::string_view member) {
  if (slot < 0 || slot >= GROUP_MEMBER_SLOTS) return;
  char* at = list + slot * GROUP_MEMBER_WIDTH;
  // Cleared first so that a shorter name leaves no tail: XY over ABCD would otherwise read as
  // XYCD.
  std::memset(at, 0, GROUP_MEMBER_WIDTH);
  std::memcpy(at, member.data(), std::min<size_t>(member.size(), GROUP_MEMBER_WIDTH));
}

int grp_member_is_usable(std::string_view member) { return px_ticker_is_valid(member); }

int grp_compare_members(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  // An empty slot sorts after every member.
  if (!x[0] || !y[0]) return (x[0] ? 0 : 1) - (y[0] ? 0 : 1);
  // Zero padding puts AB before ABC, and 'a' (97) follows 'Z' (90).
  return std::memcmp(x, y, GROUP_MEMBER_WIDTH);
}

void grp_sort_members(char* list, char* header_list) {
  // Only the filled run is sorted, but the copy takes the whole list, empty slots included.
  mem_sort(list, grp_member_count(list), GROUP_MEMBER_WIDTH, grp_compare_members);
  if (header_list && header_list != list) std::memcpy(header_list, list, kMemberListBytes);
}

int grp_toggle_member_case(std::string_view group, int slot, char* list, DayNumber day) {
  std::string member = grp_member_at(list, slot);
  if (member.empty()) return 0;
  const unsigned char first = static_cast<unsigned char>(member[0]);
  std::string message;
  std::string marked = member;
  // The first letter alone picks the direction, then the whole name is converted: Ab becomes ab.
  if (std::isupper(first)) {
    for (char& c : marked) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    message = "Does not exist - deactivated from ";
  } else if (std::islower(first)) {
    marked = grp_upper(member);
    message = "Exists - reactivated from ";
  } else {
    return 0;
  }
  grp_set_member(list, slot, marked);
  log_append(kUpdateGroupLog, 1, grp_upper(member), day, message + std::string(group));
  return 1;
}
