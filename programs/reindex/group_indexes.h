// The group report table's indexes as the group index rebuilder builds them.
#pragma once
#include <cstdint>

// The TS index always, the breakout and ticker indexes for the daily table
// only; stops at the first error and returns it.
int16_t reindex_group_indexes(int weekly, int table);
