// The nineteen conditions of the Access Index for one stock's loaded history.
#pragma once
#include <cstdint>

#include "market/indicators/indicator_periods.h"
#include "market/indicators/indicator_series.h"

// Computes the indicators the conditions read over the working arrays.
void acc_compute_indicators(IndicatorWork& w, const IndicatorPeriods& periods);
// Bit k - 1 set when condition k holds at series index i (180 or later).
uint32_t acc_conditions_at(const IndicatorWork& w, int i);
