// Relative strength, market closes, breakouts and the group rating.
#include "programs/reportcalc/shared_series.h"

#include <cstring>
#include <string>

#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/indicators/rule_votes.h"
#include "market/indicators/signal_eval.h"
#include "market/history_series.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_settings.h"
#include "market/ticker_name.h"

namespace {

// Prepares what a ticker is compared with: closes of a market index, strength relative to it,
// trendline breakouts and the rating of a group. load_closes walks back from the data date and
// fills the slots from the last to the first, one per trading day or per week;
// calc_load_market_closes chooses the index it reads. The group rating goes from indicator series
// through group_votes to combined votes, averaged over three days. The routines share no state
// beyond the global parameters.
int16_t load_closes(std::string_view ticker, int weekly, float* out) {
  for (int i = 0; i < IND_SLOTS; ++i) out[i] = 0;
  if (!px_ticker_is_valid(ticker)) return -1;
  PriceFile file;
  std::memcpy(file.ticker, ticker.data(), ticker.size());
  if (px_open(file, 1) != 0) return -1;
  const DayNumber data_date = prm_params.data_date;
  int16_t result = 0;
  // Sets a code without returning, so that the loop is skipped but the file is still closed.
  if (data_date < file.first_day) result = -2;
  else if (file.first_day >= file.last_day) result = -3;
  const DayNumber from = file.last_day < data_date ? file.last_day : data_date;
  int slot = IND_SLOTS - 1;
  long week = -1;
  bool first_read = true;
  // The counter is an int, so stepping below -32768 ends the loop instead of wrapping round in a
  // 16-bit day.
  for (int d = from; result == 0 && slot >= 0 && d >= -32768; --d) {
    const DayNumber day = static_cast<DayNumber>(d);
    if (dt_market_weekday(day) > 4) continue;
    if (day < file.first_day) {
      // Days before the file begins still take slots, filled with 0, so that the slots keep lining
      // up with the calendar. Weekly runs take one such slot per week.
      if (weekly && ind_calendar_week(day) == week) continue;
      week = ind_calendar_week(day);
      out[slot--] = 0;
      continue;
    }
    PriceDay pd;
    if (px_read_day(first_read, &file, day, pd) != 0) {
      result = -1;
      break;
    }
    first_read = false;
    // This test stands before the week is marked as used. If Friday has no close, Thursday's close
    // then represents the week; marking first would lose the week.
    if (!(pd.close > 0)) continue;
    if (weekly && ind_calendar_week(day) == week) continue;
    week = ind_calendar_week(day);
    out[slot--] = static_cast<float>(pd.close);
  }
  px_close(file, 0, 0);
  // A failure part-way leaves no half-filled series: callers see zeros throughout.
  if (result)
    for (int i = 0; i < IND_SLOTS; ++i) out[i] = 0;
  return result;
}

float slope_at(const float* series, int index) { return ind_regression_slope(5, index, series); }

// Grades a value by its sign and then by its slope, with steps at 1, 0 and -1. The obv flag
// changes a single cell: a value at or below zero with a slope of at least 1 gives 5510 instead of
// 6510.
RuleVote table_a(float v, float s, bool obv) {
  if (v > 0) {
    if (s >= 1.0f) return 7510;
    if (s > 0) return 6510;
    if (s > -1.0f) return 6010;
    return 5010;
  }
  if (s >= 1.0f) return obv ? 5510 : 6510;
  if (s > 0) return 5010;
  if (s > -1.0f) return 1065;
  return 1075;
}

void group_votes(const GroupRatingInputs& in, int day, RuleVote votes[6]) {
  // The inputs mix two layouts: MACD, money flow and the OBV ratio are read by day, the others by
  // slot. Each slope must use the same index as its series.
  const int a = day + IND_FIRST_OUT;
  const float h = in.macd_histogram[day], line_slope = slope_at(in.macd_line, day);
  if (h > 0) votes[0] = line_slope > 0 ? 6510 : 5510;
  else votes[0] = line_slope >= 0 ? 1055 : 1065;
  votes[1] = table_a(in.money_flow[day], slope_at(in.money_flow, day), false);
  votes[2] = table_a(in.di_difference[a], slope_at(in.di_difference, a), false);
  votes[3] = table_a(in.obv_ratio[day], slope_at(in.obv_ratio, day), true);
  const float p = in.volume_rise[a], e = in.volume_rise_avg[a], s = slope_at(in.volume_rise, a);
  if (p > e) votes[4] = s >= 0.5f ? 7510 : s > 0 ? 6510 : s > -0.5f ? 6010 : 5010;
  else votes[4] = s >= 0.5f ? 1070 : s > 0 ? 1060 : s > -0.5f ? 1070 : 1080;
  votes[5] = 0;
  // This vote stays 0 unless ADX is below 18; then the sign of the DI difference decides it.
  if (in.adx[a] < 18.0f) votes[5] = in.di_difference[a] >= 0 ? 1510 : 1015;
}

}  // namespace

