// ACCESS.DAT: header, rows and the series read back for the Market Log.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/file_error.h"
#include "common/market_calendar.h"
#include "market/access_index.h"
#include "market/block_growth.h"
#include "market/history_series.h"
#include "market/params.h"
#include "platform/files.h"

// Stores the Access Index in fixed blocks, with the first, last and complete days in block 1 and
// the daily rows from block 2 on, placed by weekday number. acc_open prepares an AccessFile whose
// single cached block serves the row functions: a row is changed in the cache and the block is
// then written out. acc_update_header ends a window's writing and closes the file. acc_load opens
// the file for itself and copies the rows of the loaded market days into acc_series.
AccessSeries acc_series;

namespace {

constexpr int kLoadedDays = 166;     // market history positions 180-345
constexpr int kFirstLoadedSlot = 180;

std::string access_path() { return std::string(prm_directory(DIR_TICKER)) + kAccessFileName; }

// Counts weekdays from day 0, so weekends take no space. Weekday 47 lies in block 47 / 20 + 2 = 4
// at offset 7 * 25 = 175.
int row_block(DayNumber day, int& offset) {
  const int w = dt_weekday_index(day) - dt_weekday_index(0);
  offset = (w % kAccessRowsPerBlock) * kAccessRowBytes;
  return w / kAccessRowsPerBlock + 2;
}

int load_block(int reread, AccessFile& file, int block) {
  if (!reread && file.cached_block == block) return 0;
  // Block 0 stands for an empty cache. It is set before the read so that a failed read cannot pass
  // for the block held before.
  file.cached_block = 0;
  const int16_t rc = blk_read_block_growing(file.fd, static_cast<int16_t>(block), file.block,
                                            file.writable);
  if (rc != 0) return rc;
  file.cached_block = block;
  return 0;
}

void put_row(AccessFile& file, int offset, const AccessCounts& counts) {
  // The count must fit 16 bits, and the percentages below are taken of this limited count.
  const int stocks = counts.stocks < 0 ? 0 : (counts.stocks > 32767 ? 32767 : counts.stocks);
  blk_put_coded16(file.block, offset, static_cast<int16_t>(stocks));
  for (int k = 0; k < kAccessPercentages; ++k)
    file.block[offset + 2 + k] = acc_percent(counts.met[k], stocks);
}

int flush_block(AccessFile& file) {
  // Writes to the block last loaded, so load_block must have succeeded before a row is put.
  return blk_write_block(file.fd, static_cast<int16_t>(file.cached_block), file.block);
}

int write_header(AccessFile& file, DayNumber first, DayNumber last, DayNumber complete) {
  uint8_t header[kBlockBytes] = {};
  blk_put_coded16(header, 0, first);
  blk_put_coded16(header, 2, last);
  blk_put_coded16(header, 4, complete);
  // The header is written past the cache, so a cached copy of block 1 would be stale.
  if (file.cached_block == 1) file.cached_block = 0;
  return blk_write_block(file.fd, 1, header);
}

// A new file with the header (current, 0, 0).
int create_file(const std::string& path, DayNumber current, AccessFile& file) {
  file.fd = plat_open(path, O_RDWR | O_CREAT | O_TRUNC);
  if (int16_t refused = ferr_check_open_handle(file.fd, path, 0)) {
    if (file.fd >= 0) plat_close(file.fd);
    file.fd = -1;
    return refused;
  }
  file.writable = true;
  return write_header(file, current, 0, 0);
}

}  // namespace

uint8_t acc_percent(int met, int stocks) {
  // The doubled form adds one half before dividing: 1 of 8 is 208 / 16 = 13, 2 of 3 is 403 / 6 =
  // 67. Limiting met to stocks keeps the result at 100 or below, and no stocks give 0.
  if (stocks < 1 || met < 0) return 0;
  if (met > stocks) met = stocks;
  return static_cast<uint8_t>((200LL * met + stocks) / (2LL * stocks));
}

int acc_close(AccessFile& file) {
  const int rc = file.fd >= 0 ? blk_close_file(file.fd) : 0;
  // Resetting the handle makes a second close do nothing and return 0.
  file.fd = -1;
  file.cached_block = 0;
  return rc;
}

