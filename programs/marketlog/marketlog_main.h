// The Market Log program QRMMOD3H: started from the menu (896) or as the
// Market Log step of a report batch (912-914 with the request and stage).
#pragma once
#include <cstdint>
#include <vector>

#include "common/day_numbers.h"
#include "programs/marketlog/market_log_file.h"

// Interactive: the viewer, generating again when asked (0, or nonzero when
// the user left); otherwise one filled form (0, or 1 when printing was
// given up or stopped).
int16_t mlog_view_or_print(DayNumber today, int interactive, MarketLogHeader& header,
                           std::vector<MarketLogSectorLine>& lines);

// The program entry: never returns.
[[noreturn]] void marketlog_main(int argc, char** argv);
