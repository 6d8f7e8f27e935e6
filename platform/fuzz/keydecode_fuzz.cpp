// Feeds arbitrary terminal input to the key decoder: it must always make
// progress, stay inside the input and settle everything once input is quiet.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t backspace = (data[0] & 1) ? 8 : 127;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!bytes.empty()) {
    DecodedKey d = decode_key(bytes, backspace, false);
    if (d.result == KeyDecodeResult::kNeedMore) d = decode_key(bytes, backspace, true);
    if (d.result == KeyDecodeResult::kNeedMore || d.length == 0 || d.length > bytes.size()) std::abort();
    // A plain Backspace byte never gives Ctrl-Backspace.
    if (d.result == KeyDecodeResult::kKey && bytes[0] == static_cast<char>(backspace) && d.key.ch != 8)
      std::abort();
    bytes.remove_prefix(d.length);
  }
  return 0;
}
