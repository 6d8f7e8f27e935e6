// Opening, reading and loading the market history.
#include "market/market_history.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "common/block_file.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "common/memory.h"
#include "market/block_growth.h"
#include "market/history_series.h"
#include "market/params.h"

namespace {

// Fills the market series from three index price files and the breadth file. mkt_load_history
// opens them, then the DJIA pass walks back from the data date and dates the slots. The S&P 500,
// NYSE and breadth passes look up those dates, so they must run after it. A read error skips the
// remaining passes, and the plot ranges are set only when loading and closing both succeeded.
// Breadth blocks go through one shared cache, which is forgotten after a successful open and by
// both closing functions.
BlockCache g_market_cache;

// Same order as MKT_FILE_INDU, MKT_FILE_NYA and MKT_FILE_SPX: position i names files.index[i].
constexpr const char* kIndexTickers[3] = {"INDU", "NYA", "SPX"};

bool is_trading_day(int d) { return dt_market_weekday(static_cast<DayNumber>(d)) <= 4; }

// The sum is formed in 64 bits, so it can pass the 32-bit maximum and be cut back to it:
// 4294967290 + 10 gives 4294967295, not 4.
uint32_t add_saturating(uint32_t a, uint64_t b) {
  uint64_t sum = a + b;
  return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                    : static_cast<uint32_t>(sum);
}

// The addition is done in int, so 32000 + 1000 reaches the clamp as 33000 and becomes 32767
// instead of turning negative.
int16_t add_count(int16_t a, int16_t b) {
  return static_cast<int16_t>(std::clamp(a + b, -32768, 32767));
}

void free_index_header(PriceFile& f) {
  if (f.header) mem_free(f.header);
  f.header = nullptr;
}

// Closes what is open without writing anything.
void close_quietly(MarketFiles& files) {
  if (files.fd >= 0) blk_close_file(files.fd);
  files.fd = -1;
  // Called for all three, opened or not, because mkt_open_all also comes here after failing
  // partway.
  for (PriceFile& f : files.index) px_close(f, 0, 0);
  blk_forget_cached(g_market_cache);
}

// Range of the plotted prices. A low of 0 is passed over, since cleared slots hold 0 and would
// drag the range down to it.
struct Extremes {
  float lowest = 1.0e10f, highest = 0;
  void note(float low, float high) {
    if (low > 0 && low < lowest) lowest = low;
    if (high > highest) highest = high;
  }
};

void store_index(int index, int slot, float open, float high, float low, float close) {
  IndicatorSeries& s = ind_series;
  s.index_open[index][slot] = open;
  s.index_high[index][slot] = high;
  s.index_low[index][slot] = low;
  s.index_close[index][slot] = close;
}

// The passes add to a slot or compare with what it holds, so it must be zeroed before its first
// day goes in.
void clear_slot(int slot, DayNumber day) {
  IndicatorSeries& s = ind_series;
  s.market_date[slot] = s.date[slot] = day;
  for (int i = 0; i < kMarketIndices; ++i) store_index(i, slot, 0, 0, 0, 0);
  s.open[slot] = s.high[slot] = s.low[slot] = s.close[slot] = 0;
  for (auto& c : s.counts) c[slot] = 0;
  s.volume1[slot] = s.volume2[slot] = s.volume3[slot] = s.volume_total[slot] = 0;
  s.market_volume[slot] = s.volume[slot] = 0;
}

// Walks back from the data date filling the slot dates and the DJIA; the
// oldest day reached goes to `oldest`.
int djia_pass(PriceFile& dj, int n, int weekly, DayNumber data_date, Extremes& ex, int& oldest) {
  IndicatorSeries& s = ind_series;
  // Slots are filled from n - 1 down, newest last. `active` is the slot of the week being
  // gathered, -1 when there is none.
  int slot = n - 1, active = -1;
  long active_week = -1;
  bool first_read = true;
  oldest = data_date;
  // An int counter can step below -32768 and end the loop, where a 16-bit one would wrap.
  for (int d = data_date; d >= -32768; --d) {
    DayNumber day = static_cast<DayNumber>(d);
    if (day < dj.first_day) {
      // One padding slot per calendar day, whatever its weekday.
      if (slot < 0) break;
      clear_slot(slot--, day);
      active = -1;
      oldest = d;
      continue;
    }
    if (!is_trading_day(d)) continue;
    // A weekly load cannot stop here: with no slot left, earlier days of the current week still
    // belong to the active slot. It stops below, when a new week needs a slot.
    if (!weekly && slot < 0) break;
    PriceDay pd;
    if (int rc = px_read_day(first_read, &dj, day, pd)) return rc;
    first_read = false;
    // A day without a close takes no slot, so daily slots hold successive priced days.
    if (!(pd.close > 0)) continue;
    long week = ind_calendar_week(day);
    int target;
    if (!weekly) {
      target = slot--;
      clear_slot(target, day);
      store_index(MKT_DJIA, target, static_cast<float>(pd.open), static_cast<float>(pd.high),
                  static_cast<float>(pd.low), static_cast<float>(pd.close));
    } else {
      // Going backward, the first priced day met is the week's latest: it dates the slot and gives
      // the close, while each earlier day replaces the open. Friday 105/108/103/107 (open, high,
      // low, close) and then Thursday 101/106/100/104 give 101/108/100/107.
      if (active < 0 || week != active_week) {
        if (slot < 0) break;
        active = slot--;
        active_week = week;
        clear_slot(active, day);
        s.index_close[MKT_DJIA][active] = static_cast<float>(pd.close);
        // The low needs a real starting value, as the minimum with a cleared 0 would stay 0. The
        // high can start from 0.
        s.index_low[MKT_DJIA][active] = static_cast<float>(pd.low);
      }
      target = active;
      s.index_open[MKT_DJIA][target] = static_cast<float>(pd.open);
      s.index_high[MKT_DJIA][target] = std::max(s.index_high[MKT_DJIA][target], static_cast<float>(pd.high));
      s.index_low[MKT_DJIA][target] = std::min(s.index_low[MKT_DJIA][target], static_cast<float>(pd.low));
    }
    oldest = d;
    s.open[target] = s.index_open[MKT_DJIA][target];
    s.high[target] = s.index_high[MKT_DJIA][target];
    s.low[target] = s.index_low[MKT_DJIA][target];
    s.close[target] = s.index_close[MKT_DJIA][target];
    // Slots before kPlotFirstSlot are loaded but kept out of the range. A weekly slot is noted
    // again after each priced day, as its high and low may have widened.
    if (target >= kPlotFirstSlot) ex.note(s.low[target], s.high[target]);
  }
  return 0;
}

// S&P 500 or NYSE composite over the slots the DJIA pass dated.
int index_pass(PriceFile& f, int index, int n, int weekly, DayNumber data_date, int oldest,
               Extremes& ex) {
  IndicatorSeries& s = ind_series;
  bool first_read = true;
  // Carried on from slot to slot, so a day is read once and goes to the first slot whose date
  // reaches it. Starting at 100, a slot dated 104 takes 100 to 104 and one dated 111 takes 105 to
  // 111.
  int next = oldest;
  for (int slot = 0; slot < n; ++slot) {
    DayNumber date = s.market_date[slot];
    if (!weekly) {
      // A padding slot on a weekend or holiday has no day to read.
      if (!is_trading_day(date) || date < f.first_day) continue;
      PriceDay pd;
      if (int rc = px_read_day(first_read, &f, date, pd)) return rc;
      first_read = false;
      store_index(index, slot, static_cast<float>(pd.open), static_cast<float>(pd.high),
                  static_cast<float>(pd.low), static_cast<float>(pd.close));
    } else {
      int end = std::min<int>(date, data_date);
      bool any = false;
      for (; next <= end; ++next) {
        if (!is_trading_day(next) || next < f.first_day) continue;
        PriceDay pd;
        if (int rc = px_read_day(first_read, &f, static_cast<DayNumber>(next), pd)) return rc;
        first_read = false;
        if (!(pd.close > 0)) continue;
        // Going forward, the week's first priced day gives the open and starts the high and low;
        // later days move the close. This is the reverse of djia_pass.
        if (!any) {
          store_index(index, slot, static_cast<float>(pd.open), static_cast<float>(pd.high),
                      static_cast<float>(pd.low), static_cast<float>(pd.close));
          any = true;
        }
        s.index_close[index][slot] = static_cast<float>(pd.close);
        s.index_high[index][slot] = std::max(s.index_high[index][slot], static_cast<float>(pd.high));
        s.index_low[index][slot] = std::min(s.index_low[index][slot], static_cast<float>(pd.low));
      }
    }
    if (slot >= kPlotFirstSlot) ex.note(s.index_low[index][slot], s.index_high[index][slot]);
  }
  return 0;
}

void add_breadth_day(int slot, const MarketDay& m, bool weekly) {
  IndicatorSeries& s = ind_series;
  uint32_t volume3, total;
  // A nonzero volume4 is taken as the day's total and volume3 becomes the remainder: 1000 with 600
  // and 300 leaves 100. Parts that reach or exceed the total leave 0, since the unsigned
  // subtraction would wrap.
  if (m.volume4 != 0) {
    total = m.volume4;
    uint64_t parts = static_cast<uint64_t>(m.volume1) + m.volume2;
    volume3 = parts >= m.volume4 ? 0 : static_cast<uint32_t>(m.volume4 - parts);
  } else {
    volume3 = m.volume3;
    total = add_saturating(add_saturating(m.volume3, m.volume1), m.volume2);
  }
  for (int i = 0; i < 6; ++i) s.counts[i][slot] = add_count(s.counts[i][slot], m.counts[i]);
  s.volume1[slot] = add_saturating(s.volume1[slot], m.volume1);
  s.volume2[slot] = add_saturating(s.volume2[slot], m.volume2);
  s.volume3[slot] = add_saturating(s.volume3[slot], volume3);
  s.volume_total[slot] = add_saturating(s.volume_total[slot], total);
  // Weekly sums use volume3 as stored, daily ones the value worked out above; they can differ when
  // volume4 is set.
  uint32_t day_volume = weekly ? m.volume3 : volume3;
  s.market_volume[slot] = add_saturating(
      s.market_volume[slot], static_cast<uint64_t>(m.volume1) + day_volume + m.volume2);
}

int breadth_pass(MarketFiles& files, int n, int weekly, DayNumber data_date,
                 uint32_t& largest_volume) {
  IndicatorSeries& s = ind_series;
  bool first_read = true;
  for (int slot = 0; slot < n; ++slot) {
    DayNumber date = s.market_date[slot];
    int from = date, to = date;
    if (weekly) {
      // Weekly padding slots have no DJIA close and keep their zero counts and volumes.
      if (!(s.index_close[MKT_DJIA][slot] > 0)) continue;
      // Goes back to the start of the week: when dt_weekday gives 4, the days date - 4 to date are
      // summed. Days without a DJIA price are included.
      from = date - dt_weekday(date);
      to = std::min<int>(date, data_date);
    }
    for (int d = from; d <= to; ++d) {
      if (!is_trading_day(d)) continue;
      MarketDay m;
      // Days up to the base day come back as zeros and so add nothing.
      if (int rc = mkt_read_day(files.header, files.fd, files.writable, static_cast<DayNumber>(d),
                                first_read, m))
        return rc;
      first_read = false;
      add_breadth_day(slot, m, weekly);
    }
    s.volume[slot] = s.market_volume[slot];
    if (slot >= kPlotFirstSlot) largest_volume = std::max(largest_volume, s.market_volume[slot]);
  }
  return 0;
}

}  // namespace

