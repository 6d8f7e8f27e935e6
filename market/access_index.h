// The Access Index: ACCESS.DAT in the ticker data directory, one row per
// weekday with the number of active stocks counted and the share of them
// meeting each of nineteen technical conditions; its computation from the
// master ticker list, and the series the Market Log reads back.
#pragma once
#include <cstdint>

#include "common/block_file.h"
#include "common/day_numbers.h"

constexpr const char* kAccessFileName = "ACCESS.DAT";
constexpr int kAccessPercentages = 23;  // 1-19 computed, 20-23 stay 0
constexpr int kAccessConditions = 19;
constexpr int kAccessRowBytes = 25;
constexpr int kAccessRowsPerBlock = 20;
constexpr int kAccessSeries = 18;  // the stock count and percentages 1-17
constexpr int kAccessSlots = 258;
// A confirmed user stop; unlike 0, 1 and every file error code.
constexpr int ACC_STOPPED = -20;

struct AccessRow {
  int16_t stocks = 0;
  uint8_t percent[kAccessPercentages] = {};
};

// What a window counted for one day: the stocks with data and how many of
// them met each condition.
struct AccessCounts {
  int stocks = 0;
  int met[kAccessPercentages] = {};
};

// An open ACCESS.DAT and its block cache.
struct AccessFile {
  int fd = -1;
  bool writable = false;
  int cached_block = 0;
  uint8_t block[kBlockBytes] = {};
};

// Slot k for position k + 180 of the market history; 0 where no row exists.
struct AccessSeries {
  int16_t values[kAccessSeries][kAccessSlots];
};
extern AccessSeries acc_series;

// Opens (creating, or recreating over an unreadable header) ACCESS.DAT and
// fills the empty rows from the last day to the current day. 0 or the error.
int acc_open(DayNumber current, DayNumber& first, DayNumber& last, DayNumber& complete,
             AccessFile& file);
// Stores the header by the rules of a computed window and closes the file.
int acc_update_header(AccessFile& file, DayNumber first_written, DayNumber last_written,
                      DayNumber complete);
// 0, or 1 after the close error dialog.
int acc_close(AccessFile& file);

// One row: 0, -1 for a day before day 0, or the block error.
int acc_read_row(int reread, AccessFile& file, DayNumber day, AccessRow& row);
// Writes the count and, with a count of at least 1, every percentage (0 for
// a condition nobody met); a count of 0 writes zeros.
int acc_write_row(int reread, AccessFile& file, DayNumber day, const AccessCounts& counts);
// (200m + n) / (2n): the percentage rounded half up, in integers.
uint8_t acc_percent(int met, int stocks);

// Mode 0 from the first day forward into an existing file, mode 1 backward
// over the range. 0, a file error code or ACC_STOPPED.
int acc_compute_access_index(int mode, DayNumber current, DayNumber first, DayNumber last,
                             int intraday, int ticker_row, int ticker_column, int time_row,
                             int time_column, int box_row);

// Fills acc_series for the loaded market history: 0, or -1 when the file
// cannot be opened (the series stay 0).
int acc_load();
