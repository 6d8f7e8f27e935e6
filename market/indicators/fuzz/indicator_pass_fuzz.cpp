// Every indicator series and the market timing rating over a history built
// from the input, with periods from the input: nothing stored is NaN or
// infinite, every cut saturates, no read leaves the arrays.
#include <memory>

#include "market/indicators/fuzz/history_from_bytes.h"
#include "market/indicators/market_timing.h"
#include "market/indicators/signal_eval.h"

// Runs the indicator functions on one generated history and aborts on a non-finite result. The
// history is built first, then the period n is drawn from the bytes that follow. Single outputs
// are checked right after their call because the array a is reused; the series kept in the work
// struct are checked together after all calls. The rating comes last, since it works on the
// finished struct.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  // make_unique zeroes the struct, so inputs that fuzz_history does not fill, such as date and
  // volume3, are 0.
  auto s = std::make_unique<IndicatorWork>();
  fuzz_history(in, *s);
  // The signed byte gives -128 to 127, so periods below 1 are tried too.
  int n = static_cast<int8_t>(in.next8());
  float a[IND_DAYS], b[IND_DAYS], c[IND_DAYS];
  ind_macd(n, n + 5, 9, IND_SLOTS, 1, s->close, a, b, c);
  fuzz_require_finite(a), fuzz_require_finite(b), fuzz_require_finite(c);
  // Flag 0 and flag 1 fill different outputs, so both calls are needed for the checks below.
  ind_directional_movement(*s, n, 0, IND_SLOTS, 1, s->high, s->low, s->close);
  ind_directional_movement(*s, n, 1, IND_SLOTS, 1, s->high, s->low, s->close);
  ind_volume_index(*s, n, IND_SLOTS, 1, s->close);
  ind_signed_volume_ema(*s, n, IND_SLOTS, 1, s->close);
  ind_obv_ratio(*s, n, IND_SLOTS, a, s->close, s->volume);
  fuzz_require_finite(a);
  ind_money_flow_ratio(*s, n, IND_SLOTS, a, s->high, s->low, s->close);
  fuzz_require_finite(a);
  ind_money_flow_index(*s, n, IND_SLOTS, a, s->high, s->low, s->close);
  fuzz_require_finite(a);
  ind_moving_average(n, IND_SLOTS, s->close, 200, a);
  fuzz_require_finite(a);
  ind_high_low_window(n, IND_SLOTS, a, s->high, s->low, s->close);
  fuzz_require_finite(a);
  // The mask keeps the type within 0 to 3 even for a negative n.
  ind_volume_ema(*s, n & 3, n, IND_SLOTS, 1, a);
  ind_double_average(*s, n, IND_SLOTS, s->close);
  ind_accumulation(*s, IND_SLOTS);
  ind_relative_strength(*s, IND_SLOTS);
  ind_diff_cumulative(*s, IND_SLOTS);
  ind_compute_market(*s, IND_SLOTS, 1);
  fuzz_require_finite(s->di_difference), fuzz_require_finite(s->adx);
  fuzz_require_finite(s->adxr), fuzz_require_finite(s->obv);
  fuzz_require_finite(s->accumulation), fuzz_require_finite(s->volume_rise);
  fuzz_require_finite(s->volume_fall_avg), fuzz_require_finite(s->signed_volume_avg);
  fuzz_require_finite(s->double_avg_diff), fuzz_require_finite(s->relative_strength[1]);
  fuzz_require_finite(s->close_to_mid), fuzz_require_finite(s->avg_ratio);
  fuzz_require_finite(s->dmi_adx_slope), fuzz_require_finite(s->mfr_slope10);
  fuzz_require_finite(s->volume_osc), fuzz_require_finite(s->ema_osc_sum);
  for (int k = 0; k < IND_DAYS; ++k) {
    float up, neutral, down;
    int16_t messages[MARKET_RULES];
    rate_market_timing(*s, k, up, neutral, down, messages);
    // Written as a negated condition so that NaN, which fails every comparison, also aborts; the
    // margin above 1 allows for float rounding.
    if (!(up >= 0 && neutral >= 0 && down >= 0 && up + down < 1.0001f)) std::abort();
    ind_eval_slope_n(k, n, s->mfr, 15, 75);
  }
  return 0;
}