int mkt_open_data(MarketHeader& header, int& handle, bool& writable, int quiet) {
  std::string path = std::string(prm_directory(DIR_MARKET)) + kMarketDataFileName;
  handle = blk_open_update_or_read(path.c_str(), writable);
  if (int rc = ferr_check_open_handle(handle, path, quiet)) {
    handle = -1;
    return rc;
  }
  uint8_t block[kBlockBytes] = {};
  if (blk_read_block(handle, 1, block) != kBlockBytes) {
    blk_close_file(handle);
    handle = -1;
    return 1;
  }
  std::span<const uint8_t> b(block, kBlockBytes);
  header.base_day = blk_get_coded16(b, 0);
  header.last_day = blk_get_coded16(b, 2);
  header.previous_last_day = blk_get_coded16(b, 4);
  // Kept apart from last_day, which may move on while the file is open; mkt_close_all needs the
  // value as it was read.
  header.last_day_at_open = header.last_day;
  blk_forget_cached(g_market_cache);
  return 0;
}

int mkt_open_all(MarketFiles& files, int quiet) {
  if (int rc = mkt_open_data(files.header, files.fd, files.writable, quiet)) return rc;
  for (int i = 0; i < 3; ++i) {
    std::memset(files.index[i].ticker, 0, sizeof files.index[i].ticker);
    std::strcpy(files.index[i].ticker, kIndexTickers[i]);
    // All or nothing: when one index fails, what is already open is closed, so the caller has
    // nothing to clean up.
    if (int rc = px_open_stock_header(files.index[i], quiet)) {
      close_quietly(files);
      return rc;
    }
  }
  return 0;
}

