// The fundamentals block: codecs, reader, writer and the entry list.
#include "programs/fundamentals/fund_block.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/block_file.h"
#include "common/file_error.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_log.h"

namespace {

// Turns block 2 of a stock file into a FundamentalsBlock and back, and keeps the entry list that
// travels in it. A read opens the file, decodes the block and, if asked, scales the per-share
// values; a write first brings the field list's values into the entries, then encodes, stores and
// closes. A handle kept open by the read is passed on to the write, which ends its life. Between
// calls the only state held here is the flag that limits the log line about dropped entries.
constexpr int kValue = 12, kRank = 16, kSource = 18, kOrder = 19;
constexpr int kSplitWhole = 505, kSplitFraction = 507;

// Set by the first write that has to drop an entry, so a run over many stocks logs one such line;
// fund_block_new_run clears it.
bool g_drop_logged = false;

// The fields whose values are amounts per share.
bool per_share(std::string_view name) {
  return name == "PRCE/BK-LQ" || name == "FREECASHFL" || name == "PRICE/EARN" || name == "DIV-YIELD";
}

uint16_t held_word(double value) {
  // The negated test also catches NaN, which fails every comparison; without it NaN would reach
  // the cast.
  if (!(value > 0)) return 0;
  return value >= 65535 ? 65535 : static_cast<uint16_t>(value);
}

std::string_view field_name(const FundField& f) {
  return {f.record.name, strnlen(f.record.name, sizeof f.record.name)};
}

const FundField* find_field(std::string_view name, const FundFieldList& fields) {
  for (const FundField& f : fields)
    if (field_name(f) == name) return &f;
  return nullptr;
}

FundamentalEntry* find_entry(std::string_view name, FundEntryList& entries) {
  for (FundamentalEntry& e : entries)
    if (e.field_name() == name) return &e;
  return nullptr;
}

// The old rank belonged to the old value, so it is cleared whenever the value is replaced.
void set_from_field(FundamentalEntry& e, const FundField& f) {
  e.set_name(field_name(f));
  e.value = f.current_value;
  e.rank = -1;
  e.rank_source = ' ';
  e.rank_order = ' ';
}

bool has_value(const FundField& f) { return f.scan_column >= 0 && f.has_value; }

std::string stock_path(std::string_view ticker) {
  return px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA");
}

}  // namespace

std::string_view FundamentalEntry::field_name() const {
  return {reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), sizeof name)};
}

void FundamentalEntry::set_name(std::string_view text) {
  std::memset(name, 0, sizeof name);
  // A name of exactly 12 characters leaves no closing zero, so read it through field_name() and
  // not as a C string.
  std::memcpy(name, text.data(), std::min(text.size(), sizeof name));
}

void fund_entry_decode(const uint8_t* bytes, FundamentalEntry& e) {
  std::span<const uint8_t> b(bytes, kFundEntryBytes);
  std::memcpy(e.name, bytes, sizeof e.name);
  const uint32_t bits = blk_get_u32(b, kValue);
  // The bits are copied unchanged, so a value that is not finite passes through here;
  // fund_split_adjust tests for that itself.
  std::memcpy(&e.value, &bits, sizeof bits);
  e.rank = blk_get_i16(b, kRank);
  e.rank_source = static_cast<char>(bytes[kSource]);
  e.rank_order = static_cast<char>(bytes[kOrder]);
}

void fund_entry_encode(const FundamentalEntry& e, uint8_t* bytes) {
  std::span<uint8_t> b(bytes, kFundEntryBytes);
  std::memcpy(bytes, e.name, sizeof e.name);
  uint32_t bits;
  std::memcpy(&bits, &e.value, sizeof bits);
  blk_put_u32(b, kValue, bits);
  blk_put_u16(b, kRank, static_cast<uint16_t>(e.rank));
  bytes[kSource] = static_cast<uint8_t>(e.rank_source);
  bytes[kOrder] = static_cast<uint8_t>(e.rank_order);
}

SplitRecord fund_split_decode(std::span<const uint8_t> block) {
  SplitRecord s;
  s.date = blk_get_coded16(block, kSplitRecordOffset);
  // The words are read as signed and cast back to unsigned: a stored 40000 arrives as -25536 and
  // becomes 40000 again. Words 1 and 5000 give the factor 1.5.
  s.factor = static_cast<uint16_t>(blk_get_i16(block, kSplitWhole)) +
             static_cast<uint16_t>(blk_get_i16(block, kSplitFraction)) * 0.0001;
  return s;
}

