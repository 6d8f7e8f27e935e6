// Fuzz target: a table file from outside, opened, walked and every field read.
#include <cstddef>
#include <cstdint>

#include "platform/tables/fuzz/fuzz_workdir.h"
#include "platform/tables/tables.h"

// Feeds each input to the table reader as a file in a temporary directory. The initializer
// prepares the directory and the table layer once; each run then rewrites FUZZ.DBF and closes the
// table again if it opened.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_workdir();
  tbl_init(1, 1, 20, 1000, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_write_file("FUZZ.DBF", data, size)) return 0;
  int t = tbl_open("FUZZ.DBF");
  if (t < 0) return 0;
  auto read_all = [] {
    for (int i = 0; i < tbl_field_count(); ++i) {
      TableFieldRef ref = tbl_field_at(i);
      volatile double n = tbl_number(ref);
      volatile bool l = tbl_logical(ref) || tbl_overflowed(ref);
      volatile size_t w = tbl_text(ref).size() + tbl_date(ref).size();
      (void)n, (void)l, (void)w;
    }
  };
  int steps = 0;
  // The cap keeps a run short however many records the file holds.
  for (int r = tbl_go_top(); r == TBL_OK && steps < 5000; r = tbl_skip(1), ++steps) read_all();
  steps = 0;
  for (int r = tbl_go_bottom(); r == TBL_OK && steps < 5000; r = tbl_skip(-1), ++steps) read_all();
  // With 10 records this asks for record 6, with none for record 1.
  tbl_go(tbl_record_count() / 2 + 1);
  read_all();
  tbl_close(t);
  return 0;
}
