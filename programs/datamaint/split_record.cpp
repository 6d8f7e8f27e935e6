// The split record codec.
#include "programs/datamaint/split_record.h"

#include <cmath>

#include "common/block_file.h"

void px_put_split_record(std::span<uint8_t> block, DayNumber date, double factor) {
  blk_put_coded16(block, 503, date);
  const double whole = std::trunc(factor);
  const float fraction = static_cast<float>(factor - whole);
  blk_put_u16(block, 505, static_cast<uint16_t>(whole));
  blk_put_u16(block, 507, static_cast<uint16_t>(std::trunc((fraction + 0.00005) * 10000.0)));
}

void px_get_split_record(std::span<const uint8_t> block, DayNumber& date, double& factor) {
  date = blk_get_coded16(block, 503);
  // The casts read both words as unsigned, so 40000 does not come back negative.
  factor = static_cast<uint16_t>(blk_get_i16(block, 505)) +
           static_cast<uint16_t>(blk_get_i16(block, 507)) * 0.0001;
}