void fund_split_encode(std::span<uint8_t> block, const SplitRecord& s) {
  uint16_t whole = 0, fraction = 0;
  // A cast of a value out of range is undefined: both words are held.
  if (std::isfinite(s.factor) && s.factor >= 0) {
    const double integer = std::trunc(s.factor);
    whole = held_word(integer);
    const float part = static_cast<float>(s.factor - integer);
    // The small addition makes up for truncation: 1.5 gives (0.5 + 0.00005) x 10000 = 5000.5,
    // stored as 5000. There is no carry into the integer word: 1.99996 is stored as 1 and 10000,
    // which decodes as 2.0.
    fraction = held_word((part + 0.00005) * 10000);
  }
  blk_put_coded16(block, kSplitRecordOffset, s.date);
  blk_put_u16(block, kSplitWhole, whole);
  blk_put_u16(block, kSplitFraction, fraction);
}

FundamentalsBlock fund_block_decode(std::span<const uint8_t> block) {
  FundamentalsBlock b;
  // The count stays as stored even when it is too large: a count word of 25 gives count 25 but 24
  // entries. Loop over entries.size(), not over count.
  b.count = static_cast<uint16_t>(blk_get_i16(block, 0));
  b.effective_date = blk_get_i16(block, 2);
  // A 25th entry would share byte 503 with the split date.
  const int n = std::min<int>(b.count, kFundBlockEntries);
  b.entries.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    fund_entry_decode(block.data() + kFundEntriesOffset + kFundEntryBytes * i,
                      b.entries[static_cast<size_t>(i)]);
  b.split = fund_split_decode(block);
  b.rating_flag = static_cast<char>(block[kFundRatingOffset]);
  b.rating = static_cast<uint16_t>(blk_get_i16(block, kFundRatingOffset + 1));
  return b;
}

void fund_block_encode(const FundamentalsBlock& b, std::span<uint8_t> out) {
  // Clearing first leaves zeros in unused entry places and in the gap before the split record. The
  // caller's buffer must hold at least kBlockBytes.
  std::fill(out.begin(), out.begin() + kBlockBytes, 0);
  blk_put_u16(out, 0, b.count);
  blk_put_u16(out, 2, static_cast<uint16_t>(b.effective_date));
  // The entries do not set the count word, so the caller must make b.count agree with them, as
  // fund_write_block does.
  const int n = std::min<int>(static_cast<int>(b.entries.size()), kFundBlockEntries);
  for (int i = 0; i < n; ++i)
    fund_entry_encode(b.entries[static_cast<size_t>(i)],
                      out.data() + kFundEntriesOffset + kFundEntryBytes * i);
  fund_split_encode(out, b.split);
  out[kFundRatingOffset] = static_cast<uint8_t>(b.rating_flag);
  blk_put_u16(out, kFundRatingOffset + 1, b.rating);
}

void fund_split_adjust(FundEntryList& entries, DayNumber effective_date, DayNumber split_date, double split_factor) {
  // Values dated on the split day itself count as taken after it and stay unchanged, while an
  // effective date of 0 lies before any valid split. A NaN factor also fails the test. With factor
  // 0.5 an earlier value of 20 becomes 10.
  if (entries.empty() || split_date <= 0 || !(split_factor > 0.0) || effective_date >= split_date) return;
  for (FundamentalEntry& e : entries) {
    if (!per_share(e.field_name()) || !std::isfinite(e.value)) continue;
    const double adjusted = e.value * split_factor;
    // Out of single range the cast is undefined: the value stays.
    if (std::fabs(adjusted) <= std::numeric_limits<float>::max()) e.value = static_cast<float>(adjusted);
  }
}

int fund_read_block(std::string_view ticker, FundEntryList& entries, DayNumber& effective_date,
                    int& handle, int keep_open, DayNumber& split_date, double& split_factor, int adjust) {
  // Emptied before the first check, so every failure returns an empty list. The date and split
  // outputs, however, are set only after a whole block has been read.
  entries.clear();
  handle = -1;
  if (!px_ticker_is_valid(ticker)) return -2;
  const std::string path = stock_path(ticker);
  // Read-only unless the caller writes through the handle: a read-only
  // stock file is read without a dialog.
  const int fd = plat_open(path, keep_open ? O_RDWR : O_RDONLY);
  if (ferr_check_open_handle(fd, path, 1) != 0) return -2;
  uint8_t bytes[kBlockBytes];
  if (blk_read_block(fd, kFundBlock, bytes) != kBlockBytes) {
    blk_close_file(fd);
    return -1;
  }
  FundamentalsBlock b = fund_block_decode(bytes);
  effective_date = b.effective_date;
  split_date = b.split.date;
  split_factor = b.split.factor;
  entries = std::move(b.entries);
  // Only the values change; the dates and the factor go back as stored. Nothing in the results
  // marks them as adjusted, so a second call would multiply them again.
  if (adjust) fund_split_adjust(entries, effective_date, split_date, split_factor);
  if (keep_open)
    handle = fd;
  else
    blk_close_file(fd);
  return 0;
}

