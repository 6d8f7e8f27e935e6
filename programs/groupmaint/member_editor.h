// The " List of Symbols " window of the group list editor: the 50 member
// slots of a group or sector edited one at a time.
#pragma once
#include <string_view>

// Edits the 400-byte member list of the group `symbol` of the type; the
// list is written back sorted. Members of sectors ('S', 'A') must have a
// group file; members of groups a stock file, else they are kept in lower
// case as deactivated ('M' groups take only mutual funds).
void grp_member_editor(int row_offset, char type, std::string_view symbol, char* members);
