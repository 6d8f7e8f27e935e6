// Price-history file creation, header updates and the day writers.
#include "forms/price_writers.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/block_file.h"
#include "common/day_numbers.h"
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

// A writer's cached block belongs to one open of one file.
struct WriterCache {
  BlockCache block;
  uint32_t serial = 0;
};
WriterCache g_group_cache;
WriterCache g_stock_cache;

void forget(WriterCache& cache) {
  blk_forget_cached(cache.block);
  cache.serial = 0;
}

// The reader caches by descriptor, which an open may reuse.
void forget_reader_block() {
  PriceDay unused;
  px_read_day(0, nullptr, 0, unused);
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
  file.open_serial = px_new_open_serial();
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

// Opens the file a create writes: an existing one is emptied when asked.
// `made` tells whether this call made or emptied it. 0 or the open error.
int open_for_create(const std::string& path, bool empty_existing, int& fd, bool& made) {
  fd = plat_open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
  made = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    fd = plat_open(path, O_RDWR | (empty_existing ? O_TRUNC : 0));
    made = fd >= 0 && empty_existing;
  }
  if (int rc = ferr_check_open_handle(fd, path, 0)) return rc;
  forget_reader_block();
  return 0;
}

// Blocks 1 to 5 in one write, the header already in block 1, so no file
// stands without its marker. The open file goes to the caller; on a failure
// a file this call made or emptied is deleted.
int hand_over_new_file(PriceFile& file, int kind, int fd, const std::string& path, bool made,
                       const std::string& ticker, uint8_t* header, DayNumber day) {
  std::vector<uint8_t> blocks(static_cast<size_t>(kNewFileBlocks) * kBlockBytes, 0);
  std::memcpy(blocks.data(), header, kBlockBytes);
  int rc = blk_write_record(fd, 1, static_cast<int>(blocks.size()), blocks.data());
  if (rc) {
    blk_close_file(fd);
    if (made) plat_delete(path);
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

// The group's .IDD in the group directory: 0 and its path, or -1 for a
// symbol that cannot name a file.
int group_file_path(const HeaderFieldTexts& texts, std::string& name, std::string& path) {
  const char* symbol = texts.text[1] ? texts.text[1] : "";
  name = group_file_symbol(symbol);
  if (!px_ticker_is_valid(name)) {
    refuse_name(symbol);
    return -1;
  }
  path = px_file_name(prm_directory(DIR_GROUP), name, ".IDD");
  return 0;
}

int write_day(WriterCache& cache, bool group, PriceFile* file, int force, DayNumber day,
              const PriceDay& prices) {
  if (!file || file->fd < 0) {
    forget(cache);
    return 0;
  }
  // A weekend day takes Monday's slot, whose record it would overwrite.
  if (dt_weekday(day) > 4) return -1;
  // Group records are always 16 bytes in the hundredths form.
  char type = group ? 'G' : file->security_type;
  char format = group ? 'D' : file->price_format;
  long offset = static_cast<long>(dt_weekday_index(day)) - dt_weekday_index(file->first_day);
  int size = px_record_size(type, format);
  int per_block = kBlockBytes / size;
  long block = offset / per_block + kFirstDayBlock;
  if (offset < 0 || block > 32767) return -1;
  bool other_file = file->open_serial == 0 || cache.serial != file->open_serial;
  if (int rc = blk_read_cached(cache.block, file->fd, block, file->writable, force || other_file)) {
    forget(cache);
    return rc;
  }
  cache.serial = file->open_serial;
  px_encode_day(cache.block.buffer + (offset % per_block) * size, type, format, prices);
  int rc = blk_write_block(file->fd, static_cast<int16_t>(block), cache.block.buffer);
  forget_reader_block();  // a cached read of this block is stale now
  if (rc) {
    forget(cache);  // the cache holds what the disk does not
    return rc;
  }
  if (day > file->last_day) {
    file->previous_last_day = file->last_day;
    file->last_day = day;
  }
  return 0;
}

}  // namespace

const HeaderFieldPlace px_stock_header_fields[12] = {{0, 0},  {0, 8},  {8, 35}, {43, 1},
                                                     {44, 1}, {45, 1}, {46, 2}, {48, 6},
                                                     {54, 1}, {55, 1}, {56, 8}, {64, 3}};

int px_create_group_file(PriceFile& file, const HeaderFieldTexts& texts) {
  std::string name, path;
  if (int rc = group_file_path(texts, name, path)) return rc;
  int fd = -1;
  bool made = false;
  // Always emptied: records left past block 5 would read as the new group's days.
  if (int rc = open_for_create(path, true, fd, made)) return rc;
  auto* header = static_cast<uint8_t*>(mem_alloc_zeroed(1, kBlockBytes));
  std::span<uint8_t> h(header, kBlockBytes);
  put_group_texts(h, texts);
  blk_put_text(h, 42, "ZGRPZ");
  DayNumber first = day_of_text(texts.text[5]);
  put_days(h, kGroupDaysOffset, first);
  return hand_over_new_file(file, PX_GROUP, fd, path, made, name, header, first);
}

int px_update_group_header(const HeaderFieldTexts& texts) {
  std::string name, path;
  if (int rc = group_file_path(texts, name, path)) return rc;
  int fd = plat_open(path, O_RDWR);
  if (int rc = ferr_check_open_handle(fd, path, 0)) return rc;
  forget_reader_block();
  uint8_t block[kBlockBytes] = {};
  // A short block 1 is no header to update.
  int rc = blk_read_block(fd, 1, block) == kBlockBytes ? 0 : 1;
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
  int fd = -1;
  bool made = false;
  if (int rc = open_for_create(path, truncate != 0, fd, made)) return rc;
  auto* header = static_cast<uint8_t*>(mem_alloc_zeroed(1, kBlockBytes));
  std::span<uint8_t> h(header, kBlockBytes);
  for (int i = 1; i <= 11; ++i) put_field(h, kStockFields[i], texts.text[i]);
  blk_put_text(h, 67, "ZORVZ");
  put_days(h, kStockDaysOffset, day);
  return hand_over_new_file(file, PX_STOCK, fd, path, made, ticker, header, day);
}

int px_write_group_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices) {
  return write_day(g_group_cache, true, file, force, day, prices);
}

