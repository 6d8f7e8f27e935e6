// Rebuilding the group list from the group files, with the old list kept
// as a backup pair that comes back when the rebuild does not finish.
#pragma once
#include <string_view>

#include "market/master_lists.h"

// The names of the backup pair in the group directory.
constexpr const char* kBackupName = "XXORVXX";

// Cuts the text at its first character outside 'A'-'Z'.
void grp_cut_at_noncapital(char* text);

// Fills the record from the symbol's group file (name whole, type and
// status cut at a non-capital, first day as decimal text, the members
// sorted) and writes the sorted member list back into the file. 0; -1 for
// a missing file or a symbol that cannot name one (no dialog); or the file
// error.
int grp_record_from_file(std::string_view symbol, GroupListRecord& record);

// The interrupted question: 0 go on, 1 stop, 2 stop and restore the old
// files (offered only when a backup exists).
int grp_ask_interrupted(int backup_exists, std::string_view what);

// The Reorganize Group List function. 0, or the error that stopped it (the
// old list is then in place).
int grp_reorganize_list();
