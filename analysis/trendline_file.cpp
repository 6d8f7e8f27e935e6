// Trendline points in the price-file headers: their layout, and reading and
// writing them by symbol.
#include <cstring>
#include <string>

#include "analysis/trendlines.h"
#include "common/block_file.h"
#include "common/file_error.h"
#include "market/indicators/signal_eval.h"
#include "market/price_history.h"

namespace {

// Moves the eight end points of a symbol's four lines between a TrendlineSet and the header blocks
// of its price file. The functions that take a symbol open the file, hand its handle to
// trl_get_set or trl_put_set, and close it again. Writing reads a whole block, replaces the five
// bytes of each point and writes the block back, so the other header bytes survive. point_place()
// is the one place that knows the layout, and both directions go through it.
constexpr int STOCK_POINTS_AT = 96;  // eight points in block 1
constexpr int GROUP_POINTS_AT = 69;  // points 1-4 in block 1, 5-8 at 0 of block 2

// Point 5, for example, is lines[2].second.
TrendPoint& point(TrendlineSet& set, int p) {
  return p % 2 == 0 ? set.lines[p / 2].first : set.lines[p / 2].second;
}
const TrendPoint& point(const TrendlineSet& set, int p) {
  return p % 2 == 0 ? set.lines[p / 2].first : set.lines[p / 2].second;
}

// Where point p (0-7) lies: which block (1 or 2) and the byte offset.
std::pair<int, int> point_place(int group, int p) {
  // A point takes five bytes, two for the day and three for the price: stock point 7 starts at 96
  // + 35 = 131.
  if (!group) return {1, STOCK_POINTS_AT + 5 * p};
  if (p < 4) return {1, GROUP_POINTS_AT + 5 * p};
  return {2, 5 * (p - 4)};
}

// 1 for a whole block, 0 for a short one, -1 after a read failure.
int read_whole(int fd, int block, uint8_t* buffer) {
  // Cleared first, so that the part a short read leaves out is zero and decodes as undefined
  // points.
  std::memset(buffer, 0, kBlockBytes);
  // A failed seek comes back as 0 bytes and counts as a short block here, not as a failure.
  int16_t got = blk_read_block(fd, static_cast<int16_t>(block), buffer);
  if (got < 0) return -1;
  return got == kBlockBytes ? 1 : 0;
}

// Opens the symbol's stock file, else its group file; the open status.
int open_price_file(std::string_view symbol, bool writable, PriceFile& file,
                    int lookup = PX_STOCK_FIRST) {
  file = PriceFile{};
  // The symbol must be shorter than the field, so that the copy leaves room for a terminator.
  if (symbol.size() >= sizeof file.ticker) {  // longer than any ticker
    ferr_show_dialog(FERR_NOT_FOUND, "FILE OPEN ERROR - " + std::string(symbol));
    return -1;
  }
  std::memcpy(file.ticker, symbol.data(), symbol.size());
  file.writable = writable;
  return px_open(file, 0, lookup);
}

}  // namespace

void trl_decode_points(int group, std::span<const uint8_t> block1,
                       std::span<const uint8_t> block2, TrendlineSet& set) {
  for (int p = 0; p < 8; ++p) {
    auto [block, at] = point_place(group, p);
    std::span<const uint8_t> b = block == 1 ? block1 : block2;
    TrendPoint& pt = point(set, p);
    pt.day = blk_get_coded16(b, at);
    // Price bytes outside the block count as 0, as blk_get_coded16 does for the day.
    uint8_t bytes[3] = {};
    for (int i = 0; i < 3; ++i)
      if (static_cast<size_t>(at + 2 + i) < b.size()) bytes[i] = b[at + 2 + i];
    pt.price = ind_decode_value24(bytes, 0);
  }
}

void trl_encode_point(int group, const TrendlineSet& set, int p, std::span<uint8_t> block1,
                      std::span<uint8_t> block2) {
  // point() would index outside the four lines for other values.
  if (p < 0 || p > 7) return;
  auto [block, at] = point_place(group, p);
  std::span<uint8_t> b = block == 1 ? block1 : block2;
  blk_put_coded16(b, at, point(set, p).day);
  blk_put_value24(b, at + 2, point(set, p).price);
}

void trl_encode_points(int group, const TrendlineSet& set, std::span<uint8_t> block1,
                       std::span<uint8_t> block2) {
  for (int p = 0; p < 8; ++p) trl_encode_point(group, set, p, block1, block2);
}

int trl_get_set(int group, int fd, TrendlineSet& set) {
  // Block 2 is zeroed because a stock file never reads it, though it is still passed to the
  // decoder.
  uint8_t block1[kBlockBytes], block2[kBlockBytes] = {};
  if (read_whole(fd, 1, block1) < 0) return 1;
  if (group && read_whole(fd, 2, block2) < 0) return 1;
  trl_decode_points(group, block1, block2, set);
  return 0;
}

int trl_put_set(int group, int fd, const TrendlineSet& set) {
  uint8_t block1[kBlockBytes], block2[kBlockBytes];
  if (read_whole(fd, 1, block1) != 1) return 1;  // never write over a short header
  if (!group) {
    trl_encode_points(0, set, block1, {});
    return blk_write_block(fd, 1, block1);
  }
  // The empty span makes the writes of points 4 to 7 vanish, so this call changes block 1 alone.
  trl_encode_points(1, set, block1, {});
  // A failed write of block 1 ends the call before block 2 is touched.
  if (int16_t status = blk_write_block(fd, 1, block1)) return status;
  if (read_whole(fd, 2, block2) != 1) return 1;
  // Points 0 to 3 are encoded into block 1 again without effect, as just block 2 is written from
  // here.
  trl_encode_points(1, set, block1, block2);
  return blk_write_block(fd, 2, block2);
}

int trl_read(TrendlineSet& set, std::string_view symbol, int lookup) {
  PriceFile file;
  if (int status = open_price_file(symbol, false, file, lookup)) return status;
  // Decoding goes into a copy, so a failed read leaves the caller's set as it was.
  TrendlineSet read = set;
  int status = trl_get_set(file.kind == PX_GROUP, file.fd, read);
  if (status == 0) set = read;
  int closed = px_close(file, 0, 0);
  // The file is closed either way, and the read's status takes precedence over that of the close.
  return status ? status : closed;
}

int trl_write(const TrendlineSet& set, std::string_view symbol) {
  PriceFile file;
  if (int status = open_price_file(symbol, true, file)) return status;
  int status = trl_put_set(file.kind == PX_GROUP, file.fd, set);
  int closed = px_close(file, 0, 0);
  return status ? status : closed;
}

int trl_clear_last_line(TrendlineSet& set, std::string_view symbol) {
  for (int n = 3; n >= 0; --n) {
    if (set.lines[n].first.day == 0) continue;
    // Cleared in memory first, because trl_write stores the whole set.
    set.lines[n] = TrendLine{};
    return trl_write(set, symbol);
  }
  return 0;
}
