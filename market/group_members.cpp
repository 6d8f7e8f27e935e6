// The member symbols of a group or sector from its slots.
#include "market/group_members.h"

#include <cstring>

#include "market/master_lists.h"
#include "market/ticker_name.h"

// Turns fixed-width member slots into a list of symbols, keeping slot order and any repeats. An
// empty slot ends the list, while a refused name is only skipped.
std::vector<std::string> rpt_group_member_symbols(char type, const char* slots) {
  std::vector<std::string> out;
  // strchr also finds the terminator, so type 0 needs its own test.
  if (type == 0 || std::strchr("SGBMAU", type) == nullptr) return out;
  for (int i = 0; i < GROUP_MEMBER_SLOTS; ++i) {
    const char* slot = slots + i * GROUP_MEMBER_WIDTH;
    std::string symbol;
    for (int j = 0; j < GROUP_MEMBER_WIDTH && slot[j] != 0; ++j)
      if (slot[j] != ' ') symbol.push_back(slot[j]);
    if (symbol.empty()) break;
    if (type == 'U' && !(symbol[0] >= 'A' && symbol[0] <= 'Z')) continue;
    if (!px_ticker_is_valid(symbol)) continue;
    out.push_back(symbol);
  }
  return out;
}
