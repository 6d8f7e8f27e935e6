// The master sector and group first-date checks of the fundamentals
// programs.
#pragma once
#include <string_view>

// 1 when the symbol's group file exists and is of the wanted type and
// active. Interactive: messages 27 (not a sector) and 28 (not active), or
// 29 and 30 for another wanted type; a missing file or a refused symbol
// gives 0 without message. Not interactive, for a sector: messages 100, 101
// or 102 (missing) with their error log lines.
int fund_check_master_sector(std::string_view symbol, char wanted_type, int interactive);

// 0 for an empty date text or one after the data date; otherwise 1, after
// message 12 when the date lies within 10 months of the data date.
int fund_check_group_date(std::string_view date_text);
