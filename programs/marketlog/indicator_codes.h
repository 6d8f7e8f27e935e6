// The Market Log's indicator directions: the market timing rating's
// percentages and latest strong signal, the 16 market and 16 Access Index
// codes of the data day, and a sector line's four codes.
#pragma once
#include <cstdint>
#include <string>

#include "common/day_numbers.h"
#include "market/indicators/indicator_periods.h"
#include "programs/marketlog/market_log_file.h"

struct IndicatorWork;

// Days before the data day searched for a strong signal, and its level.
constexpr int kSignalDays = 20;
constexpr float kStrongScore = 0.9f;

// A rating share as the header's whole percent: trunc((score + 0.005) x 100).
int16_t mlog_score_percent(float score);

// The latest strong signal of the scores of ages 1-20 (index 0 is age 1):
// the most recent day of the highest up and of the highest down score; when
// both reach 0.9 the more recent (down on the same day), else the one that
// does. Sets the header's up and down percentages and age, or leaves -1.
void mlog_strong_signal(const float up[kSignalDays], const float down[kSignalDays],
                        MarketLogHeader& header);

// The 16 market codes at the data day over the loaded market history in
// `s` (its indicator arrays are overwritten), periods from MKT.PLT.
void mlog_market_codes(IndicatorWork& s, const IndicatorPeriods& market, int16_t codes[kMarketLogCodes]);

// The 16 Access codes from ACCESS.DAT over the loaded market history's
// days: the data day's stock count (codes all -1 when it is not above 0).
int16_t mlog_access_codes(const IndicatorPeriods& market, int16_t codes[kMarketLogCodes]);

// A sector line's codes from the group's history (the .IDD only): all -1
// when it does not load or lacks the data day. `ticker` holds set 2.
void mlog_sector_codes(DayNumber data_day, const std::string& symbol,
                       const IndicatorPeriods& ticker, int16_t codes[kSectorCodes]);
