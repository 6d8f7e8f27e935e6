// Fuzz target: every block field reader at arbitrary offsets of arbitrary
// bytes, re-encoded; the coded integer must give its bytes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "common/block_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the offset (it may fall outside the buffer).
  const int offset = static_cast<int16_t>(data[0] | (data[1] << 8)) % 600;
  std::span<const uint8_t> in(data + 2, size - 2);
  std::vector<uint8_t> out(in.begin(), in.end());
  auto inside = [&](int width) {
    return offset >= 0 && static_cast<size_t>(offset) + width <= in.size();
  };

  uint32_t u32 = blk_get_u32(in, offset);
  blk_put_u32(out, offset, u32);
  if (inside(4) && std::memcmp(out.data() + offset, in.data() + offset, 4) != 0) std::abort();

  int16_t i16 = blk_get_i16(in, offset);
  blk_put_u16(out, offset, static_cast<uint16_t>(i16));
  if (inside(2) && std::memcmp(out.data() + offset, in.data() + offset, 2) != 0) std::abort();

  int16_t coded = blk_get_coded16(in, offset);
  blk_put_coded16(out, offset, coded);
  if (inside(2) && std::memcmp(out.data() + offset, in.data() + offset, 2) != 0) std::abort();
  if (blk_get_coded16(out, offset) != coded) std::abort();

  const int max_length = static_cast<int>(in.size() % 97);
  std::vector<char> text(static_cast<size_t>(max_length) + 1);
  int n = blk_get_text(in, offset, max_length, text.data());
  if (n < 0 || n > max_length || text[n] != '\0') std::abort();
  blk_put_text_padded(out, offset, std::string_view(text.data(), n), max_length);
  blk_put_text(out, offset, std::string_view(text.data(), n));
  if (out.size() != in.size()) std::abort();
  return 0;
}
