// Price-history file creation, header updates and the day writers.
#include "forms/price_writers.h"

#include <fcntl.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/block_file.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "common/memory.h"
#include "market/block_growth.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

constexpr int kNewFileBlocks = 5;
constexpr int kMemberListBytes = 400;

using Field = HeaderFieldPlace;
// Group header texts [1] to [4], and the member list.
constexpr Field kGroupFields[] = {{0, 0}, {0, 5}, {5, 35}, {40, 1}, {41, 1}};
constexpr int kGroupMembersOffset = 90;
constexpr int kGroupRsOffset = 53;
constexpr const HeaderFieldPlace (&kStockFields)[12] = px_stock_header_fields;
constexpr int kStockRsOffset = 80;
constexpr int kRsWidth = 8;

BlockCache g_group_cache;
BlockCache g_stock_cache;

void forget_all_blocks() {
  blk_forget_cached(g_group_cache);
  blk_forget_cached(g_stock_cache);
  PriceDay unused;
  px_read_day(0, nullptr, 0, unused);  // the reader's block may be of a reused handle
}

// The text cut to its field and zero-padded; a null text leaves the field.
void put_field(std::span<uint8_t> block, Field f, const char* text) {
  if (!text) return;
  blk_put_text_padded(block, f.offset, std::string_view(text, strnlen(text, f.width)), f.width);
}

DayNumber day_of_text(const char* text) {
  if (!text) return 0;
  long v = std::strtol(text, nullptr, 10);
  if (v < SHRT_MIN) v = SHRT_MIN;
  if (v > SHRT_MAX) v = SHRT_MAX;
  return static_cast<DayNumber>(v);
}

void refuse_name(const char* name) {
  ferr_show_dialog(FERR_NOT_FOUND, std::string("FILE OPEN ERROR - ") + name);
}


void put_days(std::span<uint8_t> block, int offset, DayNumber day) {
  for (int i = 0; i < 3; ++i) blk_put_coded16(block, offset + 2 * i, day);
}

// Hands the new file to the caller as an open price file.
void fill_open_file(PriceFile& file, int kind, int fd, const std::string& ticker, uint8_t* header,
                    DayNumber day) {
  file = PriceFile{};
  file.kind = kind;
  file.fd = fd;
  file.writable = true;
  file.first_day = file.last_day = file.previous_last_day = file.last_day_at_open = day;
  std::memcpy(file.ticker, ticker.data(), std::min<size_t>(ticker.size(), 8));
  file.header = header;
  std::span<const uint8_t> h(header, kBlockBytes);
  if (kind == PX_GROUP) {
    blk_get_text(h, 5, 35, file.name);
    file.security_type = static_cast<char>(header[40]);
    file.price_format = file.third_letter = 'D';
  } else {
    blk_get_text(h, 8, 35, file.name);
    file.security_type = static_cast<char>(header[43]);
    file.price_format = static_cast<char>(header[44]);
    file.third_letter = static_cast<char>(header[45]);
  }
}

// Zero blocks 1 to 5, then the header; the open file goes to the caller,
// or on a failure the file is closed and the header freed.
int hand_over_new_file(PriceFile& file, int kind, int fd, const std::string& ticker,
                       uint8_t* header, DayNumber day) {
  uint8_t zero[kBlockBytes] = {};
  int rc = 0;
  for (int b = 1; b <= kNewFileBlocks && !rc; ++b) rc = blk_write_block(fd, static_cast<int16_t>(b), zero);
  if (!rc) rc = blk_write_block(fd, 1, header);
  if (rc) {
    blk_close_file(fd);
    mem_free(header);
    return rc;
  }
  fill_open_file(file, kind, fd, ticker, header, day);
  return 0;
}

// The group symbol as its file is named (cut as the reader cuts it), and
// as the header holds it (without a portfolio's '$').
std::string group_file_symbol(const char* symbol) {
  return std::string(symbol, strnlen(symbol, kGroupSymbolLength));
}
const char* group_header_symbol(const char* symbol) {
  return symbol && symbol[0] == '$' ? symbol + 1 : symbol;
}

void put_group_texts(std::span<uint8_t> block, const HeaderFieldTexts& texts) {
  put_field(block, kGroupFields[1], group_header_symbol(texts.text[1]));
  for (int i = 2; i <= 4; ++i) put_field(block, kGroupFields[i], texts.text[i]);
  if (texts.text[7]) std::memcpy(block.data() + kGroupMembersOffset, texts.text[7], kMemberListBytes);
}

// Opens the group's .IDD in the group directory: 0, -1 for a symbol that
// cannot name a file, or the open error.
int open_group_file(const HeaderFieldTexts& texts, int flags, std::string& name, int& fd) {
  const char* symbol = texts.text[1] ? texts.text[1] : "";
  name = group_file_symbol(symbol);
  if (!px_ticker_is_valid(name)) {
    refuse_name(symbol);
    return -1;
  }
  std::string path = px_file_name(prm_directory(DIR_GROUP), name, ".IDD");
  fd = plat_open(path, flags, 0666);
  if (int rc = ferr_check_open_handle(fd, path, 0)) return rc;
  forget_all_blocks();
  return 0;
}

