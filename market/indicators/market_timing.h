// The market timing rating: 22 rules over the prepared market series of
// ind_compute_market, combined into up, neutral and down shares.
#pragma once
#include <cstdint>

struct IndicatorWork;

constexpr int MARKET_RULES = 22;

// -1 falling or +1 rising mid average while the ADX slope is above 1, else 0.
int rate_market_state(const IndicatorWork& s, int day_index);
void rate_market_timing(const IndicatorWork& s, int day_index, float& up, float& neutral,
                        float& down, int16_t messages[MARKET_RULES]);
