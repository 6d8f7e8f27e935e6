// Building the seventeen (weekly: sixteen) indexes of a stock report table.
#pragma once
#include <cstdint>
#include <string_view>

// Builds the indexes of the selected set in their fixed order, the filtered
// ones with the report-code filter: types 0 and 1 by user report code 1,
// 2 and 3 by code 2, 16 by the fundamental codes; type 15 for the daily
// table only. Stops at the first error and returns it; 0 when all built.
int16_t rpt_build_stock_indexes(int weekly, int table, std::string_view code1,
                                std::string_view code2, std::string_view fund_codes);
