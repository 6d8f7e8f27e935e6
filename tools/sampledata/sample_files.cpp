// File images of the sample working directory.
#include "tools/sampledata/sample_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string>

#include "common/block_file.h"
#include "market/price_history.h"
#include "platform/files.h"

// Builds the binary files of a sample working directory as byte vectors in memory and writes a
// finished vector out as a new file. The builders take zero-filled blocks from one helper, which
// grows the vector on demand, and put header fields at fixed byte offsets. Price and group files
// share a routine that places day records by weekday distance from the first day; the market file
// has its own record layout and does this itself. The directory names go into the parameters by
// position, and index 1 also locates the price files when their block 2 is filled.
const char* const kSampleDirectories[6] = {"MARKET", "TICKERS", "PORTFOL",
                                           "GROUPS", "ACCOUNTS", "REPORTS"};

namespace {

// Readable colours by setting: pairs foreground, background.
constexpr uint8_t kColors[35] = {
    7,  1,       // full screen
    15, 1,       // menu items
    0,  7,       // highlighted item
    15, 1, 14,   // menu frame, title
    0,  7,       // entered fields
    0,  7,       // prompts
    15, 1, 14,   // boxes, title
    7,  0,       // window text
    0,  7,       // help prompt
    0,  7,       // frames
    7,  7, 7, 7, 7, 7, 7, 7, 7, 7,  // held
    10, 12, 14,  // plots
};

// Blocks count from 1, so block 3 starts at 2 * kBlockBytes. Growing swaps in new memory, which
// leaves spans taken earlier dangling; finish with a header span before asking for a block past
// the end.
std::span<uint8_t> block_at(FileImage& image, int block) {
  size_t need = static_cast<size_t>(block) * kBlockBytes;
  if (image.size() < need) {
    // Grown by a copy: g++ 12 reports a false -Warray-bounds inside resize here.
    FileImage grown(need, 0);
    std::copy(image.begin(), image.end(), grown.begin());
    image.swap(grown);
  }
  return std::span<uint8_t>(image.data() + (block - 1) * kBlockBytes, kBlockBytes);
}

// Day records from block 3, one per weekday from the first day; the file
// holds the block of its last day even when that day has no data.
void place_days(FileImage& image, char type, char format, DayNumber first_day, DayNumber last_day,
                const std::vector<SampleDay>& days) {
  int size = px_record_size(type, format);
  // The division drops the remainder, so a record does not cross a block boundary and spare bytes
  // at the end of a block stay zero.
  int per_block = kBlockBytes / size;
  int first_index = dt_weekday_index(first_day);
  for (const SampleDay& d : days) {
    // Slots count weekdays, so a day without data still takes up its slot. If 20 records fit a
    // block, w = 45 is record 5 of the third day block.
    int w = dt_weekday_index(d.day) - first_index;
    if (w < 0 || d.day > last_day) continue;
    auto block = block_at(image, w / per_block + kFirstDayBlock);
    if (d.has_data) px_encode_day(block.data() + (w % per_block) * size, type, format, d.prices);
  }
  int last = dt_weekday_index(last_day) - first_index;
  if (last >= 0) block_at(image, last / per_block + kFirstDayBlock);
}

}  // namespace

FileImage sd_params_image(DayNumber data_date, const DayNumber holidays[10],
                          const std::string& printer_type, char printer_check) {
  FileImage image;
  auto b = block_at(image, 1);
  blk_put_coded16(b, 0, data_date);
  b[2] = 3;
  // The six 30-byte fields run from byte 5 to 184, directly up to the text at 185.
  for (int i = 0; i < 6; ++i) blk_put_text_padded(b, 5 + 30 * i, kSampleDirectories[i], 30);
  blk_put_text(b, 185, "MDY/");
  blk_put_text(b, 192, printer_type.substr(0, 3));
  b[195] = static_cast<uint8_t>(printer_check);
  b[196] = 'N';
  b[197] = 'N';
  for (int i = 0; i < 35; ++i) b[200 + i] = kColors[i];
  for (int i = 0; i < 10; ++i) blk_put_coded16(b, 240 + 2 * i, holidays[i]);
  return image;
}

FileImage sd_comm_settings_image(const std::string& report_flags) {
  FileImage image;
  auto b = block_at(image, 1);
  b[5] = '1';
  blk_put_text(b, 21, "0010");
  blk_put_text(b, 34, "09:30");
  blk_put_text(b, 39, "16:00");
  b[246] = '5';
  blk_put_text(b, 372, report_flags.substr(0, 5));
  return image;
}

