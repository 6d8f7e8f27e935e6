// The member symbols of a group or sector: the 50 slots of 8 bytes that the
// group list record and the group's price-file header both carry.
#pragma once
#include <string>
#include <vector>

// The member symbols a walk counts from 50 slots of 8 bytes: up to the
// first empty slot, blanks removed, names the ticker check refuses left
// out; 'U' only those beginning with an upper-case letter; types 'S',
// 'G', 'B', 'M' and 'A' all; other types none.
std::vector<std::string> rpt_group_member_symbols(char type, const char* slots);
