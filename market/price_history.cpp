// Opening, reading and loading price-history files.
#include "market/price_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include "common/block_file.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "common/memory.h"
#include "market/block_growth.h"
#include "market/history_series.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

// px_read_day's block, one for each thread, held for the open it was read
// from (descriptor numbers are reused).
thread_local BlockCache g_cache;
// Opens price-history files, keeps a heap copy of their header block and finds a day's record from
// its weekday distance to the file's first day. Each successful open takes a new serial, and both
// the per-thread block cache and the history run check it before reusing bytes. Single days are
// read through the cache, while a history load walks back from the data date through a run of
// blocks and fills the series from its last slot down. A handle is opened, read and then given to
// px_close, which frees the header copy.
thread_local uint32_t g_cache_serial = 0;
std::atomic<uint32_t> g_open_serial{0};

// Clears the calling thread's block only; a block held by another thread is turned down later by
// its serial.
void forget_block() { blk_forget_cached(g_cache); }

void show_not_found(const char* ticker) {
  ferr_show_dialog(FERR_NOT_FOUND, std::string("FILE OPEN ERROR - ") + ticker);
}

// Opens `path`, reads block 1 into a new header copy. 0, the open check's
// result, or 1 after a failed read.
int open_with_header(PriceFile& file, const std::string& path, int quiet) {
  file.fd = blk_open_update_or_read(path.c_str(), file.writable);
  if (int rc = ferr_check_open_handle(file.fd, path, quiet)) {
    file.fd = -1;
    return rc;
  }
  file.header = static_cast<uint8_t*>(mem_alloc_zeroed(1, kBlockBytes));
  // One read at the offset; a failed one is read the usual way, which says why.
  if (plat_pread_full(file.fd, file.header, kBlockBytes, 0) < 0 &&
      blk_read_block(file.fd, 1, file.header) < 0) {
    // A failed header read undoes the whole open, so the handle looks unopened and a later
    // px_close finds nothing to close or free.
    blk_close_file(file.fd);
    mem_free(file.header);
    file.header = nullptr;
    file.fd = -1;
    return 1;
  }
  file.open_serial = px_new_open_serial();
  forget_block();
  return 0;
}

std::span<const uint8_t> header_span(const PriceFile& file) {
  return std::span<const uint8_t>(file.header, kBlockBytes);
}

void read_days(PriceFile& file, int offset) {
  auto h = header_span(file);
  file.first_day = blk_get_coded16(h, offset);
  file.last_day = blk_get_coded16(h, offset + 2);
  file.previous_last_day = blk_get_coded16(h, offset + 4);
  // Kept apart from last_day, which may change while the file is open; the header write-back needs
  // the value that was on disk at the open.
  file.last_day_at_open = file.last_day;
}

// Header write-back shared by both kinds: the text ranges from the copy, the
// days, the previous-last-day rule; then close.
int write_header_back(PriceFile& file, DayNumber day, int flag, int days_offset,
                      std::initializer_list<std::pair<int, int>> text_ranges) {
  int result = 0;
  if (file.writable && file.header) {
    // The block is read afresh and only the given ranges and the days are replaced, so header
    // bytes outside them keep what the disk holds now. Each range runs up to, but not including,
    // its second number.
    uint8_t block[kBlockBytes] = {};
    if (blk_read_block(file.fd, 1, block) != kBlockBytes) {
      result = 1;
    } else {
      for (auto [from, to] : text_ranges) std::memcpy(block + from, file.header + from, to - from);
      std::span<uint8_t> b(block, kBlockBytes);
      blk_put_coded16(b, days_offset, file.first_day);
      blk_put_coded16(b, days_offset + 2, file.last_day);
      // With day 100, a file opened at last day 99 and since moved to 100 stores 99 as its
      // previous last day. If it was already at 100 when opened, neither branch applies and the
      // stored value stays, so a second update on the same day does not lose it.
      if (flag || file.last_day < day)
        blk_put_coded16(b, days_offset + 4, file.last_day);
      else if (file.last_day_at_open < day)
        blk_put_coded16(b, days_offset + 4, file.last_day_at_open);
      result = blk_write_block(file.fd, 1, block);
    }
  }
  // The file is closed even after a failed read or write, and that earlier failure outranks the
  // result of the close. The header copy is left for px_close to free.
  int closed = blk_close_file(file.fd);
  file.fd = -1;
  file.open_serial = 0;
  forget_block();
  return result ? result : closed;
}

