// Putting the open report table on a report's first record.
#pragma once
#include <cstdint>

// Both work on the selected table in its selected order: 0 when the report
// has a first record, 1 when it is empty, any other value a table error.
// The top of the table.
int16_t rpt_go_first_record();
// The first record whose key begins with the breakout mark "X".
int16_t rpt_seek_first_breakout();
