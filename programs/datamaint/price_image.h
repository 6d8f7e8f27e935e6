// A stock's price-history file held whole in memory: its day records found
// by day, and the file read from an open handle and put back in one replace.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "market/price_history.h"

struct PriceImage {
  std::vector<uint8_t> bytes;
  char security_type = 0, price_format = 0;
  DayNumber first_day = 0, last_day = 0;
};

// The header fields of an image whose bytes are set (block 1 short: zeros).
void px_image_read_header(PriceImage& image);

// Reads the whole file from the handle of an open stock file, with the
// handle's header fields. 0, or 1 after the read error dialog.
int px_read_image(const PriceFile& file, PriceImage& image);

// Bytes of one day record of the image.
int px_image_record_size(const PriceImage& image);
// The day's record, or null for a day before the first day, a Saturday or
// Sunday, or a record the bytes do not hold whole.
uint8_t* px_image_record(PriceImage& image, DayNumber day);
const uint8_t* px_image_record(const PriceImage& image, DayNumber day);

// Block n (from 1) when the image holds it whole, else an empty span.
std::span<uint8_t> px_image_block(PriceImage& image, int n);

// Puts the bytes in place of the file at the DOS path in one replace; on a
// failure the file error dialog, the old file staying. 0 or the error.
int px_replace_image(std::string_view path, const PriceImage& image);
