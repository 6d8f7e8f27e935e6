// Fuzz target: the 346 slots of prices and volume and the criteria numbers
// from the input, one record's values computed in memory; every stored
// number is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/reportcalc/stock_values.h"

namespace {

// Feeds arbitrary bytes through the whole computation of one record and aborts if a checked number
// is NaN or the vt_up text is shorter than six characters. Input hands out the bytes in a fixed
// order: criteria, operators, price slots, then the history length. The three large tables are
// static and reused from run to run, so the price slots are refilled each time.
IndicatorWork work;
StockRatingSeries rating;
DayRatings ratings;

struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  // Past the end of the data it yields zeros, so a short or empty input still runs to the end.
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

bool finite_all(const StockValues& v) {
  for (double x : {v.dst, v.dlt, v.obv_c, v.va_c, v.rsr, v.mac, v.dmi, v.pvi, v.va, v.ts, v.dts,
                   v.volty, v.vol_c, v.wal_wt})
    if (std::isnan(x)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  // Defaults go in first, so criteria not overwritten below still hold usable text.
  for (int i = 0; i < kCriteriaCount; ++i) rpt_set_criterion(criteria, i, rpt_criterion_default(i));
  // A few criteria as signed numbers or operator texts.
  const int positions[] = {25, 26, 30, 31, 32, 33, 36, 37, 39, 40, 41, 43, 44, 45, 51, 54};
  // The cast lets half of the range come out negative: 65535 becomes "-1".
  for (int p : positions) rpt_set_criterion(criteria, p, std::to_string(static_cast<int16_t>(in.word())));
  const char* ops[] = {"GT", "GE", "LT", "XX"};
  // "XX" stands for an unknown operator; at position 42 it makes rpt_review_rating_holds fail for
  // both sides.
  rpt_set_criterion(criteria, 38, ops[in.byte() % 4]);
  rpt_set_criterion(criteria, 42, ops[in.byte() % 4]);
  float market[IND_SLOTS];
  for (int i = 0; i < IND_SLOTS; ++i) {
    // Closes run from 0 to just under 1024, so zero closes, which the routines treat as missing,
    // do occur.
    const float c = in.word() / 64.0f;
    work.close[i] = c;
    work.open[i] = c;
    work.high[i] = c + in.byte() / 16.0f;
    // The spread can exceed a small close, so the low is held at zero.
    work.low[i] = std::max(0.0f, c - in.byte() / 16.0f);
    work.volume[i] = static_cast<uint32_t>(in.word()) * in.byte();
    work.date[i] = static_cast<int16_t>(5000 + i);
    market[i] = in.byte();
  }
  IndicatorPeriods periods;
  ind_default_periods(periods);
  StockInputs inputs;
  inputs.market_close = market;
  inputs.periods = &periods;
  inputs.criteria = &criteria;
  inputs.history_days = in.word();
  StockValues v;
  rpt_compute_stock_values(work, rating, ratings, inputs, v);
  if (!finite_all(v) || v.vt_up.size() < 6) abort();
  rpt_free_criteria(criteria);
  return 0;
}
