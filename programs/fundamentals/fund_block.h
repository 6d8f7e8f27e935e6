// The fundamentals block: block 2 of a stock's .DTA file, its reader (with
// the split adjustment of per-share values), its writer (merging the field
// list's current values) and the operations on the entry list.
//
// FundamentalsBlock, 512 bytes, little-endian:
//     0   2  entry count, unsigned
//     2   2  effective date of the values, a DayNumber stored plain (0 none)
//     4  20n the entries (FundamentalEntry) in display order; 24 fit
//   484  19  zero: a 25th entry would reach into the split record
//   503   2  split date, CodedInt16 (SplitRecord: 503-508)
//   505   2  split factor, integer part
//   507   2  split factor, fraction x 10000
//   509   1  rating flag: 'Y' rated, 'N' no rank to rate, 0 none yet
//   510   2  fundamental rating 0-999 (0xFFFF with 'N')
//
// FundamentalEntry, 20 bytes:
//     0  12  field name, zero-filled (a name may fill all 12)
//    12   4  value, IEEE single
//    16   2  rank 0-999, signed; -1 not ranked
//    18   1  rank source letter when ranked ('M' 'S' 'G' 'D' 'F'), else ' '
//    19   1  rank direction letter when ranked ('A' 'D'), else ' '
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "programs/fundamentals/fund_fields.h"

constexpr int kFundBlock = 2;
constexpr int kFundEntryBytes = 20;
constexpr int kFundEntriesOffset = 4;
// Whole entries ahead of the split record; the entry list holds one more.
constexpr int kFundBlockEntries = 24;
constexpr int kFundListEntries = 25;
constexpr int kSplitRecordOffset = 503;
constexpr int kSplitRecordBytes = 6;
constexpr int kFundRatingOffset = 509;

struct FundamentalEntry {
  uint8_t name[12] = {};
  float value = 0;
  int16_t rank = -1;
  char rank_source = ' ';
  char rank_order = ' ';

  // Up to the first zero, at most 12 characters.
  std::string_view field_name() const;
  // Zero-filled, cut at 12.
  void set_name(std::string_view text);
};

// The entry list in memory: display order, at most 25 after a merge.
using FundEntryList = std::vector<FundamentalEntry>;

// The stock's last split: no split when the date is 0 or less.
struct SplitRecord {
  DayNumber date = 0;
  double factor = 0;  // the factor the stored prices were multiplied by
};

struct FundamentalsBlock {
  uint16_t count = 0;
  DayNumber effective_date = 0;
  FundEntryList entries;
  SplitRecord split;
  char rating_flag = 0;
  uint16_t rating = 0;
};

void fund_entry_decode(const uint8_t* bytes, FundamentalEntry& entry);
void fund_entry_encode(const FundamentalEntry& entry, uint8_t* bytes);

// The split record of a block (bytes 503-508): factor = integer part +
// fraction / 10000.
SplitRecord fund_split_decode(std::span<const uint8_t> block);
// Writes bytes 503-508 only: the date, the factor's integer part and its
// fraction (single precision, + 0.00005) x 10000, both truncated and held
// to 0-65535. A factor that is not finite, or negative, is written as 0.
void fund_split_encode(std::span<uint8_t> block, const SplitRecord& split);

// The block's fields; at most 24 entries whatever the count says.
FundamentalsBlock fund_block_decode(std::span<const uint8_t> block);
// 512 bytes: the count word as given, at most 24 entries, the split record
// and the rating.
void fund_block_encode(const FundamentalsBlock& block, std::span<uint8_t> out);

// Reads block 2 of <ticker>.DTA (ticker data directory): the entries (at
// most 24), the effective date and the split record. The values of
// "PRCE/BK-LQ", "FREECASHFL", "PRICE/EARN" and "DIV-YIELD" taken before the
// split (effective date before a split date above 0, factor above 0) come
// back multiplied by the factor, as the stored prices were; a value that
// is not finite, or would not be, stays as stored. The file is not changed.
// keep_open 0 opens read-only and closes (handle -1); 1 opens read-write
// and hands the handle on for fund_write_block. 0 read; -1 block 2 is not
// whole (closed, handle -1); -2 the file does not open (no dialog when it
// is missing or the ticker cannot name a file). With `adjust` 0 the values
// come as stored: what is written back must not be the adjusted values,
// which the next read would adjust again.
int fund_read_block(std::string_view ticker, FundEntryList& entries, DayNumber& effective_date,
                    int& handle, int keep_open, DayNumber& split_date, double& split_factor, int adjust = 1);

// The reader's split adjustment of the four per-share values.
void fund_split_adjust(FundEntryList& entries, DayNumber effective_date, DayNumber split_date, double split_factor);

// Stores block 2 of an existing <ticker>.DTA. Mode 0 merges the fields'
// current values into the list (a new list when it is empty), 2 stores the
// list unchanged, any other mode stores nothing but the split record. The
// first 24 entries are stored; the count word is the number stored (the
// given count when that is fewer, in mode 2 or with count_flag). The rating
// bytes become zero. With handle_open 0 the file is opened for writing
// (never created); otherwise the handle given is used. Always closes,
// handle -1. Failures go to the error log: "<ticker> - cannot open file",
// "<ticker>  file is supposed to be open"; the first entry dropped in a run
// logs its name.
void fund_write_block(int count, std::string_view ticker, int mode, int count_flag, FundEntryList& entries,
                      const FundFieldList& fields, DayNumber effective_date, int& handle, int handle_open,
                      DayNumber split_date, double split_factor);

// A run starts over: the next dropped entry is logged again.
void fund_block_new_run();

// Mode 0's merge: every field with a column of 0 or more and a value gets
// its entry (new ones at the front) with that value, rank -1 and letters
// ' '; then pruned, sorted and cut. The entry count.
int fund_merge_entries(const FundFieldList& fields, FundEntryList& entries);

// Drops entries whose field is gone or has no display number (order 0 or
// less) and exchange-sorts the rest by display number (equal ones keep
// their places).
void fund_prune_sort_entries(FundEntryList& entries, const FundFieldList& fields);

// Keeps the first 25 entries; their count.
int fund_cut_entries(FundEntryList& entries);

// The display number of the entry's field, -1 when the list has no field
// of its name (exact compare). A ranked entry of a field whose rank flag
// is 'N' loses its rank (-1, letters ' ').
int fund_field_order(FundamentalEntry& entry, const FundFieldList& fields);
