// Fuzz target: the parameter block parser and the communication settings
// readers over any bytes.
#include <cstdint>
#include <cstdlib>

#include "common/date_texts.h"
#include "market/comm_settings.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"

// Runs arbitrary bytes through the parameter parser and then, written out as the settings file,
// through the communication settings readers. It aborts on control characters in a directory name
// or on values out of range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  ParamTexts texts{};
  prm_parse_params(data, static_cast<int>(size < 600 ? size : 600), &texts, 1);
  prm_apply_params(texts);
  for (int i = 0; i < kDirectories; ++i)
    for (const char* p = prm_directory(i); *p; ++p)
      if (static_cast<unsigned char>(*p) < 32) abort();
  (void)dt_serial_to_text(5484);

  fuzz_write("QRMCOMM.IDX", data, size);
  DayNumber expected, previous;
  int intraday;
  cfg_expected_data_day(5484, expected, previous, intraday);
  if (intraday != 0 && intraday != 1) abort();
  char flags[6];
  cfg_read_report_flags(flags);
  int d5 = 0, d246 = 0, n21 = 0;
  // Reading returns any digit at 246 unchanged, so up to 9 is accepted here; four digits bound the
  // last number at 9999.
  if (cfg_fund_settings(0, d5, d246, n21) == 0 &&
      (d5 < 0 || d5 > 9 || d246 < 0 || d246 > 9 || n21 > 9999))
    abort();
  return 0;
}
