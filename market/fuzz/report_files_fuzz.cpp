// Fuzz target: REPORT.CTR and the settings files of the report directory
// over any bytes; the request is always 27 Y/N flags.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "market/report_dir.h"
#include "market/report_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  rpt_set_report_dir("");
  for (const char* name : {"REPORT.CTR", "MKTSEC.IDX", "MARKET.IDX", "LWPAGEBK.IDX", "GENRPTS.IDX"})
    fuzz_write(name, data, size);
  std::string flags;
  if (rpt_read_selection(flags) != 0 || flags.size() != 27) abort();
  for (char c : flags)
    if (c != 'Y' && c != 'N') abort();
  std::string text;
  for (int type = 0; type < 3; ++type) {
    rpt_settings_text(type, 0, text);
    if (text.find(' ') != std::string::npos) abort();
  }
  rpt_genrpts_flags(0, text);
  return 0;
}
