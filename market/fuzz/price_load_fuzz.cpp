// Fuzz target: a stock or a group file of any bytes through the history
// load, daily and weekly, with any data date.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "market/block_growth.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/history_series.h"
#include "market/params.h"
#include "market/price_history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzz_enter_workdir();
  const uint8_t flags = data[0];
  prm_params.data_date = static_cast<DayNumber>(data[1] | (data[2] << 8));
  const char* name = flags & 1 ? "T.IDD" : "T.DTA";
  std::remove("T.DTA");
  std::remove("T.IDD");
  fuzz_write(name, data + 3, size - 3);
  // Read-only runs must write nothing.
  const bool read_only = flags & 2;
  blk_test_open_read_only(read_only);
  PriceFile f;
  f.ticker[0] = 'T';
  int rc = px_load_history(f, kSeriesDays, flags & 4 ? 1 : 0, 1);
  blk_test_open_read_only(false);
  if (rc < -3) abort();
  struct stat st;
  if (read_only && (stat(name, &st) != 0 || static_cast<size_t>(st.st_size) != size - 3)) abort();
  return 0;
}
