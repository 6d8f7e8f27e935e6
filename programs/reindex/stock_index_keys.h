// The sort keys of the stock report index types 0-16.
#pragma once

constexpr int kStockIndexCount = 17;

// The key expression of index type 0-16; empty for another type.
const char* rpt_stock_index_key(int type);
