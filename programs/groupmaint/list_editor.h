// The Group/Sector List editor: records of the group list typed, shown in
// a scrolling window, stored with their group files, deleted with them, and
// printed.
#pragma once
#include <string>
#include <string_view>

// The whole function: until ESC on the symbol field, or a group file that
// cannot be written.
void grp_list_editor();

// The record's group file starts before its last day: 1 and its first day's
// decimal text; else 0.
int grp_file_first_day(std::string& first_day, std::string_view symbol);
// The " DELETE GROUP/SECTOR FILE " question: 1 yes, 0 no, -1 Enter.
int grp_ask_delete();
