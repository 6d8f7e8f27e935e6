// Fuzz target: one fund's values over weekly closes, dates, a comparison
// symbol and a market series taken from the input. Every series is exactly
// 346 weeks on the heap, so a read outside them is caught; nothing stored
// is non-finite and every text fits its field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "market/fuzz/fuzz_workdir.h"
#include "programs/fundreport/fund_statistics.h"
#include "programs/fundreport/fund_values.h"

namespace {

// Reads the input in turn, zeros once it is used up.
struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  template <typename T>
  T next() {
    T value{};
    uint8_t bytes[sizeof(T)] = {};
    for (size_t i = 0; i < sizeof(T) && at < size; ++i) bytes[i] = data[at++];
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
};

void check_width(const std::string& text, size_t width) {
  if (!text.empty() && text.size() != width) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > 16384) return 0;
  fuzz_enter_workdir();
  Reader in{data, size};
  const uint8_t flags = in.next<uint8_t>();
  FundInputs inputs;
  inputs.year = 70 + in.next<uint8_t>() % 100;
  inputs.months = in.next<int16_t>();
  inputs.risk_free = in.next<int16_t>() / 100.0;
  // Dates of a real load grow week by week from a start; the low flag bit
  // takes them raw instead.
  const int16_t first = in.next<int16_t>();
  std::vector<float> close(kFundWeeks), market(kFundWeeks), comparison(kFundWeeks);
  std::vector<DayNumber> dates(kFundWeeks);
  for (int i = 0; i < kFundWeeks; ++i) {
    dates[i] = flags & 1 ? in.next<int16_t>()
                         : static_cast<DayNumber>(std::clamp(first + 7L * i, -32768L, 32767L));
    const float c = in.next<float>();
    close[i] = std::isfinite(c) ? c : 0.0f;
    const float m = in.next<float>();
    market[i] = std::isfinite(m) ? m : 0.0f;
    const float s = in.next<float>();
    comparison[i] = std::isfinite(s) ? s : 0.0f;
  }
  // Mostly the year of the newest week, as a pass takes it, so that the
  // periods are met.
  if (!(flags & 4)) inputs.year = rpt_fund_year(dates[kFundWeeks - 1]);
  inputs.close = close.data();
  inputs.date = dates.data();
  inputs.market = market.data();
  inputs.comparison = flags & 2 ? comparison.data() : nullptr;

  FundValues v;
  rpt_compute_fund_values(inputs, v);
  if (!std::isfinite(v.risk)) std::abort();
  if (v.risk != kFundNoRisk && (v.risk < -999.98 || v.risk > 9999.99)) std::abort();
  for (int k = 0; k < kGradeColumns; ++k)
    if (v.graded[k] && (!std::isfinite(v.yearly[k]) || std::fabs(v.yearly[k]) > 9999999.99))
      std::abort();
  check_width(v.rcc, 4);
  check_width(v.mrsi, 3);
  check_width(v.mvol, 5);
  check_width(v.return_text, 7);
  return 0;
}
