// Access Index conditions: slopes of MACD, directional movement, money flow
// and volume series, the close against its averages and recent range.
#include "market/access_conditions.h"

#include "market/indicators/signal_eval.h"

namespace {

// Day-indexed outputs of one stock, one set for each thread that computes.
struct DaySeries {
  float macd_line[IND_DAYS], macd_signal[IND_DAYS], macd_histogram[IND_DAYS];
  float money_flow_ratio[IND_DAYS], obv_ratio[IND_DAYS], money_flow_index[IND_DAYS];
  float average21[IND_DAYS], average100[IND_DAYS], average200[IND_DAYS];
};
// Filled by acc_compute_indicators and read by acc_conditions_at, so both must run on the same
// thread, with no other stock computed in between.
thread_local DaySeries day_series;

int first_with_data(const IndicatorWork& w) {
  for (int i = 0; i < IND_SLOTS; ++i)
    if (w.close[i] > 0) return i;
  // Without any positive close the last slot is returned, which puts the start of the computation
  // past the series.
  return IND_SLOTS - 1;
}

}  // namespace

// Results go to two places: the arrays of d are indexed from the first output slot, while those
// kept in w are indexed by slot. A condition must read each with its own index.
void acc_compute_indicators(IndicatorWork& w, const IndicatorPeriods& p) {
  DaySeries& d = day_series;
  const int start = first_with_data(w) + 1;
  ind_macd(ind_ticker_period(p, 1), ind_ticker_period(p, 2), ind_ticker_period(p, 3), IND_SLOTS,
           start, w.close, d.macd_line, d.macd_signal, d.macd_histogram);
  ind_directional_movement(w, ind_ticker_period(p, 4), 0, IND_SLOTS, start, w.high, w.low,
                           w.close);
  ind_dmi_trend_code(w, IND_SLOTS, start, w.high, w.low, w.close);
  ind_money_flow_ratio(w, ind_ticker_period(p, 7), IND_SLOTS, d.money_flow_ratio, w.high, w.low,
                       w.close);
  ind_accumulation(w, IND_SLOTS);
  ind_obv_ratio(w, ind_ticker_period(p, 8), IND_SLOTS, d.obv_ratio, w.close, w.volume);
  ind_volume_index(w, ind_ticker_period(p, 9), IND_SLOTS, start, w.close);
  ind_money_flow_index(w, ind_ticker_period(p, 7), IND_SLOTS, d.money_flow_index, w.high, w.low,
                       w.close);
  ind_moving_average(21, IND_SLOTS, w.close, 200, d.average21);
  ind_moving_average(100, IND_SLOTS, w.close, 200, d.average100);
  ind_moving_average(200, IND_SLOTS, w.close, 200, d.average200);
}

uint32_t acc_conditions_at(const IndicatorWork& w, int i) {
  const DaySeries& d = day_series;
  // k indexes the arrays of d and i those of w. A slot outside the output range meets no
  // condition.
  const int k = i - IND_FIRST_OUT;
  if (k < 0 || i >= IND_SLOTS) return 0;
  const float close = w.close[i];
  // Compares with up to 20 slots before i. Equal closes break neither flag, so a flat stretch is
  // both highest and lowest.
  bool highest = true, lowest = true;
  for (int j = i - 20; j < i; ++j) {
    if (j < 0) continue;
    if (w.close[j] > close) highest = false;
    if (w.close[j] < close) lowest = false;
  }
  // The order fixes the bits and, through the counts, the percentage's place in the stored row;
  // moving an entry changes the meaning of rows already written.
  const bool held[19] = {
      ind_regression_slope(5, k, d.macd_line) > 0,
      ind_regression_slope(5, k, d.macd_histogram) > 0,
      ind_regression_slope(5, i, w.di_difference) > 0,
      w.dmi_code[i] == 2 || w.dmi_code[i] == 3,
      w.dmi_code[i] == 4 || w.dmi_code[i] == 5,
      ind_regression_slope(5, k, d.money_flow_ratio) > 0,
      ind_regression_slope(10, i, w.accumulation) > 0,
      ind_regression_slope(5, k, d.obv_ratio) > 0,
      ind_regression_slope(10, i, w.obv) > 0,
      w.volume_rise[i] > w.volume_rise_avg[i],
      ind_regression_slope(5, k, d.money_flow_index) > 0,
      close > d.average21[k],
      close > d.average100[k],
      close > d.average200[k],
      highest,
      lowest,
      w.volume_fall[i] > w.volume_fall_avg[i],
      i > 0 && close > w.close[i - 1],
      i > 0 && close < w.close[i - 1],
  };
  // Entry c becomes bit c: entries 0 and 14 alone give 1 + 16384 = 16385.
  uint32_t bits = 0;
  for (int c = 0; c < 19; ++c)
    if (held[c]) bits |= 1u << c;
  return bits;
}
