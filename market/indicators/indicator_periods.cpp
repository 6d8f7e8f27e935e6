// Reading the period files; a refused byte falls back to its default.
#include "market/indicators/indicator_periods.h"

#include <fcntl.h>

#include <cstring>
#include <string>

#include "common/block_file.h"
#include "market/params.h"
#include "market/indicators/signal_eval.h"
#include "platform/files.h"

namespace {

// Fills the indicator periods from block 1 of a period file or from the built-in tables. The slot
// functions map a file's period number to its variable, so reading, defaults and lookup share one
// numbering. Periods 1 to 3, the last two and the value are the same variables for both files, so
// the later call overwrites them. A default of 0 is possible: the first of the last two periods
// has it in both tables.
const uint8_t MARKET_DEFAULTS[MARKET_PERIODS] = {
    12, 25, 9,  14, 14, 21, 21, 21, 6,  7,  21, 25, 10, 19, 20, 21, 27, 19, 39,
    10, 21, 39, 10, 5,  19, 99, 12, 25, 9,  12, 25, 9,  5,  10, 39, 0,  14};
const uint8_t TICKER_DEFAULTS[TICKER_PERIODS] = {
    12, 25, 9,  14, 14, 21, 21, 21, 21, 10, 7,  21, 25, 10, 10, 21, 21,
    19, 20, 21, 21, 10, 12, 25, 9,  12, 25, 9,  21, 21, 5,  0,  14};
constexpr float DEFAULT_VALUE = 2.0f;

// The variable behind period i (1-based) of either file.
template <typename P>
auto* market_slot(P& p, int i) {
  // The 37 numbers split into 3 + 29 + 3 + 2: period 33 is market_extra[0] and period 36 is
  // last[0].
  if (i <= 3) return &p.first[i - 1];
  if (i <= 32) return &p.market_only[i - 4];
  if (i <= 35) return &p.market_extra[i - 33];
  return &p.last[i - 36];
}

// The ticker order splits 33 into 3 + 28 + 2, so its period 32 lands on the same last[0]. The
// template serves const and writable structs alike.
template <typename P>
auto* ticker_slot(P& p, int i) {
  if (i <= 3) return &p.first[i - 1];
  if (i <= 31) return &p.ticker_only[i - 4];
  return &p.last[i - 32];
}

uint8_t accepted(uint8_t byte, uint8_t fallback) {
  // Both 0 and 180 give the fallback, which is not checked itself.
  return byte >= 1 && byte <= 179 ? byte : fallback;
}

void set_market_defaults(IndicatorPeriods& p) {
  for (int i = 1; i <= MARKET_PERIODS; ++i) *market_slot(p, i) = MARKET_DEFAULTS[i - 1];
  p.value = DEFAULT_VALUE;
}

void set_ticker_defaults(IndicatorPeriods& p) {
  for (int i = 1; i <= TICKER_PERIODS; ++i) *ticker_slot(p, i) = TICKER_DEFAULTS[i - 1];
  p.value = DEFAULT_VALUE;
}

// Block 1 of the file, missing bytes as 0: 1 read, 0 missing, -1 read failed.
int read_block1(int directory, const char* name, uint8_t block[kBlockBytes]) {
  int fd = plat_open(std::string(prm_directory(directory)) + name, O_RDONLY);
  // Any failure to open counts as a missing file, not as a read error.
  if (fd < 0) return 0;
  // Bytes that a short block does not deliver stay 0, which accepted() refuses, so their periods
  // get defaults.
  std::memset(block, 0, kBlockBytes);
  int16_t got = blk_read_block(fd, 1, block);
  blk_close_file(fd);
  return got < 0 ? -1 : 1;
}

}  // namespace

void ind_default_periods(IndicatorPeriods& p) {
  set_market_defaults(p);
  // The ticker defaults are written last and decide the shared variables, though both tables agree
  // there.
  set_ticker_defaults(p);
}

int ind_market_period(const IndicatorPeriods& p, int i) {
  if (i < 1 || i > MARKET_PERIODS) return 0;
  return *market_slot(p, i);
}

int ind_ticker_period(const IndicatorPeriods& p, int i) {
  if (i < 1 || i > TICKER_PERIODS) return 0;
  return *ticker_slot(p, i);
}

void ind_apply_market_block(IndicatorPeriods& p, const uint8_t* block) {
  for (int i = 1; i <= 32; ++i)
    *market_slot(p, i) = accepted(block[10 + i - 1], MARKET_DEFAULTS[i - 1]);
  p.value = ind_decode_value24(block, 42);
  for (int i = 33; i <= MARKET_PERIODS; ++i)
    *market_slot(p, i) = accepted(block[50 + i - 33], MARKET_DEFAULTS[i - 1]);
}

void ind_apply_ticker_block(IndicatorPeriods& p, const uint8_t* block, int set) {
  // A set whose flag is not '1' leaves every value as it was.
  if (set < 0 || set > 2 || block[set] != '1') return;
  // Sets lie 40 bytes apart: set 1 has its periods at 50 to 80, the value from 81 and the last two
  // periods at 85 and 86.
  const int base = 10 + 40 * set;
  for (int i = 1; i <= 31; ++i)
    *ticker_slot(p, i) = accepted(block[base + i - 1], TICKER_DEFAULTS[i - 1]);
  p.value = ind_decode_value24(block, base + 31);
  for (int i = 32; i <= TICKER_PERIODS; ++i)
    *ticker_slot(p, i) = accepted(block[base + 35 + i - 32], TICKER_DEFAULTS[i - 1]);
}

int ind_read_market_periods(IndicatorPeriods& p) {
  uint8_t block[kBlockBytes];
  int got = read_block1(DIR_MARKET, "MKT.PLT", block);
  if (got == 0) set_market_defaults(p);
  if (got == 1) ind_apply_market_block(p, block);
  return got < 0 ? 1 : 0;
}

int ind_read_ticker_periods(IndicatorPeriods& p, int set) {
  // A set out of range reports success without opening the file or changing p.
  if (set < 0 || set > 2) return 0;
  uint8_t block[kBlockBytes];
  int got = read_block1(DIR_TICKER, "TIC.PLT", block);
  if (got == 0) set_ticker_defaults(p);
  if (got == 1) ind_apply_ticker_block(p, block, set);
  return got < 0 ? 1 : 0;
}
