// Trendlines: the four two-point lines a price-history file keeps for a
// ticker or group, their values at a day and the step crossing test.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

struct TrendPoint {
  int16_t day = 0;  // DayNumber; 0 = undefined
  float price = 0.0f;
};

struct TrendLine {
  TrendPoint first, second;
};

// A line whose first day is 0 is undefined.
struct TrendlineSet {
  TrendLine lines[4];
};

// The value of each line at the day (0.0 where a line gives none). A line
// whose two points coincide gets its second day moved to the first day + 1
// in `set`, so that it lies flat at its price.
void trl_line_values(TrendlineSet& set, int day, float out[4]);
// Whether the step x1 -> x2 meets the step x3 -> x4 within the step.
int trl_segments_cross(double x1, double x2, double x3, double x4);

// The price in hundredths as 3 little-endian bytes, clamped to 0..2^24 - 1.
void blk_put_value24(std::span<uint8_t> buffer, int offset, float price);

// The eight points from block 1 (and block 2 for a group file), and back.
void trl_decode_points(int group, std::span<const uint8_t> block1,
                       std::span<const uint8_t> block2, TrendlineSet& set);
void trl_encode_points(int group, const TrendlineSet& set, std::span<uint8_t> block1,
                       std::span<uint8_t> block2);
// Point p (0-7: line p / 2, its first point when p is even) alone; the
// other points' bytes stay as they are.
void trl_encode_point(int group, const TrendlineSet& set, int p, std::span<uint8_t> block1,
                      std::span<uint8_t> block2);

// On an open price file: 0, or 1 after a failed or short block read; a
// failed block write returns its status.
int trl_get_set(int group, int fd, TrendlineSet& set);
int trl_put_set(int group, int fd, const TrendlineSet& set);

// By symbol, in the data directories of the system parameters: the stock
// file first, else the group file (reading: or as the PriceFileLookup says).
// 0, the open status (-1 not found, after the open error dialog) or a block
// status. Reading opens read-only.
int trl_read(TrendlineSet& set, std::string_view symbol, int lookup = 0);
int trl_write(const TrendlineSet& set, std::string_view symbol);
// Clears the last defined line and writes the set; 0 when none is defined.
int trl_clear_last_line(TrendlineSet& set, std::string_view symbol);