bool is_trading_day(int d) { return dt_market_weekday(static_cast<DayNumber>(d)) <= 4; }

}  // namespace

uint32_t px_new_open_serial() {
  uint32_t serial;
  // The atomic counter gives threads different serials. When it wraps it passes over 0, which
  // marks a closed file.
  do serial = ++g_open_serial;
  while (serial == 0);
  return serial;
}

namespace {

// Validates the ticker, opens the file of the kind and reads its header.
int open_kind(PriceFile& file, int directory, const char* extension, int quiet) {
  if (!px_ticker_is_valid(file.ticker)) {
    if (!quiet) show_not_found(file.ticker);
    return -1;
  }
  return open_with_header(file, px_file_name(prm_directory(directory), file.ticker, extension), quiet);
}

}  // namespace

int px_open_stock_header(PriceFile& file, int quiet) {
  if (int rc = open_kind(file, DIR_TICKER, ".DTA", quiet)) return rc;
  auto h = header_span(file);
  file.kind = PX_STOCK;
  blk_get_text(h, 8, 35, file.name);
  file.security_type = static_cast<char>(h[43]);
  file.price_format = static_cast<char>(h[44]);
  file.third_letter = static_cast<char>(h[45]);
  read_days(file, kStockDaysOffset);
  return 0;
}

int px_open_group_header(PriceFile& file, int quiet) {
  // Cuts the caller's ticker in place, which is why px_open keeps a copy to put back.
  file.ticker[kGroupSymbolLength] = 0;
  if (int rc = open_kind(file, DIR_GROUP, ".IDD", quiet)) return rc;
  auto h = header_span(file);
  file.kind = PX_GROUP;
  blk_get_text(h, 5, 35, file.name);
  file.security_type = static_cast<char>(h[40]);
  // Group files take no price format or third letter from the header; both are fixed here.
  file.price_format = 'D';
  file.third_letter = 'D';
  read_days(file, kGroupDaysOffset);
  return 0;
}

int px_open(PriceFile& file, int quiet, int lookup) {
  file.ticker[8] = 0;
  char ticker[9];
  std::memcpy(ticker, file.ticker, sizeof ticker);
  // A refused ticker touches no file and takes the not-found path.
  if (!px_ticker_is_valid(ticker)) {
    if (!quiet) show_not_found(ticker);
    return -1;
  }
  // Starting at -1 lets the lookups that skip the first stock attempt fall through to the group.
  // Only -1 moves on to another file; success or any other error is returned at once. The attempts
  // run quietly, so a missing ticker gives one dialog at the end.
  int rc = -1;
  if (lookup == PX_STOCK_FIRST) {
    rc = px_open_stock_header(file, 1);
    if (rc != -1) return rc;
  }
  rc = px_open_group_header(file, 1);
  if (rc == -1 && lookup == PX_GROUP_FIRST) {
    // The group attempt may have shortened the ticker, so the full one is restored before the
    // stock file is tried.
    std::memcpy(file.ticker, ticker, sizeof ticker);
    rc = px_open_stock_header(file, 1);
  }
  if (rc == -1) {
    std::memcpy(file.ticker, ticker, sizeof ticker);
    if (!quiet) show_not_found(ticker);
  }
  return rc;
}