int mkt_read_day(const MarketHeader& header, int handle, bool writable, DayNumber day, int reread,
                 MarketDay& out) {
  // Cleared first, so a return of 0 without a read means a day of zeros.
  out = MarketDay{};
  if (day <= header.base_day) return 0;
  // Records are counted in weekdays from the base day. With w = 35 the block is 35 / 16 + 1 = 3
  // and the record starts at byte 3 * 32 = 96. Record 0 of block 1 is where the header words lie,
  // hence w must be positive.
  long w = static_cast<long>(dt_weekday_index(day)) - dt_weekday_index(header.base_day);
  if (w <= 0) return 0;
  long block = w / kMarketDaysPerBlock + 1;
  if (block > 32767) return 0;
  if (blk_read_cached(g_market_cache, handle, block, writable, reread)) return 1;
  std::span<const uint8_t> r(g_market_cache.buffer + (w % kMarketDaysPerBlock) * kMarketDayBytes, kMarketDayBytes);
  for (int i = 0; i < 6; ++i) out.counts[i] = blk_get_i16(r, 2 * i);
  out.volume1 = blk_get_u32(r, 12);
  out.volume2 = blk_get_u32(r, 16);
  out.volume3 = blk_get_u32(r, 20);
  out.volume4 = blk_get_u32(r, 24);
  return 0;
}

