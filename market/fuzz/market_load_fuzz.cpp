// Fuzz target: MKTDATA.DAT and an index file (used for all three indices)
// of any bytes through the market history load.
#include <cstdint>
#include <cstdlib>

#include "market/fuzz/fuzz_workdir.h"
#include "market/history_series.h"
#include "market/market_history.h"
#include "market/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  fuzz_enter_workdir();
  const uint8_t flags = data[0];
  prm_params.data_date = static_cast<DayNumber>(data[1] | (data[2] << 8));
  const size_t rest = size - 5;
  const size_t split = 5 + (rest ? (data[3] | (data[4] << 8)) % (rest + 1) : 0);
  fuzz_write("MKTDATA.DAT", data + 5, split - 5);
  for (const char* name : {"INDU.DTA", "NYA.DTA", "SPX.DTA"})
    fuzz_write(name, data + split, size - split);
  if (mkt_load_history(kSeriesDays, flags & 1) < -3) abort();
  return 0;
}
