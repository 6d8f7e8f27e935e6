// The menu stand-in: every function of its table can be chosen and started,
// and its window scrolls with the selection instead of leaving the screen.
#include <gtest/gtest.h>

#include <string>

#include "standins/menu_table.h"
#include "testsupport/testsupport.h"

namespace {

std::string program_name(const char* dos_name) {
  const std::string name = dos_name;
  return name.substr(0, name.find('.'));
}

}  // namespace

TEST(MenuStandIn, EveryFunctionIsReachableAndTheWindowStaysOnScreen) {
  TempDir dir;
  link_program(dir.path, "QRM");
  for (int i = 0; i < kMenuFunctionCount; ++i)
    link_program(dir.path, "standin_recorder", program_name(kMenuFunctions[i].program));
  for (int chosen : {0, kMenuFunctionCount / 2, kMenuFunctionCount - 1}) {
    const MenuFunction& f = kMenuFunctions[chosen];
    std::string keys;
    for (int k = 0; k < chosen; ++k) keys += "DOWN ";
    RunOptions options;
    options.keys = keys + "ENTER";
    const RunResult r = run_program(dir.path, "QRM", {"T", "0"}, options);
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> starts = start_lines(r.log);
    ASSERT_EQ(starts.size(), 2u) << chosen;
    EXPECT_EQ(starts[1], program_name(f.program) + " T " + std::to_string(f.code));
    for (const Snapshot& s : parse_snapshots(r.log)) {
      if (s.event.rfind("chain", 0) == 0) {
        EXPECT_NE(s.rows[2].find(" Menu "), std::string::npos);
        // The chosen function is on the screen the key chose it from.
        bool shown = false;
        for (int row = 6; row <= 21; ++row) shown = shown || s.rows[row].find(f.title) != std::string::npos;
        EXPECT_TRUE(shown) << f.title;
        // The frame's bottom corner stands on row 23 at the lowest.
        int bottom = -1;
        for (int row = 0; row < 25; ++row)
          if (s.rows[row].find("\u255D") != std::string::npos) bottom = row;
        EXPECT_GE(bottom, 8);
        EXPECT_LE(bottom, 23);
      }
    }
  }
}
