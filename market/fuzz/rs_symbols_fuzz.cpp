// Fuzz target: the relative-strength symbols from any block-1 bytes of a
// stock and a group file; symbols stay printable and at most 8 long.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"
#include "market/rs_symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  prm_params = SystemParams{};
  for (const char* name : {"FZ.DTA", "GZ.IDD"}) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  for (const char* ticker : {"FZ", "GZ"}) {
    for (int which = 0; which < 3; ++which) {
      std::string first, second;
      if (px_read_rs_symbols(which, ticker, first, second) != 0) continue;
      for (const std::string& s : {first, second}) {
        if (s.size() > 8) abort();
        for (char c : s)
          if (c <= ' ' || c >= 127) abort();
      }
    }
  }
  std::remove("FZ.DTA");
  return 0;
}
