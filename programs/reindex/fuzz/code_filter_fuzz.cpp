// Any code and URC bytes through the filter, both passes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programs/reindex/code_filter.h"

// Feeds arbitrary bytes through one filter set-up and one test. The low bit of byte 0 picks the
// pass, byte 1 modulo 16 the code length, and the rest splits into code and URC text. Any answer
// but 0 or 1 traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool fundamental = data[0] & 1;
  const size_t code_length = data[1] % 16;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string_view code = rest.substr(0, code_length < rest.size() ? code_length : rest.size());
  const std::string_view urc = rest.substr(code.size());
  rpt_set_fundamental_pass(fundamental);
  rpt_set_filter_code(code);
  rpt_set_code_filter();
  const int taken = rpt_code_filter_text(urc);
  if (taken != 0 && taken != 1) __builtin_trap();
  return 0;
}
