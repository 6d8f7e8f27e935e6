// Fuzz target: ACCESS.DAT of any bytes through the open, row reads and the
// read-back of the series.
#include <cstdint>
#include <cstdlib>

#include "market/access_index.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/history_series.h"
#include "market/params.h"

// Feeds arbitrary bytes, cut to 200,000, to the access file's readers and aborts on negative
// results. The series load runs first against a calendar of consecutive days; then the file is
// opened directly and rows are read for days inside and outside its range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  fuzz_write(kAccessFileName, data, size < 200000 ? size : 200000);
  // The last slot gets day 5484 and each earlier slot one day less.
  for (int k = 0; k < kSeriesDays; ++k)
    ind_series.market_date[k] = static_cast<DayNumber>(5484 - (kSeriesDays - 1 - k));
  acc_load();
  for (const auto& series : acc_series.values)
    for (int16_t v : series)
      if (v < 0) abort();
  DayNumber first = 0, last = 0, complete = 0;
  AccessFile file;
  if (acc_open(5484, first, last, complete, file) == 0) {
    AccessRow row;
    for (DayNumber day : {DayNumber(-1), DayNumber(0), first, last, DayNumber(5484)})
      if (acc_read_row(0, file, day, row) == 0 && row.stocks < 0) abort();
    acc_close(file);
  }
  return 0;
}
