// Fuzz target: the price text parser over any bytes. The error is one of
// the four codes, an error gives 0.0, and a parsed value is a price below
// 10000.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/price_text.h"
#include "platform/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("ORV_SCREEN", "/dev/null", 1);
    plat_test_reset();
    return true;
  }();
  (void)started;
  double value = -1;
  int error = -1;
  txt_parse_price(value, std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (error < 0 || error > 4) std::abort();
  if (!std::isfinite(value) || value < 0 || value >= 10000) std::abort();
  if (error != 0 && value != 0.0) std::abort();
  return 0;
}