// Falls back to SPX when the configured symbol is empty, invalid or cannot be loaded. The result
// is then that of the SPX load, and a failure there leaves out filled with zeros.
int16_t calc_load_market_closes(int weekly, float* out) {
  std::string symbol;
  rpt_settings_text(SETTINGS_MARKET_INDEX, 0, symbol);
  if (symbol.empty() || !px_ticker_is_valid(symbol) || load_closes(symbol, weekly, out) != 0)
    return load_closes("SPX", weekly, out);
  return 0;
}

// The base is the first slot where both closes are positive, which may lie before the output days.
// With a base of 50 / 1000 = 0.05, a later 66 / 1100 = 0.06 gives 120. Days up to the base, and
// days without an index close, keep 100.
void calc_relative_strength(const float* values, const float* index_close, float* out) {
  for (int k = 0; k < IND_DAYS; ++k) out[k] = 100.0f;
  int i = 0;
  while (i < IND_SLOTS && !(index_close[i] > 0 && values[i] > 0)) ++i;
  if (i >= IND_SLOTS) return;
  const float base = values[i] / index_close[i];
  for (int j = i + 1; j < IND_SLOTS; ++j)
    if (j >= IND_FIRST_OUT && index_close[j] > 0)
      out[j - IND_FIRST_OUT] = 100.0f * (values[j] / index_close[j]) / base;
}

// Compares neighbouring slots from the newest back, up to the given number of steps. A ticker
// whose trendlines cannot be read counts as having no breakout.
int16_t calc_breakout_within(const IndicatorWork& w, std::string_view ticker, int steps) {
  TrendlineSet set;
  if (trl_read(set, ticker) != 0) return 0;
  for (int s = 0, i = IND_SLOTS - 1; s < steps && i >= 1; ++s, --i) {
    float before[4], after[4];
    trl_line_values(set, w.date[i - 1], before);
    trl_line_values(set, w.date[i], after);
    // A line takes part only if it is defined and has a positive value on both days, since the
    // crossing test needs two real end points.
    for (int l = 0; l < 4; ++l)
      if (set.lines[l].first.day != 0 && before[l] > 0 && after[l] > 0 &&
          trl_segments_cross(w.close[i - 1], w.close[i], before[l], after[l]))
        return 1;
  }
  return 0;
}

void calc_rate_group_day(const GroupRatingInputs& in, int day, float& up, float& neutral,
                         float& down) {
  up = neutral = down = 0;
  for (int d = day - 2; d <= day; ++d) {
    RuleVote votes[6] = {};
    int16_t fired[6];
    float u = 0, n = 0, w = 0;
    // Days before the first are replaced by day 0, so the average always has three parts: day 1
    // counts day 0 twice and itself once.
    group_votes(in, d < 0 ? 0 : d, votes);
    rate_combine_votes(votes, u, n, w, fired, 6);
    up += u / 3.0f;
    neutral += n / 3.0f;
    down += w / 3.0f;
  }
}
