// The two relative-strength symbols of a stock or group price-file header.
#pragma once
#include <string>
#include <string_view>

#include "market/price_history.h"

// which 0 both, 1 the first only, 2 the second only; an empty first symbol
// reads as "SPX". The lookup says which price files the symbol may name (a
// group whose symbol is also a ticker reads its own file with
// PX_GROUP_ONLY). 0, or the price file's open status.
int px_read_rs_symbols(int which, std::string_view ticker, std::string& first,
                       std::string& second, int lookup = PX_STOCK_FIRST);