int write_day(BlockCache& cache, bool group, PriceFile* file, int force, DayNumber day,
              const PriceDay& prices) {
  if (!file || file->fd < 0) {
    blk_forget_cached(cache);
    return 0;
  }
  // Group records are always 16 bytes in the hundredths form.
  char type = group ? 'G' : file->security_type;
  char format = group ? 'D' : file->price_format;
  long offset = static_cast<long>(dt_weekday_index(day)) - dt_weekday_index(file->first_day);
  int size = px_record_size(type, format);
  int per_block = kBlockBytes / size;
  long block = offset / per_block + kFirstDayBlock;
  if (offset < 0 || block > 32767) return -1;
  if (int rc = blk_read_cached(cache, file->fd, block, file->writable, force != 0)) return rc;
  px_encode_day(cache.buffer + (offset % per_block) * size, type, format, prices);
  if (day > file->last_day) {
    file->previous_last_day = file->last_day;
    file->last_day = day;
  }
  int rc = blk_write_block(file->fd, static_cast<int16_t>(block), cache.buffer);
  PriceDay unused;
  px_read_day(0, nullptr, 0, unused);  // a cached read of this block is stale now
  return rc;
}

}  // namespace

const HeaderFieldPlace px_stock_header_fields[12] = {{0, 0},  {0, 8},  {8, 35}, {43, 1},
                                                     {44, 1}, {45, 1}, {46, 2}, {48, 6},
                                                     {54, 1}, {55, 1}, {56, 8}, {64, 3}};

int px_create_group_file(PriceFile& file, const HeaderFieldTexts& texts) {
  std::string name;
  int fd = -1;
  if (int rc = open_group_file(texts, O_RDWR | O_CREAT, name, fd)) return rc;
  auto* header = static_cast<uint8_t*>(mem_alloc_zeroed(1, kBlockBytes));
  std::span<uint8_t> h(header, kBlockBytes);
  put_group_texts(h, texts);
  blk_put_text(h, 42, "ZGRPZ");
  DayNumber first = day_of_text(texts.text[5]);
  put_days(h, kGroupDaysOffset, first);
  return hand_over_new_file(file, PX_GROUP, fd, name, header, first);
}

int px_update_group_header(const HeaderFieldTexts& texts) {
  std::string name;
  int fd = -1;
  if (int rc = open_group_file(texts, O_RDWR, name, fd)) return rc;
  uint8_t block[kBlockBytes] = {};
  int rc = blk_read_block(fd, 1, block) < 0 ? 1 : 0;
  if (!rc) {
    put_group_texts(std::span<uint8_t>(block, kBlockBytes), texts);
    rc = blk_write_block(fd, 1, block);
  }
  int closed = blk_close_file(fd);
  return rc ? rc : closed;
}

int px_create_stock_file(int truncate, PriceFile& file, const char* directory, DayNumber day,
                         const HeaderFieldTexts& texts) {
  const char* ticker = texts.text[1] ? texts.text[1] : "";
  if (!px_ticker_is_valid(ticker)) {
    refuse_name(ticker);
    return -1;
  }
  std::string path = px_file_name(directory ? directory : "", ticker, ".DTA");
  int fd = plat_open(path, O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0), 0666);
  if (int rc = ferr_check_open_handle(fd, path, 0)) return rc;
  forget_all_blocks();
  auto* header = static_cast<uint8_t*>(mem_alloc_zeroed(1, kBlockBytes));
  std::span<uint8_t> h(header, kBlockBytes);
  for (int i = 1; i <= 11; ++i) put_field(h, kStockFields[i], texts.text[i]);
  blk_put_text(h, 67, "ZORVZ");
  put_days(h, kStockDaysOffset, day);
  return hand_over_new_file(file, PX_STOCK, fd, ticker, header, day);
}

int px_write_group_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices) {
  return write_day(g_group_cache, true, file, force, day, prices);
}

int px_write_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices) {
  return write_day(g_stock_cache, false, file, force, day, prices);
}

int px_write_rs_symbols(int which, const char* ticker, const char* first, const char* second) {
  PriceFile file;
  std::strncpy(file.ticker, ticker ? ticker : "", 8);
  if (int rc = px_open(file, 0)) return rc;
  std::span<uint8_t> h(file.header, kBlockBytes);
  int offset = file.kind == PX_GROUP ? kGroupRsOffset : kStockRsOffset;
  if (which == 0 || which == 1) put_field(h, {offset, kRsWidth}, first ? first : "");
  if (which == 0 || which == 2) put_field(h, {offset + kRsWidth, kRsWidth}, second ? second : "");
  int rc = blk_write_block(file.fd, 1, file.header);
  int closed = px_close(file, 0, 0);
  return rc ? rc : closed;
}
