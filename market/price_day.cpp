// Price-file day record codec.
#include "market/price_day.h"

#include <cmath>

namespace {

// Converts the day records of price-history files to and from PriceDay. A record is four prices
// (open, high, low, close) in the width of its price format, then a four-byte volume, then four
// bytes of open interest for types 'F' and 'O'. Numbers are little-endian. Decoding and encoding
// step through the record by the same price width, and px_record_size must agree with that layout,
// since readers place records by it.
bool has_open_interest(char type) { return type == 'F' || type == 'O'; }

uint32_t get_u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t get_u32(const uint8_t* p) {
  // The top byte is widened to unsigned before the shift, because a value of 128 or more would not
  // fit a signed int once moved up 24 bits.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put_u16(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}
void put_u32(uint8_t* p, uint32_t v) {
  put_u16(p, v & 0xFFFF);
  put_u16(p + 2, v >> 16);
}

int price_bytes(char format) {
  switch (format) {
    case 'I': return 4;
    case 'D': case 'F': return 3;
    case '4': return 4;
    default: return 2;
  }
}

double decode_price(const uint8_t* p, char format) {
  switch (format) {
    case 'I': return get_u32(p);
    case 'D': return get_u16(p) + p[2] * 0.01;
    // The third byte counts steps of 0.03125, so 16 reads as 0.5.
    case 'F': return get_u16(p) + p[2] * 3125.0 * 0.00001;
    case '4': return get_u16(p) + get_u16(p + 2) * 0.0001;
    default: return get_u16(p);
  }
}

// Truncation saturating at the type's limits, so a bad price cannot overflow.
uint32_t clamp_trunc(double x, double max) {
  // Written as a negated test so that a NaN also gives 0 instead of reaching the cast.
  if (!(x > 0)) return 0;
  if (x >= max) return static_cast<uint32_t>(max);
  return static_cast<uint32_t>(x);
}

void encode_price(uint8_t* p, char format, double x) {
  if (format == 'I') {
    put_u32(p, clamp_trunc(x, 4294967295.0));
    return;
  }
  double whole_part = std::trunc(x);
  if (!(whole_part > 0)) whole_part = 0;
  // A whole part the 16 bits cannot hold keeps their largest value, never
  // its low bits (70000 would read back as 4464).
  if (whole_part > 65535) {
    put_u16(p, 65535);
    if (format == 'D' || format == 'F') p[2] = 0;
    if (format == '4') put_u16(p + 2, 0);
    return;
  }
  put_u16(p, static_cast<uint32_t>(whole_part));
  // The fraction is single precision; the roundings then run in double.
  double f = static_cast<float>(x - whole_part);
  switch (format) {
    // Rounding may store 100 hundredths: 12.999 becomes 12 and 100, which decodes as 13.00, so no
    // carry into the whole part is needed.
    case 'D': p[2] = static_cast<uint8_t>(clamp_trunc((f + 0.005) * 100.0, 255)); break;
    // Here the fraction is cut, not rounded: 0.52 is 16.64 steps and stores 16.
    case 'F': p[2] = static_cast<uint8_t>(clamp_trunc(f * 100000.0 * 0.00032, 255)); break;
    case '4': put_u16(p + 2, clamp_trunc((f + 0.00005) * 10000.0, 65535)); break;
    default: break;
  }
}

}  // namespace

// The base is four prices plus the volume: 4 * 4 + 4 = 20 for 'I', 4 * 2 + 4 = 12 for two-byte
// prices. Format 'D' adds one byte for each price, giving 16, and '4' adds two, giving 20.
int px_record_size(char security_type, char price_format) {
  int size = price_format == 'I' ? 20 : 12;
  if (has_open_interest(security_type)) size += 4;
  if (price_format == 'F' || price_format == 'D') size += 4;
  if (price_format == '4') size += 8;
  return size;
}

int px_records_per_block(char security_type, char price_format) {
  // Records do not straddle blocks: at 12 bytes a block holds 42 and its last 8 bytes stay unused.
  return 512 / px_record_size(security_type, price_format);
}

void px_decode_day(const uint8_t* record, char security_type, char price_format, PriceDay& day) {
  int step = price_bytes(price_format);
  day.open = decode_price(record, price_format);
  day.high = decode_price(record + step, price_format);
  day.low = decode_price(record + 2 * step, price_format);
  day.close = decode_price(record + 3 * step, price_format);
  day.volume = get_u32(record + 4 * step);
  day.open_interest = has_open_interest(security_type) ? get_u32(record + 4 * step + 4) : 0;
  if (security_type == 'M') {
    day.volume = 0;
    day.high = day.close;
  }
}

void px_encode_day(uint8_t* record, char security_type, char price_format, const PriceDay& day) {
  int step = price_bytes(price_format);
  encode_price(record, price_format, price_format == 'M' ? day.close : day.open);
  encode_price(record + step, price_format, day.high);
  encode_price(record + 2 * step, price_format, day.low);
  encode_price(record + 3 * step, price_format, day.close);
  // For type 'M' the caller's buffer must already hold the volume bytes to be kept, as nothing is
  // written over them.
  if (security_type != 'M') put_u32(record + 4 * step, day.volume);
  if (has_open_interest(security_type)) put_u32(record + 4 * step + 4, day.open_interest);
}
