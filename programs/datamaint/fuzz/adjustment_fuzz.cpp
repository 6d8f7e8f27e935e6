// The split or distribution adjustment of a price file of any bytes: it is
// refused with the image untouched, or it changes only the records of the
// trading days up to the effective date (to the scaled values), the points
// of block 1 and, for a split, bytes 503-508 of block 2.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/block_file.h"
#include "common/market_calendar.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/price_day.h"
#include "programs/datamaint/adjustment.h"

namespace {

// This is the widest gap the close check below accepts when the factor is 1 or less. The 1e-9
// added for 'F' keeps a gap of exactly 1/32 from failing through floating-point rounding.
double resolution(char format) {
  switch (format) {
    case 'D': return 0.0051;
    case 'F': return 1.0 / 32 + 1e-9;
    case '4': return 0.00011;
    default: return 1.0;
  }
}

}  // namespace

// The first five bytes choose the adjustment and the rest is the price file, which may be empty or
// shorter than a block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  if (size < 5) return 0;
  const bool split = data[0] & 1;
  // Nine bits give 0 to 511 days after the first day: bytes 44 and 1 make 44 + 256 = 300.
  const int offset = data[1] | (data[2] & 1) << 8;
  const double factors[] = {0.5, 2.0, 1.0 / 3, 0.97, 1.5, 0.1, 10.0, 0.0001, 40000.0, 1.0};
  const double factor = factors[data[3] % 10];
  const double amount = data[4] * 0.01;
  PriceImage image;
  image.bytes.assign(data + 5, data + size);
  px_image_read_header(image);
  // The sum is clamped before the cast so that it cannot wrap: first day 32700 plus 300 gives
  // 32767.
  const DayNumber effective = static_cast<DayNumber>(std::clamp<long>(image.first_day + offset, -32768L, 32767L));
  const PriceImage before = image;
  const int rc = px_adjust_image(image, split ? EV_STOCK_SPLIT : 0, 2, effective, factor, amount);
  if (rc != 0) {
    if (image.bytes != before.bytes) __builtin_trap();
    return 0;
  }
  if (image.bytes.size() != before.bytes.size()) __builtin_trap();
  std::vector<bool> allowed(image.bytes.size(), false);
  for (size_t i = 96; i < 136 && i < allowed.size(); ++i) allowed[i] = true;
  if (split)
    for (size_t i = 512 + 503; i < 512 + 509 && i < allowed.size(); ++i) allowed[i] = true;
  const char type = image.security_type == 'M' ? 'S' : image.security_type;
  const int record_size = px_image_record_size(image);
  const long last = std::min<long>(effective, image.last_day);
  // The counter is a long, so stepping past day 32767 ends the loop instead of wrapping.
  for (long d = image.first_day; d <= last; ++d) {
    const DayNumber day = static_cast<DayNumber>(d);
    // Records of days skipped here stay unmarked, so the last loop traps if one of them was
    // changed.
    if (dt_market_weekday(day) > 4) continue;
    const uint8_t* old_record = px_image_record(before, day);
    if (!old_record) continue;
    const size_t at = static_cast<size_t>(old_record - before.bytes.data());
    for (int i = 0; i < record_size; ++i) allowed[at + i] = true;
    // The effective day's own record may change but its values are not checked. An earlier record
    // left as it was is accepted too.
    if (d >= effective || std::memcmp(old_record, image.bytes.data() + at, record_size) == 0) continue;
    PriceDay o, n;
    px_decode_day(old_record, type, image.price_format, o);
    px_decode_day(image.bytes.data() + at, type, image.price_format, n);
    // The tolerance grows with factors above 1, as the old close's rounding is scaled along: for
    // 'D', factor 2 allows 0.0102 and factor 0.5 still 0.0051.
    if (std::fabs(n.close - o.close * factor) > resolution(image.price_format) * std::max(1.0, factor))
      __builtin_trap();
    // Volume moves against the price: 1000 at factor 0.5 must become 2000, with fractions cut off.
    if (image.security_type != 'M' && n.volume != static_cast<uint32_t>(std::trunc(o.volume / factor)))
      __builtin_trap();
  }
  for (size_t i = 0; i < image.bytes.size(); ++i)
    if (!allowed[i] && image.bytes[i] != before.bytes[i]) __builtin_trap();
  return 0;
}
