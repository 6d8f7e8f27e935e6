// The Market Log's indicator codes over the market history, the Access
// Index rows and a sector's own history.
#include "programs/marketlog/indicator_codes.h"

#include <algorithm>
#include <cstring>

#include "common/memory.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/indicators/access_series.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/signal_eval.h"
#include "market/price_history.h"

namespace {

// Turns indicator series into small integer codes, and rule scores into the percents of the
// header. The pattern is to compute a series into the work area or a local buffer and then
// evaluate it at one position. Two index scales run side by side: full-length series are read by
// slot, day-indexed ones by slot less IND_FIRST_OUT, and mixing them would read the wrong day.
// Market and Access codes are taken at the last day, sector codes at the market's data day. Access
// and sector codes start at -1, so an early return leaves them marked as absent.
constexpr int kLastDay = IND_DAYS - 1;    // day-indexed series
constexpr int kLastSlot = IND_SLOTS - 1;  // full-length series

// MKT.PLT positions of the periods the market and Access codes use.
enum MarketPeriod {
  kMacdFast = 1, kMacdSlow = 2, kMacdSignal = 3,
  kDirMov = 4,
  kMoneyFlowRatio = 6,
  kObvRatio = 7,
  kVolumeIndex = 8,
  kMoneyFlowIndex = 9,
  kSignedVolume = 10,
  kHighLowWindow = 11,
  kAdAverage = 17,
  kAdOscillatorFast = 18, kAdOscillatorSlow = 19,
  kAccessHiLoAverage = 21,
  kHiLoAverage = 22,
  kHighLowDoubleAverage = 24,
  kRsMacdFast = 27, kRsMacdSlow = 28, kRsMacdSignal = 29,
  kAccessOscillatorFast = 33, kAccessOscillatorSlow = 34,
};

// TIC.PLT positions of the sector codes' periods.
enum TickerPeriod {
  kTickerMacdFast = 1, kTickerMacdSlow = 2, kTickerMacdSignal = 3,
  kTickerDirMov = 4,
  kTickerMoneyFlowRatio = 7,
  kTickerObvRatio = 8,
  kTickerVolumeIndex = 9,
};

// Access series (condition numbers of the Access Index) of words 0-12.
constexpr int kAccessWordSeries[13] = {1, 2, 3, 6, 8, 10, 17, 11, 7, 9, 12, 13, 14};
// The difference average is of new highs less new lows; the day votes'
// pair is the up and down trend codes with the directional movement.
constexpr int kAccessHighs = 15, kAccessLows = 16;
constexpr int kAccessTrendUp = 4, kAccessTrendDown = 5, kAccessDirMov = 3;

// The state starts at 0 on every call, so one pair of series cannot influence the code of the
// next.
int crossing(int a, const float* series, const float* signal) {
  int state = 0;
  return ind_eval_crossing(a, state, series, signal);
}

}  // namespace

int16_t mlog_score_percent(float score) {
  return static_cast<int16_t>((score + 0.005f) * 100.0f);
}

// Finds the peak of each direction and reports one day with both of its scores. When both peaks
// are strong the more recent wins: an up peak at index 4 and a down peak at index 1 give index 1,
// age 2.
void mlog_strong_signal(const float up[kSignalDays], const float down[kSignalDays],
                        MarketLogHeader& header) {
  int up_at = 0, down_at = 0;
  for (int i = 1; i < kSignalDays; ++i) {
    // The strict comparison keeps the more recent day when scores are equal.
    if (up[i] > up[up_at]) up_at = i;
    if (down[i] > down[down_at]) down_at = i;
  }
  const bool strong_up = up[up_at] >= kStrongScore, strong_down = down[down_at] >= kStrongScore;
  int at = -1;
  if (strong_up && strong_down) at = up_at < down_at ? up_at : down_at;
  else if (strong_up) at = up_at;
  else if (strong_down) at = down_at;
  // Without a strong peak the header's signal fields stay as the caller set them.
  if (at < 0) return;
  header.signal_up = mlog_score_percent(up[at]);
  header.signal_down = mlog_score_percent(down[at]);
  header.signal_age = static_cast<int16_t>(at + 1);
}

