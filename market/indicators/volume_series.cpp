// Volume-weighted series: money flow index and ratio, OBV ratio,
// accumulation, the volume index and the volume averages.
#include <algorithm>
#include <cstring>

#include "market/indicators/indicator_math.h"
#include "market/indicators/indicator_series.h"

namespace {

constexpr float THIRD = 1.0f / 3.0f;

// Close-location value: where the close lies between low and high, -1 .. 1.
float close_location(float high, float low, float close) {
  float range = high - low;
  // The negated test also catches a NaN range, which range <= 0 would let through.
  if (!(range > 0)) return 0.0f;
  // For high 12, low 8 and close 11 this is (3 - 1) / 4 = 0.5.
  return ind_finite(((close - low) - (high - close)) / range);
}

// Signed volume of day i: +volume after a rise, -volume after a fall, x 0.001.
float signed_volume(const float* close, const uint32_t* volume, int i) {
  // The previous close is read, so i must be at least 1.
  if (close[i] > close[i - 1]) return static_cast<float>(volume[i]) * 0.001f;
  if (close[i] < close[i - 1]) return -static_cast<float>(volume[i]) * 0.001f;
  return 0.0f;
}

}  // namespace

void ind_money_flow_index(const IndicatorWork& s, int n, int end, float* out,
                          const float* high, const float* low, const float* close) {
  // The output is cleared before the period is checked, so a period below 1 leaves zeros and not
  // the values of an earlier call. out must hold IND_DAYS floats.
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  float previous = 0.0f;
  for (int i = IND_FIRST_OUT; i < end; ++i) {
    float positive = 0.0f, negative = 0.0f;
    // The lower limit is 1, not 0, because each day is compared with the close before it.
    for (int j = std::max(i - n, 1); j <= i; ++j) {
      float flow = (high[j] + low[j] + close[j]) * THIRD * static_cast<float>(s.volume[j]);
      // An unchanged close counts as negative flow.
      if (close[j] - close[j - 1] > 0) positive += flow;
      else negative += flow;
    }
    // Without negative flow the ratio has no value, so the previous day's index is carried on,
    // starting from 0. Flows of 300 and 100 give 100 - 100 / 4 = 75.
    if (negative != 0) previous = ind_finite(100.0f - 100.0f / (1.0f + positive / negative));
    out[i - IND_FIRST_OUT] = previous;
  }
}

void ind_money_flow_ratio(const IndicatorWork& s, int n, int end, float* out,
                          const float* high, const float* low, const float* close) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  if (n < 1) return;
  end = ind_clamp_end(end);
  // Days without data keep the zeros set here, so subtracting them later removes exactly what was
  // added.
  float flow[IND_SLOTS] = {}, vol[IND_SLOTS] = {};
  // For n = 21 the sums start at slot 160, so slots 160 to 180 fill the first output window. For
  // periods above 181 the start is held at slot 0.
  int first = std::max(181 - n, 0);
  float flow_sum = 0.0f, vol_sum = 0.0f;
  for (int i = first; i < end; ++i) {
    bool has_data = high[i] > 0 && low[i] > 0;
    if (has_data) {
      vol[i] = static_cast<float>(s.volume[i]);
      flow[i] = vol[i] * close_location(high[i], low[i], close[i]);
    }
    flow_sum += flow[i];
    vol_sum += vol[i];
    // Slot 181 is the first to drop a day. The second condition keeps a long period from
    // subtracting slots that were never added, or from reading before the array.
    if (i > IND_FIRST_OUT && i - n >= first) {
      flow_sum -= flow[i - n];
      vol_sum -= vol[i - n];
    }
    if (i >= IND_FIRST_OUT && has_data && vol_sum > 0)
      out[i - IND_FIRST_OUT] = ind_finite(flow_sum / vol_sum * 100.0f);
  }
}

void ind_obv_ratio(IndicatorWork& s, int n, int end, float* out, const float* close,
                   const uint32_t* volume) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  std::memset(s.obv, 0, sizeof s.obv);
  end = ind_clamp_end(end);
  float obv = 1000.0f;
  float added_s[IND_SLOTS] = {}, added_v[IND_SLOTS] = {};
  // With a period below 1 the window never opens, but the loop still runs because s.obv does not
  // depend on n.
  int first = n < 1 ? end : std::max(181 - n, 0);
  // The volume sum starts at 1, so a window without volume does not divide by 0.
  float s_sum = 0.0f, v_sum = 1.0f;
  for (int i = 0; i < end; ++i) {
    // Slot 0 has no previous close, and a day without a close leaves the running total unchanged.
    float sv = (i > 0 && close[i] > 0) ? signed_volume(close, volume, i) : 0.0f;
    obv += sv;
    // Stored before the window check below, so it is filled for every output slot whatever the
    // period.
    if (i >= IND_FIRST_OUT) s.obv[i] = ind_finite(obv);
    if (i < first) continue;
    if (close[i] > 0) {
      added_s[i] = sv;
      added_v[i] = static_cast<float>(volume[i]);
      s_sum += added_s[i];
      v_sum += added_v[i];
    }
    if (i > IND_FIRST_OUT && i - n >= first) {  // drops exactly what was added
      s_sum -= added_s[i - n];
      v_sum -= added_v[i - n];
    }
    // The factor 1000 undoes the 0.001 in signed_volume, and 100 turns the quotient into percent.
    if (i >= IND_FIRST_OUT && v_sum > 0)
      out[i - IND_FIRST_OUT] = ind_finite(s_sum * 1000.0f / v_sum * 100.0f);
  }
}

