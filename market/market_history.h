// The market history: the breadth file MKTDATA.DAT and the price files of
// the three indices INDU, NYA and SPX, loaded into the market series.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"
#include "market/price_history.h"

constexpr const char* kMarketDataFileName = "MKTDATA.DAT";
constexpr int kMarketDayBytes = 32;
constexpr int kMarketDaysPerBlock = 16;

struct MarketDay {
  int16_t counts[6] = {};
  uint32_t volume1 = 0, volume2 = 0, volume3 = 0, volume4 = 0;
};

struct MarketHeader {
  DayNumber base_day = 0, last_day = 0, previous_last_day = 0, last_day_at_open = 0;
};

// Open market files: MKTDATA.DAT and the index files in the order INDU, NYA, SPX.
struct MarketFiles {
  MarketHeader header;
  int fd = -1;
  bool writable = false;
  PriceFile index[3];
};
enum { MKT_FILE_INDU = 0, MKT_FILE_NYA = 1, MKT_FILE_SPX = 2 };

// 0, the open check's result, or 1 when block 1 is short (file closed).
int mkt_open_data(MarketHeader& header, int& handle, bool& writable, int quiet);
int mkt_open_all(MarketFiles& files, int quiet);
// 0, or 1 when a block read fails; a day up to the base day reads nothing.
int mkt_read_day(const MarketHeader& header, int handle, bool writable, DayNumber day, int reread,
                 MarketDay& out);
// Writes the headers back (previous-last-day rule) and closes all four.
int mkt_close_all(MarketFiles& files, DayNumber day, int flag);

// Loads n slots (at most 346) of the market series ending at the data date.
// 0; -1 an open failed; -2 data date before the base day; -3 base day not
// before the last day; or the error of a read.
int mkt_load_history(int n, int weekly);
