// The day list of a group index computation: one node per trading day of
// the range, the members' day-to-day ratios summed into it, and the index
// days stored from it into the group file.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "market/price_day.h"

// Compute modes.
constexpr int GRP_RECOMPUTE = 0, GRP_UPDATE = 1, GRP_RELOAD = 2;
// Results beside 0 and the file errors.
constexpr int GRP_DISCONTINUED = 1;
constexpr int GRP_NOT_FOUND = -1;    // a member's file does not exist
constexpr int GRP_LIST_CUT = -2;     // the list ends before the current data day
constexpr int GRP_UP_TO_DATE = -3;   // an update with nothing to do
constexpr int GRP_NO_DATA = -1;      // storing left the file without data

constexpr double kBaseIndexValue = 100.0;

struct GroupDayNode {
  double open_sum = 0, high_sum = 0, low_sum = 0, close_sum = 0;
  uint64_t volume_sum = 0;
  DayNumber day = 0;
  uint32_t weight = 0;  // members (portfolios: shares) with data that day
};
using GroupDayList = std::vector<GroupDayNode>;

// One top-level computation: its settings and the groups and sectors it has
// entered (each at most once, so that cycles of sectors end).
struct GroupRun {
  int interactive = 0;
  DayNumber current = 0;  // the current data day
  int log_lines = 1;      // error log lines for changes and bad days
  std::set<std::string> entered;
};

// A member's weight: 1 for group members; a portfolio position's shares,
// direction and date.
struct MemberWeight {
  uint32_t shares = 1;
  bool portfolio = false;
  bool short_position = false;
  DayNumber start_day = 0;
};

// open >= 0, high > 0, low > 0, close > 0, high >= close, low <= close.
int grp_day_is_valid(const PriceDay& d);

// The nodes from the start day by the mode to the current data day (reload:
// to the last date). Mode becomes 0 for a file without data. 0,
// GRP_LIST_CUT, GRP_UP_TO_DATE, or the open status of the group file.
int grp_build_day_list(GroupRun& run, std::string_view symbol, int& mode, GroupDayList& list,
                       DayNumber first_date, DayNumber last_date);

// Reads one day of a member: 0 or an error code.
using MemberDayReader = std::function<int(DayNumber day, PriceDay& out)>;

// Adds a member's days over its file's range [member_first, member_last] to
// the list: ratios to the previous valid close (1.0 on its first day), each
// weighted. Bad days with a close above 0 are logged for types G, B, M and
// U. `had_data` is set when a day counted; `latest` is raised to the newest
// day the member may cover within the list. 0, GRP_DISCONTINUED or a read
// error.
int grp_accumulate_days(GroupRun& run, const MemberWeight& weight, std::string_view member,
                        char group_type, DayNumber member_first, DayNumber member_last,
                        GroupDayList& list, const MemberDayReader& read, bool& had_data,
                        DayNumber& latest);

// Opens the member's file (a group file for sector types 'S' and 'A', else
// its stock file) and accumulates it when its status is 'A' and it holds a
// day range. 0, GRP_NOT_FOUND, GRP_DISCONTINUED or an error.
int grp_accumulate_member(GroupRun& run, const MemberWeight& weight, std::string_view member,
                          char group_type, GroupDayList& list, bool& had_data, DayNumber& latest);

// The index day of a node after the previous value: false when the node
// holds no data (or its index would not be a positive number), and the
// record is then all zeros.
bool grp_index_day(double previous, const GroupDayNode& node, PriceDay& out);

// Writes the nodes up to `latest` into the group file from the previous
// index value (100 for a recompute, else the file's last close before the
// list). Members, when given, go into the header. Reload: `next_first`
// follows the days written and ends on the trading day after. 0,
// GRP_NO_DATA, GRP_DISCONTINUED or a file error.
int grp_store_index_days(GroupRun& run, std::string_view symbol, int mode,
                         const GroupDayList& list, const char* members, DayNumber latest,
                         DayNumber& next_first);

// A waiting key is taken; ESC asks whether to discontinue. 1 to stop.
int grp_check_discontinue(GroupRun& run);
// The " DISCONTINUE GROUP UPDATE " question: 1 when confirmed.
int grp_ask_discontinue();
