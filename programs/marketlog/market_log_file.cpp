// The Market Log file's header and line layouts, and the whole file's bytes.
#include "programs/marketlog/market_log_file.h"

#include <algorithm>
#include <array>
#include <bit>

#include <fcntl.h>

#include <cerrno>

#include "common/block_file.h"
#include "common/file_error.h"
#include "market/report_dir.h"
#include "platform/files.h"

namespace {

// Converts the log's header and sector lines to and from fixed byte offsets, and reads or replaces
// the whole file. Reading collects complete blocks in one buffer and then parses it; writing
// builds the full image in memory before the file is touched. Encoding and decoding walk the same
// member tables, so a field added there changes both directions at once. The header's line count
// is not used to find the lines: a zero first byte, the end of the data or the line limit ends the
// list.
constexpr int kMarketCodesOffset = 38;
// The layout has no gaps: 19 words end at 38, each set of 16 codes takes 32 bytes (38 + 32 = 70,
// 70 + 32 = 102), and four doubles end at 134, the header size.
constexpr int kAccessCodesOffset = 70;
constexpr int kDoublesOffset = 102;
constexpr int kSymbolWidth = 10;
constexpr int kCodesOffset = 10;
constexpr int kTsOffset = 18, kDtsOffset = 24, kScoreWidth = 6;
// Five texts of 4 bytes from 30 end at 50, exactly one line; widening a field moves the ones after
// it and breaks existing files.
constexpr int kTextsOffset = 30, kTextWidth = 4;

// The 16-bit words at 0-37, in file order.
int16_t MarketLogHeader::*const kWords[] = {
    &MarketLogHeader::data_day,       &MarketLogHeader::intraday,
    &MarketLogHeader::rating_up,      &MarketLogHeader::rating_down,
    &MarketLogHeader::signal_up,      &MarketLogHeader::signal_down,
    &MarketLogHeader::signal_age,     &MarketLogHeader::wal_up,
    &MarketLogHeader::wal_down,       &MarketLogHeader::us_up,
    &MarketLogHeader::us_down,        &MarketLogHeader::score_up,
    &MarketLogHeader::score_down,     &MarketLogHeader::delta_up,
    &MarketLogHeader::delta_down,     &MarketLogHeader::line_count,
    &MarketLogHeader::macd_low_count, &MarketLogHeader::macd_high_count,
    &MarketLogHeader::access_count,
};

// The doubles at 102-133, in file order.
template <class Header>
auto doubles(Header& h) {
  // Pointers let one list serve both directions; a const header yields pointers to const doubles.
  return std::array{&h.djia_close, &h.sp_close, &h.djia_change, &h.sp_change};
}

double get_f64(std::span<const uint8_t> b, int offset) {
  // The low half comes first. The high half is widened before the shift, because shifting a 32-bit
  // value by 32 is undefined.
  const uint64_t bits = blk_get_u32(b, offset) | static_cast<uint64_t>(blk_get_u32(b, offset + 4)) << 32;
  return std::bit_cast<double>(bits);
}

void put_f64(std::span<uint8_t> b, int offset, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  blk_put_u32(b, offset, static_cast<uint32_t>(bits));
  blk_put_u32(b, offset + 4, static_cast<uint32_t>(bits >> 32));
}

// A text field read within its width, no terminator needed.
std::string get_field(std::span<const uint8_t> b, int offset, int width) {
  std::string s;
  // Stops at the width, a zero byte or the end of the span, whichever comes first, so a short span
  // gives a shorter text instead of a read past its end.
  for (int i = 0; i < width && offset + i < static_cast<int>(b.size()) && b[offset + i] != 0; ++i)
    s.push_back(static_cast<char>(b[offset + i]));
  return s;
}

// Cut to leave the terminator inside the field.
void put_field(std::span<uint8_t> b, int offset, const std::string& text, int width) {
  // A field of 4 keeps at most 3 characters: "1234" is stored as "123".
  blk_put_text_padded(b, offset, std::string_view(text).substr(0, width - 1), width);
}

}  // namespace