FileImage sd_price_file_image(const SampleTicker& t, const std::vector<SampleDay>& days) {
  FileImage image;
  // Growing to five blocks first keeps h valid while the header is filled in. place_days may grow
  // the image again, so h must not be used after it.
  for (int i = 1; i <= 5; ++i) block_at(image, i);
  auto h = block_at(image, 1);
  blk_put_text(h, 0, t.ticker);
  blk_put_text(h, 8, t.name.substr(0, 35));
  h[43] = static_cast<uint8_t>(t.security_type);
  h[44] = static_cast<uint8_t>(t.price_format);
  h[45] = 'A';
  blk_put_text(h, 46, "NY");
  blk_put_text(h, 48, t.report_code.substr(0, 6));
  h[54] = static_cast<uint8_t>(t.option_flag);
  h[55] = static_cast<uint8_t>(t.status);
  // The first day is stored twice: here as the decimal text of its day number, and below as a
  // coded 16-bit value.
  blk_put_text(h, 56, std::to_string(t.first_day).substr(0, 8));
  blk_put_text(h, 64, t.option_base.substr(0, 3));
  blk_put_text(h, 67, "ZORVZ");
  blk_put_coded16(h, kStockDaysOffset, t.first_day);
  blk_put_coded16(h, kStockDaysOffset + 2, t.last_day);
  blk_put_coded16(h, kStockDaysOffset + 4, t.last_day);

  place_days(image, t.security_type, t.price_format, t.first_day, t.last_day, days);
  return image;
}

// The day range comes from the arguments. g.last_day is not read here, so the caller has to
// resolve its 0 to a real day.
FileImage sd_group_file_image(const SampleGroup& g, DayNumber first_day, DayNumber last_day,
                              const std::vector<SampleDay>& days) {
  FileImage image;
  for (int i = 1; i <= 5; ++i) block_at(image, i);
  auto h = block_at(image, 1);
  blk_put_text(h, 0, g.symbol.substr(0, 5));
  blk_put_text(h, 5, g.name.substr(0, 35));
  h[40] = static_cast<uint8_t>(g.type);
  h[41] = static_cast<uint8_t>(g.status);
  blk_put_text(h, 42, "ZGRPZ");
  blk_put_coded16(h, kGroupDaysOffset, first_day);
  blk_put_coded16(h, kGroupDaysOffset + 2, last_day);
  blk_put_coded16(h, kGroupDaysOffset + 4, last_day);
  // Fifty members of 8 bytes take bytes 90 to 489; further members are left out.
  for (size_t i = 0; i < g.members.size() && i < 50; ++i)
    blk_put_text(h, 90 + 8 * static_cast<int>(i), g.members[i].substr(0, 8));
  place_days(image, g.type, 'D', first_day, last_day, days);
  return image;
}

FileImage sd_market_file_image(DayNumber base_day, DayNumber last_day,
                               const std::vector<SampleMarketDay>& days) {
  FileImage image;
  auto h = block_at(image, 1);
  blk_put_coded16(h, 0, base_day);
  blk_put_coded16(h, 2, last_day);
  blk_put_coded16(h, 4, last_day);
  int base_index = dt_weekday_index(base_day);
  for (const SampleMarketDay& d : days) {
    int w = dt_weekday_index(d.day) - base_index;
    // Slot 0 of block 1 holds the header, so the base day itself has no record and data starts at
    // slot 1, the next weekday.
    if (w <= 0 || d.day > last_day) continue;
    // For example, w = 37 gives block 3 and byte 160 (slot 5 of 16).
    auto block = block_at(image, w / 16 + 1);
    int at = (w % 16) * 32;
    // The cast keeps the bits of a negative count, so -1 is stored as 65535. Counts and volumes
    // fill 28 of the 32 bytes; the last 4 stay zero.
    for (int i = 0; i < 6; ++i) blk_put_u16(block, at + 2 * i, static_cast<uint16_t>(d.counts[i]));
    for (int i = 0; i < 4; ++i) blk_put_u32(block, at + 12 + 4 * i, d.volume[i]);
  }
  int last = dt_weekday_index(last_day) - base_index;
  if (last > 0) block_at(image, last / 16 + 1);
  return image;
}

bool sd_write_new_file(const std::string& dos_path, const FileImage& image) {
  // O_EXCL makes the open fail when the file exists, so existing data is not overwritten.
  int fd = plat_open(dos_path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  bool ok = plat_write_full(fd, image.data(), image.size()) == static_cast<long>(image.size());
  // The close stands first so that it also runs after a short write; a failing close counts as a
  // failed write too.
  return close(fd) == 0 && ok;
}
