// Fuzz target: any bytes as block 2 of a stock file, read, then written
// back merged (mode 0) and unchanged (mode 2) with a fixed field list: the
// split record keeps what the reader gave, the rating bytes are zero, the
// count tells the entries stored (at most 24), the rest of block 2 is zero
// and no byte outside block 2 changes. A short block 2 is refused and the
// file stays as it was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/block_file.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"
#include "programs/fundamentals/fund_block.h"

namespace {

FundFieldList field_list() {
  FundFieldList list;
  const char* const names[] = {"PRICE/EARN", "P/E", "DIV-YIELD", "EPS-GROWTH", "PRCE/SALES"};
  for (int i = 0; i < 5; ++i) {
    FundField f;
    std::strcpy(f.record.name, names[i]);
    f.record.display_order = static_cast<int16_t>(i == 3 ? 0 : i + 1);
    f.record.rank_flag = i % 2 ? 'Y' : 'N';
    f.scan_column = i == 4 ? -1 : i;
    f.has_value = true;
    f.current_value = static_cast<float>(i) * 1.5f;
    list.push_back(f);
  }
  return list;
}

void check_block(const std::string& before, const std::string& after, const SplitRecord& split) {
  if (after.size() != before.size()) abort();
  if (after.compare(0, kBlockBytes, before, 0, kBlockBytes) != 0) abort();
  if (after.compare(2 * kBlockBytes, std::string::npos, before, 2 * kBlockBytes, std::string::npos) != 0)
    abort();
  std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(after.data()) + kBlockBytes, kBlockBytes);
  uint8_t expected[kBlockBytes] = {};
  fund_split_encode(expected, split);
  if (std::memcmp(b.data() + kSplitRecordOffset, expected + kSplitRecordOffset, kSplitRecordBytes) != 0)
    abort();
  if (fund_split_decode(b).date != split.date) abort();
  for (int i = kFundRatingOffset; i < kBlockBytes; ++i)
    if (b[i] != 0) abort();
  const int count = static_cast<uint16_t>(blk_get_i16(b, 0));
  if (count > kFundBlockEntries) abort();
  for (int i = kFundEntriesOffset + kFundEntryBytes * count; i < kSplitRecordOffset; ++i)
    if (b[i] != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  prm_params = SystemParams{};
  fund_block_new_run();
  const std::string outside(kBlockBytes, '\x5A');
  std::string file = outside;
  // A few bytes make a short block 2; more are block 2, zero-padded.
  const bool short_block = size < 8;
  std::string block(reinterpret_cast<const char*>(data), size < kBlockBytes ? size : kBlockBytes);
  if (!short_block) block.resize(kBlockBytes, '\0');
  file += block;
  if (!short_block) file += std::string(kBlockBytes, '\xA5');
  fuzz_write("FZ.DTA", reinterpret_cast<const uint8_t*>(file.data()), file.size());

  FundEntryList entries;
  DayNumber effective = 0, split_date = 0;
  double factor = 0;
  int handle = 0;
  const int rc = fund_read_block("FZ", entries, effective, handle, 0, split_date, factor);
  if (handle != -1 || fuzz_read("FZ.DTA") != file) abort();
  if (short_block) {
    if (rc != -1 || !entries.empty()) abort();
    return 0;
  }
  if (rc != 0 || entries.size() > static_cast<size_t>(kFundBlockEntries)) abort();

  const FundFieldList fields = field_list();
  FundEntryList merged = entries;
  fund_write_block(0, "FZ", 0, 0, merged, fields, effective, handle, 0, split_date, factor);
  if (handle != -1) abort();
  check_block(file, fuzz_read("FZ.DTA"), {split_date, factor});

  fund_write_block(static_cast<int>(entries.size()) + (size % 3), "FZ", 2, static_cast<int>(size % 2),
                   entries, fields, effective, handle, 0, split_date, factor);
  const std::string after = fuzz_read("FZ.DTA");
  check_block(file, after, {split_date, factor});
  std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(after.data()) + kBlockBytes, kBlockBytes);
  if (static_cast<size_t>(blk_get_i16(b, 0)) != entries.size()) abort();
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t bytes[kFundEntryBytes];
    fund_entry_encode(entries[i], bytes);
    if (std::memcmp(bytes, b.data() + kFundEntriesOffset + kFundEntryBytes * i, kFundEntryBytes) != 0)
      abort();
  }
  return 0;
}