// The code arrays have no initializer in the struct, so they are set here; 0 would not do as a
// default, since it is a valid code with a mark.
MarketLogHeader::MarketLogHeader() {
  std::fill(std::begin(market_codes), std::end(market_codes), int16_t{-1});
  std::fill(std::begin(access_codes), std::end(access_codes), int16_t{-1});
}

bool MarketLogSectorLine::has_texts() const {
  // One filled field out of the seven is enough.
  if (!ts.empty() || !dts.empty()) return true;
  return std::any_of(std::begin(texts), std::end(texts), [](const std::string& t) { return !t.empty(); });
}

void mlog_decode_header(std::span<const uint8_t> block, MarketLogHeader& out) {
  int offset = 0;
  for (auto word : kWords) out.*word = blk_get_i16(block, offset), offset += 2;
  for (int i = 0; i < kMarketLogCodes; ++i) {
    out.market_codes[i] = blk_get_i16(block, kMarketCodesOffset + 2 * i);
    out.access_codes[i] = blk_get_i16(block, kAccessCodesOffset + 2 * i);
  }
  int at = kDoublesOffset;
  for (double* d : doubles(out)) *d = get_f64(block, at), at += 8;
}

void mlog_encode_header(const MarketLogHeader& header, std::span<uint8_t> block) {
  int offset = 0;
  // The cast keeps the bit pattern, so -1 is stored as 0xFFFF and reads back as -1.
  for (auto word : kWords) blk_put_u16(block, offset, static_cast<uint16_t>(header.*word)), offset += 2;
  for (int i = 0; i < kMarketLogCodes; ++i) {
    blk_put_u16(block, kMarketCodesOffset + 2 * i, static_cast<uint16_t>(header.market_codes[i]));
    blk_put_u16(block, kAccessCodesOffset + 2 * i, static_cast<uint16_t>(header.access_codes[i]));
  }
  int at = kDoublesOffset;
  for (const double* d : doubles(header)) put_f64(block, at, *d), at += 8;
}

void mlog_decode_line(std::span<const uint8_t> bytes, MarketLogSectorLine& out) {
  out.symbol = get_field(bytes, 0, kSymbolWidth);
  for (int i = 0; i < kSectorCodes; ++i) out.codes[i] = blk_get_i16(bytes, kCodesOffset + 2 * i);
  out.ts = get_field(bytes, kTsOffset, kScoreWidth);
  out.dts = get_field(bytes, kDtsOffset, kScoreWidth);
  for (int i = 0; i < kSectorTexts; ++i)
    out.texts[i] = get_field(bytes, kTextsOffset + kTextWidth * i, kTextWidth);
}

void mlog_encode_line(const MarketLogSectorLine& line, std::span<uint8_t> bytes) {
  put_field(bytes, 0, line.symbol, kSymbolWidth);
  for (int i = 0; i < kSectorCodes; ++i)
    blk_put_u16(bytes, kCodesOffset + 2 * i, static_cast<uint16_t>(line.codes[i]));
  put_field(bytes, kTsOffset, line.ts, kScoreWidth);
  put_field(bytes, kDtsOffset, line.dts, kScoreWidth);
  for (int i = 0; i < kSectorTexts; ++i)
    put_field(bytes, kTextsOffset + kTextWidth * i, line.texts[i], kTextWidth);
}