void mlog_market_codes(IndicatorWork& s, const IndicatorPeriods& market, int16_t codes[kMarketLogCodes]) {
  auto n = [&](MarketPeriod p) { return ind_market_period(market, p); };
  // These buffers are reused from one indicator to the next, so each code must be taken before the
  // following call overwrites its series.
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], day[IND_DAYS], sum[IND_DAYS];
  int c[kMarketLogCodes];

  ind_macd(n(kMacdFast), n(kMacdSlow), n(kMacdSignal), IND_SLOTS, 1, s.close, line, signal, hist);
  c[0] = crossing(kLastDay, line, signal);
  c[1] = ind_eval_slope(kLastDay, hist);
  ind_directional_movement(s, n(kDirMov), 0, IND_SLOTS, 1, s.high, s.low, s.close);
  // Results kept in the work area, like this one, are read at kLastSlot; those in the local
  // buffers at kLastDay.
  c[2] = ind_eval_slope(kLastSlot, s.di_difference);
  ind_money_flow_ratio(s, n(kMoneyFlowRatio), IND_SLOTS, day, s.high, s.low, s.close);
  c[3] = ind_eval_slope(kLastDay, day);
  ind_obv_ratio(s, n(kObvRatio), IND_SLOTS, day, s.close, s.volume);
  c[4] = ind_eval_slope(kLastDay, day);
  ind_volume_index(s, n(kVolumeIndex), IND_SLOTS, 1, s.close);
  c[5] = crossing(kLastSlot, s.volume_rise, s.volume_rise_avg);
  c[6] = crossing(kLastSlot, s.volume_fall, s.volume_fall_avg);
  ind_money_flow_index(s, n(kMoneyFlowIndex), IND_SLOTS, day, s.high, s.low, s.close);
  c[7] = ind_eval_slope_n(kLastDay, 5, day, 15.0f, 75.0f);
  ind_signed_volume_ema(s, n(kSignedVolume), IND_SLOTS, 1, s.close);
  c[8] = ind_eval_trend(kLastSlot, s.signed_volume_avg);
  ind_diff_cumulative(s, IND_SLOTS);
  c[9] = ind_eval_trend(kLastSlot, s.ad_line);
  ind_diff_ema_a(s, n(kAdAverage), IND_SLOTS, 1, day);
  c[10] = ind_eval_trend(kLastDay, day);
  // One call fills both day and sum, which is why code 13 is set ahead of code 12.
  ind_ema_oscillator(s, n(kAdOscillatorFast), n(kAdOscillatorSlow), IND_SLOTS, day, sum);
  c[11] = ind_eval_slope(kLastDay, day);
  c[13] = ind_eval_trend(kLastDay, sum);
  // The window series in day feeds the double average, which leaves its pair in the work area for
  // the evaluation; the three calls must stay in this order.
  ind_high_low_window(n(kHighLowWindow), IND_SLOTS, day, s.high, s.low, s.close);
  ind_double_average(s, n(kHighLowDoubleAverage), IND_DAYS, day);
  c[12] = ind_eval_fixed_pair(s, kLastDay);
  ind_diff_ema_b(s, n(kHiLoAverage), IND_SLOTS, 1, day);
  c[14] = ind_eval_trend(kLastDay, day);
  // The relative strength must exist before the MACD below, which runs on it instead of the close.
  // It reuses the buffers of codes 0 and 1, already taken by now.
  ind_relative_strength(s, IND_SLOTS);
  ind_macd(n(kRsMacdFast), n(kRsMacdSlow), n(kRsMacdSignal), IND_SLOTS, 1,
           s.relative_strength[0], line, signal, hist);
  c[15] = crossing(kLastDay, line, signal);
  for (int i = 0; i < kMarketLogCodes; ++i) codes[i] = static_cast<int16_t>(c[i]);
}

