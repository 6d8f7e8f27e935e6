// The fundamentals update driver: the scan file's tickers counted, the
// new ones offered for adding, the import, then the ranking.
#pragma once
#include <string_view>

#include "common/day_numbers.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/scan_import.h"

// 0 done, -1 stopped, -3 the master ticker list could not be opened
// (message 34, logged in a batch), other negative results of the import
// or the ranking. Without `scan` only the ranking runs.
int fund_update_driver(int& stop, FundFieldList& fields, DayNumber effective_date, const FundParamsRecord& params,
                       std::string_view scan_name, int scan, const StatusPlace& place);

// 1 when a field is ranked from a source other than the scan file. With
// `interactive` messages 104 or 105 (a field ranked by scan file) or 85
// (none ranked); else the scan file fields are logged.
int fund_count_ranked_fields(const FundFieldList& fields, int interactive);
