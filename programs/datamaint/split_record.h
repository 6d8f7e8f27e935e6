// The split record of block 2 (bytes 503-508).
#pragma once
#include <cstdint>
#include <span>

#include "common/day_numbers.h"

void px_put_split_record(std::span<uint8_t> block, DayNumber date, double factor);
void px_get_split_record(std::span<const uint8_t> block, DayNumber& date, double& factor);