int mkt_close_all(MarketFiles& files, DayNumber day, int flag) {
  int result = 0;
  if (files.fd >= 0) {
    if (files.writable) {
      uint8_t block[kBlockBytes] = {};
      // Block 1 also holds the first 15 day records, so it is read back and only the header words
      // are changed.
      if (blk_read_block(files.fd, 1, block) != kBlockBytes) {
        result = 1;
      } else {
        std::span<uint8_t> b(block, kBlockBytes);
        const MarketHeader& h = files.header;
        blk_put_coded16(b, 2, h.last_day);
        // The word at 4 gets the newest known last day before `day`; a set flag takes last_day
        // regardless. With last_day 105, opened at 104, day 110 stores 105 and day 105 stores 104.
        // If neither is earlier, the word stays as it is.
        if (flag || h.last_day < day)
          blk_put_coded16(b, 4, h.last_day);
        else if (h.last_day_at_open < day)
          blk_put_coded16(b, 4, h.last_day_at_open);
        result = blk_write_block(files.fd, 1, block);
      }
    }
    int closed = blk_close_file(files.fd);
    // Closing goes on after an error, and the first error is the one returned.
    if (result == 0) result = closed;
    files.fd = -1;
  }
  blk_forget_cached(g_market_cache);
  for (PriceFile& f : files.index) {
    if (f.fd < 0) continue;
    int rc = px_write_stock_header(f, day, flag);
    if (result == 0) result = rc;
    // Released only after px_write_stock_header has been called with it.
    free_index_header(f);
  }
  return result;
}

int mkt_load_history(int n, int weekly) {
  // Keeps the slot loops inside the series arrays. With 0 the passes find no slot to fill.
  n = std::clamp(n, 0, kSeriesDays);
  // Done before opening, so a failed open leaves zeros rather than an earlier load.
  for (int i = 0; i < n; ++i) clear_slot(i, 0);
  MarketFiles files;
  if (mkt_open_all(files, 0) != 0) return -1;
  DayNumber data_date = prm_params.data_date;
  if (data_date < files.header.base_day || files.header.base_day >= files.header.last_day) {
    // When both conditions hold, the data date decides and the result is -2.
    int result = data_date < files.header.base_day ? -2 : -3;
    close_quietly(files);
    return result;
  }
  Extremes ex[kMarketIndices];
  uint32_t largest_volume = 0;
  int oldest = data_date;
  int result = djia_pass(files.index[MKT_FILE_INDU], n, weekly, data_date, ex[MKT_DJIA], oldest);
  if (result == 0)
    result = index_pass(files.index[MKT_FILE_SPX], MKT_SP500, n, weekly, data_date, oldest, ex[MKT_SP500]);
  if (result == 0)
    result = index_pass(files.index[MKT_FILE_NYA], MKT_NYSE, n, weekly, data_date, oldest, ex[MKT_NYSE]);
  if (result == 0) result = breadth_pass(files, n, weekly, data_date, largest_volume);
  // Runs after a failed pass too, to release the files; its result counts only when the passes
  // succeeded.
  int closed = mkt_close_all(files, data_date, 0);
  if (result == 0) result = closed;
  if (result == 0) {
    for (int i = 0; i < kMarketIndices; ++i) {
      ind_set_plot_range(ind_series.index_plot[i], ex[i].lowest, ex[i].highest);
      ind_series.index_plot[i].largest_volume = largest_volume;
    }
  }
  return result;
}
