// The close series loader, the base-100 relative strength and the breakout
// test shared by the group, stock and mutual fund computations.
#include "analysis/close_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/history_series.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_settings.h"
#include "market/ticker_name.h"

namespace {

// Reads closes from a price file into an array aligned to the data date, scales one such array
// against another to a base of 100, and tests whether the close path crossed a stored trendline.
// The loader picks the symbol, opens the file, lets a backward calendar walk fill the slots and
// closes the file again. A slot of 0.0 means no data throughout, and the other two functions skip
// such days.
constexpr const char* kFallbackIndex = "SPX";

// Starts from a fresh PriceFile, so the retry with the fallback index inherits nothing from the
// failed attempt. The length test must come before the memcpy into the ticker field.
int open_quietly(std::string_view ticker, PriceFile& file) {
  file = PriceFile{};
  if (ticker.empty() || ticker.size() > kTickerMaxLength || !px_ticker_is_valid(ticker)) return -1;
  std::memcpy(file.ticker, ticker.data(), ticker.size());
  return px_open(file, 1) == 0 ? 0 : -1;
}

int16_t fill_closes(PriceFile& file, int count, int weekly, float* out) {
  const DayNumber data_date = prm_params.data_date;
  if (data_date < file.first_day) return -2;
  // A file whose first and last day are the same is refused too.
  if (file.first_day >= file.last_day) return -3;
  int slot = count - 1;
  long taken_week = -1;
  bool first_read = true;
  const int from = std::min<int>(data_date, file.last_day);
  // The counter is an int so that it can step below -32768 and end the loop. Slots fill from count
  // - 1 downwards, which leaves the oldest close at the front.
  for (int d = from; d >= -32768 && slot >= 0; --d) {
    const DayNumber day = static_cast<DayNumber>(d);
    if (dt_market_weekday(day) > 4) continue;
    const long week = ind_calendar_week(day);
    // Walking backwards, the first usable close met in a week is its latest. A day without a close
    // does not mark the week as taken, so the day before it gets a chance.
    if (weekly && week == taken_week) continue;
    if (day < file.first_day) {
      out[slot--] = 0.0f;
      taken_week = week;
      continue;
    }
    PriceDay pd;
    if (int rc = px_read_day(first_read, &file, day, pd)) return static_cast<int16_t>(rc);
    first_read = false;
    if (!(pd.close > 0)) continue;
    out[slot--] = static_cast<float>(pd.close);
    taken_week = week;
  }
  return 0;
}

}  // namespace

int16_t px_load_close_series(int count, int weekly, int market_index, std::string_view ticker,
                             float* out) {
  count = std::clamp(count, 0, IND_SLOTS);
  std::fill(out, out + count, 0.0f);
  std::string symbol(ticker);
  PriceFile file;
  int opened = -1;
  if (market_index) {
    rpt_settings_text(SETTINGS_MARKET_INDEX, 0, symbol);
    opened = open_quietly(symbol, file);
    if (opened != 0) opened = open_quietly(kFallbackIndex, file);
  } else {
    opened = open_quietly(symbol, file);
  }
  if (opened != 0) return -1;
  int16_t result = fill_closes(file, count, weekly, out);
  px_close(file, 0, 0);
  // A read error can strike after some slots are filled, so the partial series is wiped.
  if (result != 0) std::fill(out, out + count, 0.0f);
  return result;
}

void ind_relative_strength_base100(int end, const float* values, const float* index_closes,
                                   float* out, int start) {
  std::fill(out, out + IND_DAYS, 100.0f);
  end = std::clamp(end, 0, IND_SLOTS);
  int base_at = -1;
  float base = 0.0f;
  for (int i = std::max(start, 0); i < end; ++i) {
    if (values[i] > 0 && index_closes[i] > 0) {
      base = values[i] / index_closes[i];
      base_at = i;
      break;
    }
  }
  // Two positive closes can still divide to zero or infinity, which is no usable base.
  if (base_at < 0 || !(base > 0) || !std::isfinite(base)) return;
  // The base may lie before the output window, and then output starts at its first day. With a
  // base of 50 / 100 = 0.5, a later 66 / 110 = 0.6 gives 120.
  for (int i = std::max(base_at + 1, IND_FIRST_OUT); i < end; ++i) {
    if (!(index_closes[i] > 0)) continue;
    const float rs = 100.0f * (values[i] / index_closes[i]) / base;
    out[i - IND_FIRST_OUT] = std::isfinite(rs) ? rs : 100.0f;
  }
}

int16_t trl_breakout_within(const IndicatorWork& s, std::string_view symbol, int steps, int kind) {
  TrendlineSet set;
  const int lookup = kind == PX_GROUP ? PX_GROUP_ONLY : PX_STOCK_FIRST;
  if (trl_read(set, symbol, lookup) != 0) return 0;
  // Steps count back from the newest pair of days, and a pair skipped for missing data still uses
  // one up.
  for (int i = IND_SLOTS - 1; i >= 1 && steps > 0; --i, --steps) {
    // A day without data is no point of the close path.
    if (!(s.close[i - 1] > 0) || !(s.close[i] > 0)) continue;
    float before[4], after[4];
    trl_line_values(set, s.date[i - 1], before);
    trl_line_values(set, s.date[i], after);
    for (const TrendLine& line : set.lines) {
      const int n = static_cast<int>(&line - set.lines);
      if (line.first.day == 0) continue;
      const int earlier = std::min(line.first.day, line.second.day);
      if (s.date[i - 1] < earlier || s.date[i] < earlier) continue;
      if (trl_segments_cross(s.close[i - 1], s.close[i], before[n], after[n])) return 1;
    }
  }
  return 0;
}