namespace {

// Where a day's record lies in the file; false when the file has none.
struct DayPlace {
  long block = 0;
  int offset = 0;
  char layout_type = 0, format = 0;
};

// Days before the first day have no place. A day after last_day is still placed, so callers must
// not take true to mean that the day has been recorded.
bool place_of_day(const PriceFile& file, DayNumber day, DayPlace& at) {
  const bool group = file.kind == PX_GROUP;
  const char type = file.security_type;
  // Group records are always 16 bytes, whatever the type letter.
  at.layout_type = group && (type == 'F' || type == 'O') ? 'G' : type;
  at.format = group ? 'D' : file.price_format;
  const long w = static_cast<long>(dt_weekday_index(day)) - dt_weekday_index(file.first_day);
  if (w < 0) return false;
  // With 16-byte records a block holds 32, so a day 70 weekdays after the first lies in block 70 /
  // 32 + 3 = 5, at offset 6 * 16 = 96.
  const int size = px_record_size(at.layout_type, at.format);
  const int per_block = kBlockBytes / size;
  at.block = w / per_block + kFirstDayBlock;
  at.offset = static_cast<int>(w % per_block) * size;
  return at.block <= 32767;
}

void decode_at(const uint8_t* block, const DayPlace& at, const PriceFile& file, PriceDay& out) {
  px_decode_day(block + at.offset, at.layout_type, at.format, out);
  if (file.security_type == 'M') {
    out.volume = 0;
    out.high = out.close;
  }
}

// The block through the run: 0 with `bytes` pointing at it, or the result of
// the single-block read (1 for a failed read, or the growth's error code).
// A block the file does not hold whole takes the single-block road, which
// grows a writable file as every reader does.
int run_block(HistoryBlockRun& run, const PriceFile& file, long block, const uint8_t*& bytes) {
  if (run.open_serial == file.open_serial && block >= run.first && block < run.first + run.count) {
    bytes = run.bytes + (block - run.first) * kBlockBytes;
    return 0;
  }
  // The size is asked for once per open instead of at each block, and the new serial also disowns
  // blocks left from an earlier file.
  if (run.open_serial != file.open_serial) {
    struct stat st;
    run.size = fstat(file.fd, &st) == 0 ? st.st_size : 0;
    run.open_serial = file.open_serial;
  }
  // The buffer is about to be overwritten, so the run claims no blocks until a read has succeeded;
  // otherwise a failed read would leave damaged bytes looking valid.
  run.count = 0;
  // Blocks count from 1, so block number times block size is the offset just past the block.
  const long long end = static_cast<long long>(block) * kBlockBytes;
  if (end > run.size) {
    const int16_t rc = blk_read_block_growing(file.fd, static_cast<int>(block), run.bytes, file.writable);
    struct stat st;
    // Taken again because the read may have lengthened the file, and later blocks are judged by
    // this size.
    run.size = fstat(file.fd, &st) == 0 ? st.st_size : 0;
    if (rc) return rc;
    run.first = block;
    run.count = 1;
    bytes = run.bytes;
    return 0;
  }
  // Back from the block asked for: the load reads older days next.
  const long first = std::max<long>(kFirstDayBlock, block - kHistoryRunBlocks + 1);
  // Asking for block 100 reads blocks 37 to 100 in one go; asking for block 10 reads only 3 to 10,
  // since the header blocks are left out.
  const size_t length = static_cast<size_t>(block - first + 1) * kBlockBytes;
  const long got = plat_pread_full(file.fd, run.bytes, length, static_cast<long long>(first - 1) * kBlockBytes);
  errno = 0;
  if (got != static_cast<long>(length)) {
    // The single-block read says what failed, as it always did.
    const int16_t rc = blk_read_block_growing(file.fd, static_cast<int>(block), run.bytes, file.writable);
    if (rc) return rc;
    run.first = block;
    run.count = 1;
    bytes = run.bytes;
    return 0;
  }
  run.first = first;
  run.count = static_cast<int>(block - first + 1);
  bytes = run.bytes + (block - first) * kBlockBytes;
  return 0;
}

// px_read_day through the load's run.
int read_day_from_run(HistoryBlockRun& run, const PriceFile& file, DayNumber day, PriceDay& out) {
  // A day without a place returns 0 with an all-zero record, so callers recognise an empty day by
  // its close of 0 and not by the result.
  out = PriceDay{};
  DayPlace at;
  if (!place_of_day(file, day, at)) return 0;
  const uint8_t* bytes = nullptr;
  if (int rc = run_block(run, file, at.block, bytes)) return rc;
  decode_at(bytes, at, file, out);
  return 0;
}

HistoryLoad g_load;

}  // namespace

