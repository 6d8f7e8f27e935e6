// Writers of the price-history files: creating group (.IDD) and stock (.DTA)
// files, rewriting a group header's texts, writing day records and storing
// the relative-strength symbols.
#pragma once
#include <cstdint>

#include "market/price_history.h"

// The texts that describe a header to create or update; element 0 unused.
// Group file: [1] symbol, [2] name, [3] type, [4] status, [5] first day as
// decimal text, [7] the 400-byte member list (not terminated).
// Stock file: [1] to [11] the header's first eleven fields.
// A null text leaves its field as it is (zeros in a new file); a text is
// cut to its field width.
struct HeaderFieldTexts {
  const char* text[12] = {};
};

// Where a text of the descriptor stands in a header block.
struct HeaderFieldPlace {
  int offset, width;
};
// Stock header texts [1] to [11] (entry 0 unused).
extern const HeaderFieldPlace px_stock_header_fields[12];

// Creates the group's .IDD in the group directory (an existing one is
// emptied) as blocks 1 to 5, zeros but for the header. `file` is left open,
// ready for px_write_group_day and px_close. 0, -1 for a symbol that cannot
// name a file, or the file error (the file is then deleted).
int px_create_group_file(PriceFile& file, const HeaderFieldTexts& texts);

// Rewrites symbol, name, type, status and member list of an existing .IDD;
// days, marker and relative-strength symbols stay. 0, the file error, or 1
// for a block 1 shorter than a block (nothing written).
int px_update_group_header(const HeaderFieldTexts& texts);

// Creates the ticker's .DTA in `directory` (emptied first when `truncate`)
// as blocks 1 to 5, zeros but for the header with `day` as first, last and
// previous last day. `file` is left open. 0, -1, or the file error; a file
// this call made or emptied is then deleted.
int px_create_stock_file(int truncate, PriceFile& file, const char* directory, DayNumber day,
                         const HeaderFieldTexts& texts);

// Writes one day record (prices, volume, and open interest for types 'F'
// and 'O'); once the block is written, moves the file's last days in memory.
// Each writer caches one block of one open file; `force` rereads it. A null
// or closed file only forgets the block. 0, -1 for a day the file cannot
// hold (before its first day, or a Saturday or Sunday), or the file error.
int px_write_group_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices);
int px_write_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices);

// Stores the relative-strength symbols in the ticker's header, the file
// found by the lookup: which 0 both, 1 the first, 2 the second. Opens
// quietly (callers report). 0; -1 not found or a ticker that cannot name the
// file as given; 1 for a block 1 shorter than a block; or the file error.
int px_write_rs_symbols(int which, const char* ticker, const char* first, const char* second,
                        int lookup = PX_STOCK_FIRST);