std::vector<uint8_t> mlog_file_bytes(const MarketLogHeader& header,
                                     const std::vector<MarketLogSectorLine>& lines) {
  const size_t n = lines.size();
  // Rounds up to whole blocks: no lines give 1 block, 10 lines give 2, 11 give 3.
  const size_t blocks = 1 + (n + kMarketLogLinesPerBlock - 1) / kMarketLogLinesPerBlock;
  // The zero fill matters to the parser: the first unused line slot starts with a zero byte, which
  // ends the list. A line with an empty symbol would end it early in the same way.
  std::vector<uint8_t> bytes(blocks * kBlockBytes, 0);
  mlog_encode_header(header, std::span(bytes).first(kMarketLogHeaderBytes));
  for (size_t i = 0; i < n; ++i) {
    const size_t at = (1 + i / kMarketLogLinesPerBlock) * kBlockBytes +
                      (i % kMarketLogLinesPerBlock) * kMarketLogLineBytes;
    mlog_encode_line(lines[i], std::span(bytes).subspan(at, kMarketLogLineBytes));
  }
  return bytes;
}

int mlog_parse_file(std::span<const uint8_t> bytes, MarketLogHeader& header,
                    std::vector<MarketLogSectorLine>& lines) {
  lines.clear();
  // The header keeps its former values here, but the lines have already been cleared.
  if (bytes.size() < static_cast<size_t>(kBlockBytes)) return 1;
  mlog_decode_header(bytes.first(kBlockBytes), header);
  // Only complete blocks are visited; a partial block at the end is ignored.
  for (size_t block = 1; (block + 1) * kBlockBytes <= bytes.size(); ++block) {
    const auto b = bytes.subspan(block * kBlockBytes, kBlockBytes);
    for (int i = 0; i < kMarketLogLinesPerBlock; ++i) {
      const auto line = b.subspan(static_cast<size_t>(i) * kMarketLogLineBytes, kMarketLogLineBytes);
      // Tested before a line is added, so the list never gets an empty last entry or grows past
      // the limit. Ending here is the normal finish, not an error.
      if (line[0] == 0 || static_cast<int>(lines.size()) >= kMarketLogMaxLines) return 0;
      lines.emplace_back();
      mlog_decode_line(line, lines.back());
    }
  }
  return 0;
}

std::string mlog_file_path() { return rpt_report_dir() + kMarketLogName; }

int rpt_read_market_log(MarketLogHeader& header, std::vector<MarketLogSectorLine>& lines) {
  lines.clear();
  const std::string path = mlog_file_path();
  const int fd = plat_open(path, O_RDONLY);
  if (int rc = ferr_check_open_handle(fd, path, 1)) return rc;
  // Block 1 and the blocks the most lines fill.
  constexpr int kBlocks = 1 + (kMarketLogMaxLines + kMarketLogLinesPerBlock - 1) / kMarketLogLinesPerBlock;
  std::vector<uint8_t> bytes;
  uint8_t block[kBlockBytes];
  // Blocks are numbered from 1, and the limit works out as 1 + (51 + 9) / 10 = 7, so a longer file
  // is not read to its end.
  for (int n = 1; n <= kBlocks; ++n) {
    // A short read ends the loop without an error of its own. If it happens on block 1, the buffer
    // is empty and the parser returns 1.
    if (blk_read_block(fd, static_cast<int16_t>(n), block) != kBlockBytes) break;
    bytes.insert(bytes.end(), block, block + kBlockBytes);
  }
  blk_close_file(fd);
  return mlog_parse_file(bytes, header, lines);
}

int rpt_write_market_log(const MarketLogHeader& header,
                         const std::vector<MarketLogSectorLine>& lines) {
  const std::vector<uint8_t> bytes = mlog_file_bytes(header, lines);
  // The result is compared with errno values, and it is returned after the dialog so that the
  // caller still sees the failure.
  const int rc = plat_replace_file(mlog_file_path(), bytes.data(), bytes.size());
  if (rc == ENOSPC)
    ferr_show_dialog(FERR_DISK_FULL, "FILE ACCESS ERROR - OUT OF DISK SPACE");
  else if (rc != 0)
    ferr_show_dialog(FERR_WRITE, "FILE ACCESS ERROR");
  return rc;
}