// Returns the last day's stock count, which the evaluations take as their base. A failed load or a
// count of zero or less returns 0 with every code at -1.
int16_t mlog_access_codes(const IndicatorPeriods& market, int16_t codes[kMarketLogCodes]) {
  std::fill(codes, codes + kMarketLogCodes, int16_t{-1});
  if (acc_load() != 0) return 0;
  const auto& v = acc_series.values;
  const int16_t* stocks = v[0];
  const int16_t count = stocks[kLastDay];
  if (count <= 0) return 0;
  // The evaluators require these vote totals, but only their returned codes are used here.
  int up = 0, down = 0;
  AccessVoteInputs in;
  for (int i = 0; i < 13; ++i) {
    in.int_series[i] = v[kAccessWordSeries[i]];
    codes[i] = static_cast<int16_t>(ind_eval_int_series(kLastDay, count, in.int_series[i], up, down));
  }
  float hilo[kAccessSlots], fast[kAccessSlots], slow[kAccessSlots];
  ind_access_diff_ema(ind_market_period(market, kAccessHiLoAverage), IND_DAYS, stocks,
                      v[kAccessHighs], v[kAccessLows], hilo);
  // The oscillators read all the series gathered in this structure, so the loop above and these
  // assignments must be finished before the call.
  in.float_series = hilo;
  in.p = v[kAccessTrendUp];
  in.q = v[kAccessTrendDown];
  in.r = v[kAccessDirMov];
  ind_access_oscillators(ind_market_period(market, kAccessOscillatorFast),
                         ind_market_period(market, kAccessOscillatorSlow), IND_DAYS, stocks, in,
                         fast, slow);
  codes[13] = static_cast<int16_t>(crossing(kLastDay, fast, slow));
  codes[14] = static_cast<int16_t>(ind_eval_trend(kLastDay, fast));
  codes[15] = static_cast<int16_t>(ind_eval_float_series(kLastDay, count, hilo, up, down));
  return count;
}

void mlog_sector_codes(DayNumber data_day, const std::string& symbol,
                       const IndicatorPeriods& ticker, int16_t codes[kSectorCodes]) {
  std::fill(codes, codes + kSectorCodes, int16_t{-1});
  PriceFile file;
  std::memcpy(file.ticker, symbol.data(), std::min<size_t>(symbol.size(), 8));
  if (px_load_history(file, kSeriesDays, 0, 1, PX_GROUP_ONLY) != 0) return;
  // A history that ends before the data day has no value for it, so the codes stay at -1.
  if (ind_series.date[kLastSlot] < data_day) return;
  // The sector may hold newer days than the market, so the search goes back to the exact date. If
  // the data day is two slots before the end, the codes are taken there. It stops at IND_FIRST_OUT
  // because earlier slots have no day index; a missing date therefore gives no codes.
  int at = kLastSlot;
  while (at >= IND_FIRST_OUT && ind_series.date[at] != data_day) --at;
  if (at < IND_FIRST_OUT) return;
  const int day_at = at - IND_FIRST_OUT;

  auto n = [&](TickerPeriod p) { return ind_ticker_period(ticker, p); };
  MemObject<IndicatorWork> w;
  ind_take_history(*w, ind_series);
  float line[IND_DAYS], signal[IND_DAYS], hist[IND_DAYS], day[IND_DAYS];
  ind_volume_index(*w, n(kTickerVolumeIndex), IND_SLOTS, 1, w->close);
  codes[kRisingVolumeCode] = static_cast<int16_t>(crossing(at, w->volume_rise, w->volume_rise_avg));
  ind_money_flow_ratio(*w, n(kTickerMoneyFlowRatio), IND_SLOTS, day, w->high, w->low, w->close);
  // Taken at once, because the next call writes its own series into day.
  const int money_flow = ind_eval_slope(day_at, day);
  ind_obv_ratio(*w, n(kTickerObvRatio), IND_SLOTS, day, w->close, w->volume);
  const int obv = ind_eval_slope(day_at, day);
  ind_accumulation(*w, IND_SLOTS);
  // This series is read by slot, unlike the two before it. Codes 5, 4 and 5 give (14 + 1) / 3 = 5,
  // while 5, 4 and 4 give 14 / 3, cut to 4.
  const int accumulation = ind_eval_trend(at, w->accumulation);
  // The mean of three codes 0-5, rounded half up.
  codes[kMoneyFlowCode] = static_cast<int16_t>((money_flow + obv + accumulation + 1) / 3);
  ind_directional_movement(*w, n(kTickerDirMov), 0, IND_SLOTS, 1, w->high, w->low, w->close);
  codes[kDirMovCode] = static_cast<int16_t>(ind_eval_slope(at, w->di_difference));
  ind_macd(n(kTickerMacdFast), n(kTickerMacdSlow), n(kTickerMacdSignal), IND_SLOTS, 1, w->close,
           line, signal, hist);
  codes[kMacdCode] = static_cast<int16_t>(crossing(day_at, line, signal));
}
