// Set RS Indicators: the second relative-strength symbol of every stock,
// group and sector price file set from the group and sector hierarchy below
// a master symbol, or cleared everywhere.
#pragma once
#include <set>
#include <string>
#include <string_view>

#include "market/price_history.h"

// The screen and one run. The last status: 0, or 1 when stopped by ESC.
int rs_settings_screen();

// Empties the second symbol of every ticker of the master list and every
// record of the group list (open in slot 0). 0 done, 1 interrupted by ESC.
int rs_clear_all();

// One walk: the groups and sectors it has entered (each once, so that
// cycles end).
struct RsWalk {
  int overwrite = 0;
  std::set<std::string> entered;
};
// Sets `parent` as the relationship of `symbol` and, for a group or sector
// of the list, of everything below it. 1 when interrupted by ESC, else 0.
int rs_set_tree(RsWalk& walk, std::string_view parent, std::string_view symbol);
// Sets one file's relationship (without overwrite only an empty one); a
// file that cannot be opened or written is logged. 1 when ESC is waiting.
int rs_set_one(RsWalk& walk, std::string_view parent, std::string_view symbol, int lookup);