int acc_open(DayNumber current, DayNumber& first, DayNumber& last, DayNumber& complete,
             AccessFile& file) {
  file = AccessFile{};
  const std::string path = access_path();
  file.fd = blk_open_update_or_read(path.c_str(), file.writable);
  int rc = 0;
  // errno belongs to the open just above; a call in between could change it. Only a missing file
  // is created, other failures are returned.
  if (file.fd < 0 && errno == ENOENT) {
    rc = create_file(path, current, file);
  } else if (int16_t refused = ferr_check_open_handle(file.fd, path, 0)) {
    file.fd = -1;
    return refused;
  }
  if (rc != 0) {
    acc_close(file);
    return rc;
  }
  uint8_t header[kBlockBytes] = {};
  int16_t got = blk_read_block(file.fd, 1, header);
  first = blk_get_coded16(header, 0);
  last = blk_get_coded16(header, 2);
  complete = blk_get_coded16(header, 4);
  // Six bytes hold the three days, so a shorter read leaves at least one of them unread.
  if (got < 6 || first < 0 || last < 0 || complete < 0) {
    // Derived data: an unreadable header starts the file again.
    acc_close(file);
    plat_delete(path);
    if ((rc = create_file(path, current, file)) != 0) {
      acc_close(file);
      return rc;
    }
    first = current;
    last = complete = 0;
  }
  // Empty rows up to the current day, each block written once.
  const AccessCounts empty;
  // The block changed in the cache but not yet written; 0 for none.
  int pending = 0;
  // With last 100 and current 105 the days 101 to 105 are filled; nothing is when last has reached
  // the current day.
  const int from = last + 1 < current ? std::max(last + 1, 0) : current + 1;
  for (int d = from; d <= current && rc == 0; ++d) {
    const DayNumber day = static_cast<DayNumber>(d);
    if (dt_market_weekday(day) >= 5) continue;
    int offset = 0;
    const int block = row_block(day, offset);
    // Must come before load_block, which replaces the cached block and would lose the rows put
    // into it.
    if (block != pending && pending != 0) rc = flush_block(file);
    if (rc == 0 && (rc = load_block(0, file, block)) == 0) {
      put_row(file, offset, empty);
      pending = block;
    }
  }
  if (rc == 0 && pending != 0) rc = flush_block(file);
  if (rc != 0) acc_close(file);
  return rc;
}

int acc_update_header(AccessFile& file, DayNumber first_written, DayNumber last_written,
                      DayNumber complete) {
  uint8_t header[kBlockBytes] = {};
  blk_read_block(file.fd, 1, header);
  DayNumber first = blk_get_coded16(header, 0);
  DayNumber last = blk_get_coded16(header, 2);
  DayNumber through = blk_get_coded16(header, 4);
  if (first_written < first) first = first_written;
  // A window ending before the stored last day leaves both last and the complete day alone.
  // Otherwise the complete day rises to the lower of the two new days, and falls only when it lies
  // past last_written: with 200 and 190, 150 becomes 190, 195 stays and 210 becomes 190.
  if (last_written >= last) {
    last = last_written;
    const DayNumber lower = last_written < complete ? last_written : complete;
    if (through < lower || through > last_written) through = lower;
  }
  const int rc = write_header(file, first, last, through);
  // Closed whether or not the write worked, so the caller must open the file again for more rows.
  acc_close(file);
  return rc;
}

int acc_read_row(int reread, AccessFile& file, DayNumber day, AccessRow& row) {
  if (day < 0) return -1;
  int offset = 0;
  if (int rc = load_block(reread, file, row_block(day, offset))) return rc;
  const int16_t stocks = blk_get_i16(file.block, offset);
  row.stocks = stocks < 0 ? 0 : stocks;
  std::memcpy(row.percent, file.block + offset + 2, kAccessPercentages);
  return 0;
}

int acc_write_row(int reread, AccessFile& file, DayNumber day, const AccessCounts& counts) {
  if (day < 0) return -1;
  int offset = 0;
  const int block = row_block(day, offset);
  if (int rc = load_block(reread, file, block)) return rc;
  put_row(file, offset, counts);
  // Written at once, so no changed row waits in the cache; on an error the file stays open for the
  // caller to close.
  return flush_block(file);
}

int acc_load() {
  // Cleared first, so a failed open or a day without a row leaves zeros and not an earlier load.
  std::memset(&acc_series, 0, sizeof acc_series);
  AccessFile file;
  file.fd = plat_open(access_path(), O_RDONLY);
  if (file.fd < 0) return -1;
  uint8_t header[kBlockBytes] = {};
  const int16_t got = blk_read_block(file.fd, 1, header);
  const DayNumber first = blk_get_coded16(header, 0);
  const DayNumber last = blk_get_coded16(header, 2);
  for (int k = kLoadedDays - 1; got >= 6 && k >= 0; --k) {
    const DayNumber day = ind_series.market_date[kFirstLoadedSlot + k];
    // Days outside the header's range are passed over without reading their block.
    if (day < first || day > last) continue;
    AccessRow row;
    // A failed read ends the loop; the newer days already copied stay.
    if (acc_read_row(0, file, day, row) != 0) break;
    if (row.stocks < 1) continue;
    acc_series.values[0][k] = row.stocks;
    // Series 0 holds the count, so series s takes percentage s - 1.
    for (int s = 1; s < kAccessSeries; ++s) acc_series.values[s][k] = row.percent[s - 1];
  }
  acc_close(file);
  return 0;
}
