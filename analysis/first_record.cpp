// First-record operations of the report modules.
#include "analysis/first_record.h"

#include "platform/tables/tables.h"

namespace {

// Found or stopped on a record: 0; past the end: 1 (an empty report).
int16_t first_record_result(int result) {
  if (result >= 0 && result <= 2) return 0;
  if (result == TBL_EOF) return 1;
  return static_cast<int16_t>(result);
}

}  // namespace

int16_t rpt_go_first_record() { return first_record_result(tbl_go_top()); }

int16_t rpt_seek_first_breakout() { return first_record_result(tbl_seek("X")); }
