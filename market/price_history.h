// Price-history files of tickers (.DTA) and groups (.IDD): opening by
// ticker, the day reader, header write-back and the 346-slot history load.
#pragma once
#include <cstdint>

#include "common/block_file.h"
#include "common/day_numbers.h"
#include "market/history_series.h"
#include "market/price_day.h"

enum PriceFileKind { PX_STOCK = 0, PX_GROUP = 1 };

// Which files an open by symbol tries: a group whose symbol is also a
// ticker must not take the stock's file.
enum PriceFileLookup { PX_STOCK_FIRST = 0, PX_GROUP_ONLY = 1, PX_GROUP_FIRST = 2 };

// Header offsets of the three days.
constexpr int kStockDaysOffset = 72;
constexpr int kGroupDaysOffset = 47;
constexpr int kFirstDayBlock = 3;

// An open price-history file.
struct PriceFile {
  int kind = PX_STOCK;
  int fd = -1;
  bool writable = false;
  DayNumber first_day = 0, last_day = 0, previous_last_day = 0, last_day_at_open = 0;
  char ticker[9] = {};  // set by the caller before px_open
  char name[40] = {};
  char security_type = 0, price_format = 0, third_letter = 0;
  uint8_t* header = nullptr;  // block 1 as read, owned by the handle
  // Tells one open of a file from the next (descriptors are reused): set at
  // each open, 0 once closed. Block caches belong to it.
  uint32_t open_serial = 0;
};

// A serial for a file just opened; never 0.
uint32_t px_new_open_serial();

// Opens the ticker's .DTA (ticker data directory), else quietly its .IDD
// (group data directory); the lookup may take the .IDD only or first.
// 0; -1 not found or a refused ticker (dialog "FILE OPEN ERROR - " and the
// ticker unless quiet); 1 after another dialog.
int px_open(PriceFile& file, int quiet, int lookup = PX_STOCK_FIRST);
int px_open_stock_header(PriceFile& file, int quiet);
int px_open_group_header(PriceFile& file, int quiet);

// Reads day `day` of the file (one block held for the open file, a block for
// each thread; `reread` forces the block read). A null file forgets it. 0, 1 for a
// failed read, or the error code of the file's growth.
int px_read_day(int reread, const PriceFile* file, DayNumber day, PriceDay& out);

// Mode 1 writes the header back (and closes); any other mode only closes.
// Frees the header copy. 0 or the error.
int px_close(PriceFile& file, DayNumber day, int mode);
// Header write-back with the previous-last-day rule, then close.
int px_write_stock_header(PriceFile& file, DayNumber day, int flag);
int px_write_group_header(PriceFile& file, DayNumber day, int flag);

// Loads n slots (at most 346) of the ticker into ind_series, ending at the
// data date. 0; -1 open failed; -2 data date before the first day; -3 no
// day range; or the error of a read.
int px_load_history(PriceFile& file, int n, int weekly, int quiet, int lookup = PX_STOCK_FIRST);

// The day blocks of one open file held for a history load: the load walks
// back a day at a time, and one read takes the blocks of many days. Tied to
// the open (its serial), never to a descriptor number.
constexpr int kHistoryRunBlocks = 64;
struct HistoryBlockRun {
  uint32_t open_serial = 0;
  long first = 0;   // first block held
  int count = 0;    // blocks held
  long long size = 0;  // the file's size, taken once an open
  uint8_t bytes[kHistoryRunBlocks * kBlockBytes];
};

// What a history load fills and reads through. px_load_history uses one of
// its own over ind_series; a computation on several threads gives each its
// own series and run.
struct HistoryLoad {
  IndicatorSeries* series = &ind_series;
  HistoryBlockRun run;
};
int px_load_history_into(HistoryLoad& load, PriceFile& file, int n, int weekly, int quiet,
                         int lookup = PX_STOCK_FIRST);
