// The market and ticker indicator periods: the period files MKT.PLT and
// TIC.PLT and their built-in defaults.
#pragma once
#include <cstdint>

constexpr int MARKET_PERIODS = 37;  // 32 at bytes 10-41, 5 at 50-54
constexpr int TICKER_PERIODS = 33;  // 31 at 10 + 40s, 2 at 45 + 40s

// Both files fill the same variables for periods 1-3, the value and the
// last two periods; the file read last decides.
struct IndicatorPeriods {
  uint8_t first[3] = {};         // shared: MACD fast, slow, signal
  uint8_t market_only[29] = {};  // MKT.PLT periods 4-32
  uint8_t market_extra[3] = {};  // MKT.PLT periods 33-35
  uint8_t ticker_only[28] = {};  // TIC.PLT periods 4-31
  uint8_t last[2] = {};          // shared: the last two periods of either file
  float value = 2.0f;            // shared: the hundredths value
};

// Every variable at its built-in default (the ticker defaults where shared).
void ind_default_periods(IndicatorPeriods& p);
// Period i (1-based) in the market or ticker file's order.
int ind_market_period(const IndicatorPeriods& p, int i);
int ind_ticker_period(const IndicatorPeriods& p, int i);

// Applies a market or ticker block of 512 bytes (ticker: set 0-2 when its
// flag is '1'). A period byte outside 1..179 takes that position's default.
void ind_apply_market_block(IndicatorPeriods& p, const uint8_t* block);
void ind_apply_ticker_block(IndicatorPeriods& p, const uint8_t* block, int set);

// Read MKT.PLT (market data directory) or TIC.PLT (ticker data directory):
// 0 after reading or when the file is missing (defaults set); 1 when the
// block read failed (its dialog shown, values kept).
int ind_read_market_periods(IndicatorPeriods& p);
int ind_read_ticker_periods(IndicatorPeriods& p, int set);
