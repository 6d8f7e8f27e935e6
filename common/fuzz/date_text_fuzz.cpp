// Fuzz target: the date text readers over arbitrary bytes. The first byte
// chooses the date order and the layout; a normalised text must read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/date_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kOrders[6] = {"MDY", "DMY", "YMD", "YDM", "MYD", "DYM"};
  std::memcpy(dt_date_order.fields, kOrders[data[0] % 6], 3);
  dt_date_order.separator = "/-."[data[0] / 6 % 3];
  const int layout = static_cast<int>(data[0] % 9) - 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  dt_text_to_serial(text);
  dt_layout_text_to_serial(layout, text);
  dt_layout_text_to_serial(static_cast<int>(data[0]) - 128, text);
  std::string buffer(text);
  buffer.resize(buffer.size() + 9, '\0');
  if (dt_normalize_text(buffer.data(), static_cast<int>(buffer.size())) == 0) {
    const std::string normal = buffer.c_str();
    if (normal.size() != 8) std::abort();
    if (dt_serial_to_layout_text(0, dt_layout_text_to_serial(0, normal)) != normal) std::abort();
  }
  return 0;
}