void ind_accumulation(IndicatorWork& s, int end) {
  std::memset(s.accumulation, 0, sizeof s.accumulation);
  end = ind_clamp_end(end);
  float acc = 0.0f;
  for (int i = 0; i < end; ++i) {
    float clv = close_location(s.high[i], s.low[i], s.close[i]);
    acc += (s.low[i] + s.high[i] + s.close[i]) * THIRD * clv *
           static_cast<float>(s.volume[i]) * 0.000001f;
    // The total is carried from day to day, so one infinite or NaN value would spoil every later
    // slot.
    acc = ind_finite(acc);
    if (i >= IND_FIRST_OUT) s.accumulation[i] = acc;
  }
}

void ind_volume_index(IndicatorWork& s, int n, int end, int start, const float* close) {
  std::memset(s.volume_rise, 0, sizeof s.volume_rise);
  std::memset(s.volume_fall, 0, sizeof s.volume_fall);
  std::memset(s.volume_rise_avg, 0, sizeof s.volume_rise_avg);
  std::memset(s.volume_fall_avg, 0, sizeof s.volume_fall_avg);
  if (n < 1) return;
  end = ind_clamp_end(end);
  // The loop reads slot i - 1, which is why the start is clamped as well as the end.
  start = ind_clamp_start(start);
  float k = ind_ema_factor(n);
  float e = 100.0f, f = 100.0f, avg_e = 100.0f, avg_f = 100.0f;
  for (int i = start; i < end; ++i) {
    float pct = close[i - 1] > 0 ? ind_finite((close[i] / close[i - 1] - 1.0f) * 100.0f) : 0.0f;
    // Each day's percent change goes to just one of the two lines, and equal volume goes to the
    // falling one. A close from 10 to 11 on higher volume moves e from 100 to 110 and leaves f
    // alone.
    if (s.volume[i] > s.volume[i - 1]) e = ind_finite(e + pct);
    else f = ind_finite(f + pct);
    // Both averages step every day, also for the line that did not change, so each keeps closing
    // in on its own line.
    avg_e = ind_finite(ind_ema_step(avg_e, e, k));
    avg_f = ind_finite(ind_ema_step(avg_f, f, k));
    if (i >= IND_FIRST_OUT) {
      s.volume_rise[i] = e;
      s.volume_fall[i] = f;
      s.volume_rise_avg[i] = avg_e;
      s.volume_fall_avg[i] = avg_f;
    }
  }
}

void ind_signed_volume_ema(IndicatorWork& s, int n, int end, int start, const float* close) {
  std::memset(s.signed_volume_avg, 0, sizeof s.signed_volume_avg);
  if (n < 1) return;
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  float k = ind_ema_factor(n);
  float avg = 0.0f;
  for (int i = start; i < end; ++i) {
    // A day without volume does not pull the average towards 0. The old average is stored for it
    // again.
    if (s.volume[i] != 0) avg = ind_ema_step(avg, signed_volume(close, s.volume, i), k);
    if (i >= IND_FIRST_OUT) s.signed_volume_avg[i] = avg;
  }
}

void ind_volume_ema(const IndicatorWork& s, int type, int n, int end, int start, float* out) {
  std::memset(out, 0, IND_DAYS * sizeof(float));
  // Only type 0 uses n. Types 1 and 2 have fixed factors, and with any other type the factor stays
  // 0, so each output repeats the starting volume.
  float k = 0.0f;
  if (type == 0) {
    if (n < 1) return;
    k = ind_ema_factor(n);
  } else if (type == 1) {
    k = 0.072f;
  } else if (type == 2) {
    k = 0.095f;
  }
  end = ind_clamp_end(end);
  start = ind_clamp_start(start);
  // The average starts from the volume of the slot just before start, so start 1 begins with
  // volume[0].
  float avg = static_cast<float>(s.volume[start - 1]);
  for (int i = start; i < end; ++i) {
    avg = ind_ema_step(avg, static_cast<float>(s.volume[i]), k);
    if (i >= IND_FIRST_OUT) out[i - IND_FIRST_OUT] = avg;
  }
}
