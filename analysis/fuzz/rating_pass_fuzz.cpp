// The Vantor rating series and all 166 day ratings over a history built from
// the input: shares stay finite and non-negative, nothing reads outside.
#include <memory>

#include "analysis/stock_rules.h"
#include "market/indicators/fuzz/history_from_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  auto s = std::make_unique<IndicatorWork>();
  auto r = std::make_unique<StockRatingSeries>();
  fuzz_history(in, *s);
  ind_build_rating_series(*s, *r, 0, IND_SLOTS, 166, 1);
  fuzz_require_finite(r->mid_avg), fuzz_require_finite(r->avg_ratio);
  fuzz_require_finite(r->high_to_mid), fuzz_require_finite(r->mfr);
  fuzz_require_finite(r->rsi), fuzz_require_finite(r->mfi);
  fuzz_require_finite(r->obv_high), fuzz_require_finite(r->price_low);
  for (int k = 0; k < IND_DAYS; ++k) {
    float up, neutral, down;
    int16_t messages[STOCK_RULES];
    er_rate_stock_day(*s, *r, k, up, neutral, down, messages);
    if (!(up >= 0 && neutral >= 0 && down >= 0 && up + down < 1.0001f)) std::abort();
  }
  float change[IND_DAYS];
  ind_accumulation(*s, IND_SLOTS);
  ind_accumulation_change(*s, static_cast<int8_t>(in.next8()), IND_DAYS, change);
  return 0;
}
