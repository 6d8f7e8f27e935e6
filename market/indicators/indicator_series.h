// The 346-weekday price, volume and indicator arrays of one ticker, group or
// the market, and the series functions that fill them.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int IND_SLOTS = 346;      // series index 0 (oldest) .. 345 (last day)
constexpr int IND_FIRST_OUT = 180;  // first stored output index
constexpr int IND_DAYS = 166;       // day-indexed outputs: day k is index k + 180

// The working arrays of one computation: the loaded history (fields named as
// the history load names them) and every output. The caller owns one per
// security computed; every function clears the outputs it writes before
// storing, so nothing of an earlier security shows through.
struct IndicatorWork {
  // Inputs (a day without data has prices 0 and volume 0).
  float open[IND_SLOTS];
  float high[IND_SLOTS];
  float low[IND_SLOTS];
  float close[IND_SLOTS];
  uint32_t volume[IND_SLOTS];
  int16_t date[IND_SLOTS];

  // Market inputs: the three indices, the breadth counts and volumes.
  float index_open[3][IND_SLOTS];
  float index_high[3][IND_SLOTS];
  float index_low[3][IND_SLOTS];
  float index_close[3][IND_SLOTS];
  int16_t counts[6][IND_SLOTS];
  uint32_t volume1[IND_SLOTS];  // up and down volume
  uint32_t volume2[IND_SLOTS];
  uint32_t volume3[IND_SLOTS];
  uint32_t volume_total[IND_SLOTS];
  uint32_t market_volume[IND_SLOTS];

  // Full-length outputs.
  float di_difference[IND_SLOTS];  // ind_directional_movement flag 0
  float adx[IND_SLOTS];            // flag 1
  float adxr[IND_SLOTS];
  float dmi_difference[IND_SLOTS];  // ind_dmi_trend_code: D
  float dmi_adx[IND_SLOTS];         // smoothed ADX e
  float dmi_adx_slope[IND_SLOTS];   // 5-day slope A of e
  int16_t dmi_code[IND_SLOTS];      // trend code 1 to 5
  float obv[IND_SLOTS];             // on-balance volume of ind_obv_ratio
  float accumulation[IND_SLOTS];
  float volume_rise[IND_SLOTS];  // ind_volume_index E, F and their averages
  float volume_fall[IND_SLOTS];
  float volume_rise_avg[IND_SLOTS];
  float volume_fall_avg[IND_SLOTS];
  float signed_volume_avg[IND_SLOTS];
  float double_avg[IND_SLOTS];  // ind_double_average X, Y and X - Y
  float double_avg_avg[IND_SLOTS];
  float double_avg_diff[IND_SLOTS];
  float relative_strength[2][IND_SLOTS];
  float ad_line[IND_SLOTS];  // ind_diff_cumulative

  // Market index preparation (full-length).
  float close_to_mid[IND_SLOTS];  // close, high, low / 0.0725 average x 100
  float high_to_mid[IND_SLOTS];
  float low_to_mid[IND_SLOTS];
  float mid_avg[IND_SLOTS];  // the 0.0725 average
  float avg_ratio[IND_SLOTS];
  int16_t price_trend_code[IND_SLOTS];

  // Market Log day series (ind_compute_market).
  float diff_avg[IND_DAYS];
  float diff_avg2[IND_DAYS];
  float volume_osc[IND_DAYS];
  float ema_osc[IND_DAYS];
  float ema_osc_sum[IND_DAYS];
  float volume_avg[IND_DAYS];
  float mfr[IND_DAYS];
  float mfr_slope3[IND_DAYS];
  float mfr_slope5[IND_DAYS];
  float mfr_slope10[IND_DAYS];
  float stochastic[IND_DAYS];
  float obv_ratio[IND_DAYS];
  float mfi[IND_DAYS];
};

// Copies a loaded history (a struct with the history load's field names)
// into the working arrays.
template <typename Loaded>
void ind_take_history(IndicatorWork& w, const Loaded& in) {
  auto copy = [](auto& to, const auto& from) {
    static_assert(sizeof to == sizeof from, "history layouts differ");
    std::memcpy(&to, &from, sizeof to);
  };
  copy(w.open, in.open), copy(w.high, in.high), copy(w.low, in.low), copy(w.close, in.close);
  copy(w.volume, in.volume), copy(w.date, in.date);
  copy(w.index_open, in.index_open), copy(w.index_high, in.index_high);
  copy(w.index_low, in.index_low), copy(w.index_close, in.index_close);
  copy(w.counts, in.counts), copy(w.volume1, in.volume1), copy(w.volume2, in.volume2);
  copy(w.volume3, in.volume3), copy(w.volume_total, in.volume_total);
  copy(w.market_volume, in.market_volume);
}

float ind_true_range(float high, float low, float previous_close);

void ind_macd(int fast_n, int slow_n, int signal_n, int end, int start, const float* series,
              float* out_line, float* out_signal, float* out_histogram);
void ind_directional_movement(IndicatorWork& s, int n, int adx_flag, int end, int start,
                              const float* high, const float* low, const float* close);
void ind_dmi_trend_code(IndicatorWork& s, int end, int start, const float* high,
                        const float* low, const float* close);
void ind_money_flow_index(const IndicatorWork& s, int n, int end, float* out,
                          const float* high, const float* low, const float* close);
void ind_money_flow_ratio(const IndicatorWork& s, int n, int end, float* out,
                          const float* high, const float* low, const float* close);
void ind_obv_ratio(IndicatorWork& s, int n, int end, float* out, const float* close,
                   const uint32_t* volume);
void ind_accumulation(IndicatorWork& s, int end);
void ind_volume_index(IndicatorWork& s, int n, int end, int start, const float* close);
void ind_signed_volume_ema(IndicatorWork& s, int n, int end, int start, const float* close);
void ind_volume_ema(const IndicatorWork& s, int type, int n, int end, int start, float* out);
void ind_high_low_window(int n, int end, float* out, const float* high, const float* low,
                         const float* close);
void ind_moving_average(int n, int end, const float* series, int start, float* out);
void ind_double_average(IndicatorWork& s, int n, int end, const float* series);
void ind_relative_strength(IndicatorWork& s, int end);
// out[i] = the n-day slope of series at i, for i from 0 to end - 1.
void ind_slope_series(int n, int end, const float* series, float* out);

void ind_diff_ema_a(const IndicatorWork& s, int n, int end, int start, float* out);
void ind_diff_ema_b(const IndicatorWork& s, int n, int end, int start, float* out);
void ind_diff_cumulative(IndicatorWork& s, int end);
void ind_ema_oscillator(const IndicatorWork& s, int fast_n, int slow_n, int end,
                        float* out_oscillator, float* out_sum);
void ind_volume_diff_oscillator(const IndicatorWork& s, int fast_n, int slow_n, int end,
                                int start, float* out);

// Copies an index into the working prices and derives its fixed-factor
// averages; the three last averages (0.18, 0.04, 0.0725) go to `last_avgs`.
void ind_prepare_market_index(IndicatorWork& s, int flag, int end, const float* open,
                              const float* high, const float* low, const float* close,
                              float last_avgs[3]);
// The first index's series of the market timing rating, with fixed periods.
void ind_compute_market(IndicatorWork& s, int end, int start);
