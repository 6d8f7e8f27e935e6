// Fuzz target: an index file from outside over a known table, opened,
// walked both ways and sought.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tables/fuzz/fuzz_workdir.h"
#include "platform/tables/tables.h"

namespace {
// Tries index files made from the input against one table of 60 records. The initializer creates
// that table and keeps its number here; each run selects it, moves through the index and closes
// the index alone, so the table stays open for the next run.
int table = -1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_workdir();
  tbl_init(1, 1, 20, 1000, 0);
  static const TableField kFields[] = {{"TICKER", 'C', 8, 0}, {"RISK", 'N', 10, 2}};
  table = tbl_create("FUZZ.DBF", kFields, 2);
  TableFieldRef ticker = tbl_field_ref("TICKER"), risk = tbl_field_ref("RISK");
  for (int i = 0; i < 60; ++i) {
    tbl_append_blank();
    // 7 and 60 share no factor, so T0 to T59 each occur once, out of order.
    tbl_put_text(ticker, "T" + std::to_string(i * 7 % 60));
    tbl_put_number(risk, (i % 13) - 6.5);
  }
  tbl_flush();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_write_file("FUZZ.NDX", data, size)) return 0;
  tbl_select(table);
  int ix = tbl_index_open("FUZZ");
  if (ix < 0) return 0;
  int steps = 0;
  for (int r = tbl_go_top(); r == TBL_OK && steps < 1000; r = tbl_skip(1)) ++steps;
  // steps carries on from the first walk, which leaves this one at least 1000.
  for (int r = tbl_go_bottom(); r == TBL_OK && steps < 2000; r = tbl_skip(-1)) ++steps;
  for (const char* key : {"T1", "T5", "", "Z", "-3", "\xff"}) {
    tbl_seek(key);
    tbl_skip(1);
    tbl_skip(-1);
  }
  tbl_go(30);
  tbl_skip(1);
  tbl_index_close(ix);
  return 0;
}