int px_read_day(int reread, const PriceFile* file, DayNumber day, PriceDay& out) {
  out = PriceDay{};
  if (!file || file->fd < 0) {
    forget_block();
    return 0;
  }
  DayPlace at;
  if (!place_of_day(*file, day, at)) return 0;
  // The serial is compared before the cached read, because a new file may have received the
  // descriptor number of the one the block came from.
  if (g_cache_serial != file->open_serial) forget_block();
  g_cache_serial = file->open_serial;
  if (int rc = blk_read_cached(g_cache, file->fd, at.block, file->writable, reread)) return rc;
  decode_at(g_cache.buffer, at, *file, out);
  return 0;
}

int px_write_stock_header(PriceFile& file, DayNumber day, int flag) {
  // The gap from 72 to 80 holds the three days, written separately as six bytes; the two bytes at
  // 78 and 79 stay as they are on disk.
  return write_header_back(file, day, flag, kStockDaysOffset, {{0, 72}, {80, 96}});
}

int px_write_group_header(PriceFile& file, DayNumber day, int flag) {
  return write_header_back(file, day, flag, kGroupDaysOffset, {{0, 47}, {53, 69}, {90, 490}});
}

int px_close(PriceFile& file, DayNumber day, int mode) {
  int result = 0;
  if (file.fd >= 0) {
    if (mode == 1) {
      // The write-back closes the descriptor itself and copies from the header, so the header may
      // be freed only afterwards.
      result = file.kind == PX_GROUP ? px_write_group_header(file, day, 0)
                                     : px_write_stock_header(file, day, 0);
    } else {
      result = blk_close_file(file.fd);
      file.fd = -1;
      file.open_serial = 0;
      forget_block();
    }
  }
  if (file.header) mem_free(file.header);
  file.header = nullptr;
  return result;
}

int px_load_history(PriceFile& file, int n, int weekly, int quiet, int lookup) {
  return px_load_history_into(g_load, file, n, weekly, quiet, lookup);
}