int px_write_day(PriceFile* file, int force, DayNumber day, const PriceDay& prices) {
  return write_day(g_stock_cache, false, file, force, day, prices);
}

int px_write_rs_symbols(int which, const char* ticker, const char* first, const char* second,
                        int lookup) {
  // The ticker as given: one too long is refused, never cut into another's name.
  const char* given = ticker ? ticker : "";
  if (!px_ticker_is_valid(given)) return -1;
  PriceFile file;
  std::memcpy(file.ticker, given, std::strlen(given));
  if (int rc = px_open(file, 1, lookup)) return rc;
  if (file.kind == PX_GROUP && std::strlen(given) > kGroupSymbolLength) {
    px_close(file, 0, 0);
    return -1;
  }
  uint8_t block[kBlockBytes] = {};
  // A short block 1 is no header to write into.
  int rc = blk_read_block(file.fd, 1, block) == kBlockBytes ? 0 : 1;
  if (!rc) {
    std::span<uint8_t> h(block, kBlockBytes);
    int offset = file.kind == PX_GROUP ? kGroupRsOffset : kStockRsOffset;
    if (which == 0 || which == 1) put_field(h, {offset, kRsWidth}, first ? first : "");
    if (which == 0 || which == 2) put_field(h, {offset + kRsWidth, kRsWidth}, second ? second : "");
    rc = blk_write_block(file.fd, 1, block);
  }
  int closed = px_close(file, 0, 0);
  return rc ? rc : closed;
}
