// Reducing a price-history file to a later first date: the old file moved
// aside as ORVTEM, a new file made under the old name with the days from the
// new first date on, the old one removed.
#pragma once
#include "common/day_numbers.h"
#include "forms/price_writers.h"
#include "market/master_lists.h"

// Reduces texts[1]'s group file (.IDD in the group directory, group flag 1)
// or stock file (.DTA in the ticker directory, flag 0) so that it starts at
// `new_first_day`: blocks 1 and 2 are kept with the first day replaced (a
// stock header also gets the day's decimal text at 56), the trading days
// from the new first day to the old last day are copied. The symbol is shown
// at (row, column) and each day copied at (row, date_column). texts give the
// file's symbol and its new header (a stock file: the eleven list fields).
// 0 when reduced; 1 when not, with the old file in place under its name: the
// symbol cannot name a file, the file cannot be moved aside (a leftover
// ORVTEM file of that directory is the only copy of some file's old data and
// is never replaced), or a later step failed and was undone.
int grp_reduce_data_file(int row, int column, int date_column, DayNumber new_first_day,
                         int group_flag, const HeaderFieldTexts& texts);

// The header texts of a group list record (its buffers must outlive them).
void grp_record_texts(const GroupListRecord& record, HeaderFieldTexts& texts);

// The " REDUCE GROUP DATA FILE " question for the record's new first day:
// 1 when answered Y and the file was reduced, 0 for N (or a reduction that
// failed), -1 for Enter.
int grp_ask_reduce(DayNumber new_first_day, const GroupListRecord& record);
