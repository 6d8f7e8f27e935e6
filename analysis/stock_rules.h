// The Vantor stock rule set: fifteen rules over the rating series, combined
// into up, neutral and down shares for one day.
#pragma once
#include <cstdint>

#include "analysis/rating_series.h"

constexpr int STOCK_RULES = 15;

void er_rate_stock_day(const IndicatorWork& s, const StockRatingSeries& r, int day_index,
                       float& up, float& neutral, float& down,
                       int16_t messages[STOCK_RULES]);

// Rule 15's vote for a money flow index peak (down share) or trough (up
// share) at x2; shares and cuts are formed in double.
int16_t er_mfi_extreme_vote(float x2, bool peak);
