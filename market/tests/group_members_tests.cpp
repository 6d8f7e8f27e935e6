// Member symbols of a group's slots by type letter.
#include <gtest/gtest.h>

#include <cstring>

#include "market/group_members.h"

// Fills 8-byte slots and checks which symbols come back for a type letter. Spaces are dropped, a
// name with a slash is left out, 'U' also leaves out "1XYZ", and empty slot 4 ends the list before
// slot 5. Without an empty slot, all 50 are read.
TEST(GroupMembers, SymbolsByType) {
  char slots[400] = {};
  auto put = [&](int i, const char* s) { std::memcpy(slots + 8 * i, s, std::strlen(s)); };
  put(0, "ABCDEFGH");
  put(1, "1XYZ");
  put(2, "A/B");
  put(3, " KL M");
  put(5, "NOTREAD");
  EXPECT_EQ(rpt_group_member_symbols('G', slots),
            (std::vector<std::string>{"ABCDEFGH", "1XYZ", "KLM"}));
  EXPECT_EQ(rpt_group_member_symbols('S', slots),
            (std::vector<std::string>{"ABCDEFGH", "1XYZ", "KLM"}));
  EXPECT_EQ(rpt_group_member_symbols('U', slots), (std::vector<std::string>{"ABCDEFGH", "KLM"}));
  EXPECT_TRUE(rpt_group_member_symbols('Q', slots).empty());
  EXPECT_TRUE(rpt_group_member_symbols(0, slots).empty());
  char full[400];
  std::memset(full, 'Z', sizeof full);
  EXPECT_EQ(rpt_group_member_symbols('S', full).size(), 50u);
}
