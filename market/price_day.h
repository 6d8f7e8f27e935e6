// Day records of the price-history files: sizes by security type and price
// format, and the record codec.
#pragma once
#include <cstdint>

struct PriceDay {
  double open = 0, high = 0, low = 0, close = 0;
  uint32_t volume = 0;
  uint32_t open_interest = 0;  // types 'F' and 'O' only
};

// Bytes of one record and records per 512-byte block.
int px_record_size(char security_type, char price_format);
int px_records_per_block(char security_type, char price_format);

// Reads a record; type 'M' reads volume 0 and high = close.
void px_decode_day(const uint8_t* record, char security_type, char price_format, PriceDay& day);
// Writes a record with the writers' rounding; a whole part above 65535
// stores 65535 and no fraction; type 'M' leaves the volume bytes as they
// were, format 'M' stores the close as the open.
void px_encode_day(uint8_t* record, char security_type, char price_format, const PriceDay& day);