// Slot n - 1 takes the newest day and older ones go downwards; slots from n up are not touched.
// The file is closed without a header write on every path after a successful open, and on an error
// the series may be partly filled.
int px_load_history_into(HistoryLoad& load, PriceFile& file, int n, int weekly, int quiet,
                         int lookup) {
  n = std::clamp(n, 0, kSeriesDays);
  IndicatorSeries& s = *load.series;
  for (int i = 0; i < n; ++i) {
    s.open[i] = s.high[i] = s.low[i] = s.close[i] = 0;
    s.volume[i] = 0;
    s.date[i] = 0;
  }
  if (px_open(file, quiet, lookup) != 0) return -1;
  DayNumber data_date = prm_params.data_date;
  int result = 0;
  // Equal first and last days count as no range, so a file with a single day gives -3.
  if (data_date < file.first_day) result = -2;
  else if (file.first_day >= file.last_day) result = -3;
  if (result) {
    px_close(file, data_date, 0);
    return result;
  }
  if (file.kind == PX_STOCK && file.header[54] == 'Y') {
    // The cut leaves at most 31 characters, so the four added ones and the terminator fit the
    // 40-byte name.
    if (std::strlen(file.name) > 30) file.name[31] = 0;
    std::strcat(file.name, " (O)");
  }
  // Lowers the value in the handle only; the file keeps its own last day because the load closes
  // with mode 0.
  if (file.last_day > data_date) file.last_day = data_date;

  float lowest = 1.0e10f, highest = 0;
  uint32_t largest_volume = 0;
  // Gathers the plot's extremes from the plotted slots alone. A low of 0 is passed over, as it
  // would drag the scale down to nothing.
  auto note = [&](int slot) {
    if (slot < kPlotFirstSlot) return;
    if (s.low[slot] > 0 && s.low[slot] < lowest) lowest = s.low[slot];
    if (s.volume[slot] > largest_volume) largest_volume = s.volume[slot];
    if (s.high[slot] > highest) highest = s.high[slot];
  };

  int slot = n - 1;     // next slot to take
  int active = -1;      // weekly: the slot of the week being gathered
  long active_week = -1;
  bool filled = false;
  // The counter is an int so that it can go below -32768 and end the loop, where a 16-bit one
  // would wrap round.
  for (int d = data_date; d >= -32768; --d) {
    if (!is_trading_day(d)) continue;
    DayNumber day = static_cast<DayNumber>(d);
    long week = ind_calendar_week(day);
    // Before the file's first day the remaining slots get dates but keep zero prices. A file with
    // 300 usable days loaded into 346 slots fills 345 to 46 and only dates 45 to 0.
    if (day < file.first_day) {
      if (!filled) {
        result = -2;
        break;
      }
      // The week already holding a slot must not take a second one for its earlier days.
      if (weekly && week == active_week) continue;
      if (slot < 0) break;
      s.date[slot] = day;
      active = -1;
      active_week = week;
      --slot;
      continue;
    }
    // Weekly loads may not stop here: slot is already -1 while the oldest week still has days to
    // gather, so they stop when a further week asks for a slot.
    if (!weekly && slot < 0) break;
    PriceDay pd;
    if (int rc = read_day_from_run(load.run, file, day, pd)) {
      result = rc;
      break;
    }
    // A day without a positive close takes no slot, so neighbouring slots need not be neighbouring
    // days.
    if (!(pd.close > 0)) continue;
    if (!weekly) {
      s.open[slot] = static_cast<float>(pd.open);
      s.high[slot] = static_cast<float>(pd.high);
      s.low[slot] = static_cast<float>(pd.low);
      s.close[slot] = static_cast<float>(pd.close);
      s.volume[slot] = pd.volume;
      s.date[slot] = day;
      note(slot);
      --slot;
      filled = true;
      continue;
    }
    // Walking backwards, the first day met is the week's newest and supplies close and date. The
    // open is overwritten by each older day and ends as that of the earliest.
    if (active < 0 || week != active_week) {
      if (slot < 0) break;
      active = slot--;
      active_week = week;
      s.close[active] = static_cast<float>(pd.close);
      s.date[active] = day;
      s.open[active] = s.high[active] = 0;
      // The low starts from a real price, since a minimum taken from 0 would stay 0.
      s.low[active] = static_cast<float>(pd.low);
      s.volume[active] = 0;
      filled = true;
    }
    s.open[active] = static_cast<float>(pd.open);
    s.high[active] = std::max(s.high[active], static_cast<float>(pd.high));
    s.low[active] = std::min(s.low[active], static_cast<float>(pd.low));
    // Weekly volume is a sum of tenths, each cut before adding: days of 12345 and 20 give 1234 + 2
    // = 1236.
    s.volume[active] += pd.volume / 10;
    note(active);
  }
  px_close(file, data_date, 0);
  // After an error the plot range of the previous load stays in place.
  if (result == 0) {
    ind_set_plot_range(s.plot, lowest, highest);
    s.plot.largest_volume = largest_volume;
  }
  return result;
}