void fund_write_block(int count, std::string_view ticker, int mode, int count_flag, FundEntryList& entries,
                      const FundFieldList& fields, DayNumber effective_date, int& handle, int handle_open,
                      DayNumber split_date, double split_factor) {
  const std::string name(ticker);
  if (!handle_open) {
    handle = -1;
    // Opened for writing only, never created or cut: block 2 alone changes.
    const int fd = px_ticker_is_valid(ticker) ? plat_open(stock_path(ticker), O_WRONLY) : -1;
    if (fd < kFirstFileHandle) {
      if (fd >= 0) plat_close(fd);
      fund_log(name + " - cannot open file");
      return;
    }
    handle = fd;
  } else if (handle < 0) {
    fund_log(name + "  file is supposed to be open");
    return;
  }

  // Starts from defaults, so a mode that skips the branch below stores count 0, effective date 0
  // and no entries.
  FundamentalsBlock b;
  b.split = {split_date, split_factor};
  if (mode == 0 || mode == 2) {
    if (mode == 0 && entries.empty()) {
      // A new list takes the order of the field list as it stands, without the pruning, sorting
      // and cutting of a merge. The lookup keeps names unique: a later field of the same name
      // overwrites the earlier entry.
      for (const FundField& f : fields) {
        if (!has_value(f)) continue;
        FundamentalEntry* e = find_entry(field_name(f), entries);
        if (!e) e = &entries.emplace_back();
        set_from_field(*e, f);
      }
    } else if (mode == 0) {
      fund_merge_entries(fields, entries);
    }
    const int listed = static_cast<int>(entries.size());
    // In mode 0 without count_flag the given count is ignored and the length of the merged list is
    // used.
    const int wanted = mode == 0 && !count_flag ? listed : count;
    // The count word tells the entries stored, never more.
    const int stored = std::clamp(wanted, 0, std::min(listed, kFundBlockEntries));
    // The test on listed also guards the index below: entry 24, the first one dropped, exists only
    // when the list is longer than 24.
    if (wanted > kFundBlockEntries && listed > kFundBlockEntries && !g_drop_logged) {
      g_drop_logged = true;
      fund_log(name + " - " + std::string(entries[kFundBlockEntries].field_name()) +
               " not stored: a block holds 24 fields");
    }
    b.count = static_cast<uint16_t>(stored);
    b.effective_date = effective_date;
    // Only the copy for the block is shortened; the caller's list keeps all its merged entries.
    b.entries.assign(entries.begin(), entries.begin() + stored);
  }
  uint8_t bytes[kBlockBytes];
  fund_block_encode(b, bytes);
  blk_write_block(handle, kFundBlock, bytes);
  blk_close_file(handle);
  handle = -1;
}

void fund_block_new_run() { g_drop_logged = false; }

int fund_merge_entries(const FundFieldList& fields, FundEntryList& entries) {
  for (const FundField& f : fields) {
    if (!has_value(f)) continue;
    FundamentalEntry* e = find_entry(field_name(f), entries);
    // Inserting at the front moves the other entries, so the pointer must come from this insert
    // and not from an earlier lookup.
    if (!e) e = &*entries.insert(entries.begin(), FundamentalEntry{});
    set_from_field(*e, f);
  }
  // Pruning and sorting come before the cut; otherwise entries about to be dropped could take
  // places from valid ones.
  fund_prune_sort_entries(entries, fields);
  return fund_cut_entries(entries);
}

void fund_prune_sort_entries(FundEntryList& entries, const FundFieldList& fields) {
  std::vector<int> order;
  FundEntryList kept;
  for (FundamentalEntry& e : entries) {
    // This call may clear the rank in e, so it has to run before e is copied into kept.
    const int n = fund_field_order(e, fields);
    if (n <= 0) continue;
    kept.push_back(e);
    order.push_back(n);
  }
  // kept and order are parallel and must be swapped together. Display numbers 3, 1, 2 become 1, 3,
  // 2 after the first pass and 1, 2, 3 after the second.
  for (size_t a = 0; a < kept.size(); ++a)
    for (size_t b = a + 1; b < kept.size(); ++b)
      if (order[b] < order[a]) {
        std::swap(kept[a], kept[b]);
        std::swap(order[a], order[b]);
      }
  entries = std::move(kept);
}

int fund_cut_entries(FundEntryList& entries) {
  // The size test matters because resize alone would fill a shorter list up to 25 with blank
  // entries.
  if (entries.size() > static_cast<size_t>(kFundListEntries)) entries.resize(kFundListEntries);
  return static_cast<int>(entries.size());
}

int fund_field_order(FundamentalEntry& e, const FundFieldList& fields) {
  const FundField* f = find_field(e.field_name(), fields);
  // fund_prune_sort_entries drops results of 0 or less, so an unknown field and one without a
  // display number end the same way.
  if (!f) return -1;
  if (f->record.rank_flag == 'N' && e.rank >= 0) {
    e.rank = -1;
    e.rank_source = ' ';
    e.rank_order = ' ';
  }
  return f->record.display_order;
}
