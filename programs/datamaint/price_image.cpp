// Whole price files in memory.
#include "programs/datamaint/price_image.h"

#include <string>

#include "common/block_file.h"
#include "common/file_error.h"
#include "market/price_day.h"
#include "platform/files.h"

void px_image_read_header(PriceImage& image) {
  std::span<const uint8_t> h(image.bytes.data(), std::min<size_t>(image.bytes.size(), kBlockBytes));
  // The size tests let an image of fewer than 45 bytes, even an empty one, give 0 for the type or
  // format instead of reading past its end.
  image.security_type = static_cast<char>(h.size() > 43 ? h[43] : 0);
  image.price_format = static_cast<char>(h.size() > 44 ? h[44] : 0);
  image.first_day = blk_get_coded16(h, kStockDaysOffset);
  image.last_day = blk_get_coded16(h, kStockDaysOffset + 2);
}

int px_read_image(const PriceFile& file, PriceImage& image) {
  image = PriceImage{};
  image.security_type = file.security_type;
  image.price_format = file.price_format;
  image.first_day = file.first_day;
  image.last_day = file.last_day;
  bool ok = plat_seek(file.fd, 0) == 0;
  uint8_t chunk[64 * kBlockBytes];
  while (ok) {
    const long got = plat_read_full(file.fd, chunk, sizeof chunk);
    if (got < 0) ok = false;
    // Zero is the end of the file and leaves ok set; a negative count has already cleared it.
    if (got <= 0) break;
    image.bytes.insert(image.bytes.end(), chunk, chunk + got);
  }
  if (ok) return 0;
  // A partly read image is dropped, so no caller can write back a shortened file.
  image.bytes.clear();
  ferr_show_dialog(FERR_READ, std::string("FILE READ ERROR - ") + file.ticker);
  return 1;
}

int px_image_record_size(const PriceImage& image) {
  return px_record_size(image.security_type, image.price_format);
}

const uint8_t* px_image_record(const PriceImage& image, DayNumber day) {
  if (day < image.first_day || dt_weekday(day) > 4) return nullptr;
  // Records are counted in weekdays from the first day: from a Monday to the next Monday is 5, not
  // 7.
  const long w = static_cast<long>(dt_weekday_index(day)) - dt_weekday_index(image.first_day);
  if (w < 0) return nullptr;
  const int size = px_image_record_size(image);
  const int per_block = kBlockBytes / size;
  // Day records start at the third block and do not cross block ends. With blocks of 512 bytes and
  // records of 20, a block holds 25, so record 30 lies at 3 * 512 + 5 * 20 = 1636.
  const size_t at = static_cast<size_t>(w / per_block + 2) * kBlockBytes +
                    static_cast<size_t>(w % per_block) * size;
  // Only the bytes present limit the search at the end; last_day is not tested, so callers must
  // stop there themselves.
  if (at + size > image.bytes.size()) return nullptr;
  return image.bytes.data() + at;
}

uint8_t* px_image_record(PriceImage& image, DayNumber day) {
  // Casting const away is allowed here because the caller's image is not const.
  return const_cast<uint8_t*>(px_image_record(static_cast<const PriceImage&>(image), day));
}

std::span<uint8_t> px_image_block(PriceImage& image, int n) {
  const size_t at = static_cast<size_t>(n - 1) * kBlockBytes;
  // For n below 1 the offset has wrapped, so n is tested first and the offset is not used.
  if (n < 1 || at + kBlockBytes > image.bytes.size()) return {};
  return std::span<uint8_t>(image.bytes.data() + at, kBlockBytes);
}

int px_replace_image(std::string_view path, const PriceImage& image) {
  const int rc = plat_replace_file(path, image.bytes.data(), image.bytes.size());
  return rc ? ferr_check_replace(rc, path) : 0;
}
