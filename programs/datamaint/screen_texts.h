// Pieces the data maintenance screens share: field texts without their
// trailing blanks, and a typed symbol's price file opened for a look.
#pragma once
#include <string>

#include "market/price_history.h"

// The text up to its terminator, trailing blanks dropped.
std::string dm_trimmed(const char* text);

// Opens the typed symbol's stock file, else its group file (the open's
// dialog on a failure): 0, with the file open for its header; else a beep
// for a symbol that cannot name a file, or the open's result.
int dm_open_typed_symbol(const std::string& symbol, PriceFile& file);
