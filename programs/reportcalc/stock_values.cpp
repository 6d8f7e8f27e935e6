// The values of one stock report record, computed from the loaded series.
#include "programs/reportcalc/stock_values.h"

#include <algorithm>
#include <cmath>

#include "common/date_texts.h"
#include "common/text_format.h"
#include "analysis/close_series.h"
#include "analysis/group_rules.h"

namespace {

// Turns one ticker's loaded price and volume series into the figures and formatted texts of a
// stock report record. rpt_compute_stock_values sets the order: group indicators under the
// ticker's own periods, then the rating series and DayRatings, then the signal, review,
// moving-average and volatility columns. The helpers write straight into the caller's StockValues,
// which is cleared at the start, so a column without a signal keeps its default. Scratch arrays
// sit in a thread-local set, while w, r and ratings belong to the caller.
constexpr int kLast = IND_SLOTS - 1;
constexpr int kMaStart = 200;

// The indicator outputs of one ticker beside the working arrays, one set
// for each thread that computes tickers.
struct TickerSeries {
  GroupRatingSeries group;
  float relative_strength[IND_DAYS];
  float average[IND_DAYS];
};
thread_local TickerSeries t;

std::string percent(int layout, double value) {
  char text[kPercentTextBytes];
  return txt_percent_text(layout, static_cast<float>(value), text);
}

std::string price_text(double value, char format) {
  char text[kPriceTextBytes];
  // The formatter takes a string, so the single format character gets a terminator.
  const char f[2] = {format, 0};
  return txt_format_price(value, f, text);
}

int criterion(const StockInputs& in, int position) { return rpt_criterion_number(*in.criteria, position); }

// A look-back from the criteria: at least 1, at most the ticker's history.
int look_back(const StockInputs& in, int position) {
  // A criterion of 0 gives 1, and 60 with 30 days of history gives 30. The inner floor keeps the
  // result at 1 when the history is 0.
  return std::min(std::max(criterion(in, position), 1), std::max(in.history_days, 1));
}

// Percent change from p to the last close: 96.25 against 91.25 gives 5.479. A p below 1, including
// the 0 that calc_close_back returns out of range, gives 0 instead of a division.
double change_to(const IndicatorWork& w, float p) {
  return p >= 1.0f ? (static_cast<double>(w.close[kLast]) / p - 1.0) * 100.0 : 0.0;
}

void group_score(const IndicatorWork& w, double& ts, double& dts) {
  double score[2];
  for (int i = 0; i < 2; ++i) {
    float up, neutral, down;
    er_rate_group_day(w, t.group, CALC_LAST_DAY - 1 + i, up, neutral, down);
    // The stronger side wins, down as a negative: up 0.2 with down 0.5 gives -50, and a tie counts
    // as up. Index 0 is the day before the last, so -50 followed by 30 yields ts 30 and dts 80.
    score[i] = down * 100.0f > up * 100.0f ? -(down * 100.0f) : up * 100.0f;
  }
  ts = score[1];
  dts = score[1] - score[0];
}

void action_lists(DayRatings& ratings, const StockInputs& in, const IndicatorWork& w,
                  StockValues& out) {
  int direction, rating, opposing;
  rpt_find_action_signal(ratings, 0, CALC_LAST_DAY, look_back(in, 37), criterion(in, 36) + 1,
                         direction, rating, opposing);
  // An opposing rating that equals the signal's own is enough to suppress it.
  if (direction && opposing < rating) {
    out.al_sig = rpt_signal_text(0, direction);
    out.al_vr = percent(0, rating * 0.01);
  }
  rpt_find_action_signal(ratings, 1, CALC_LAST_DAY, look_back(in, 41), criterion(in, 40) + 1,
                         direction, rating, opposing);
  const char* op = in.criteria->slot[38] ? in.criteria->slot[38] : "";
  if (direction && opposing < rating &&
      rpt_criterion_holds(op, static_cast<int16_t>(criterion(in, 39)),
                          static_cast<int16_t>(rating))) {
    out.wal_direction = direction;
    out.wal_sig = rpt_signal_text(1, direction);
    out.wal_vr = percent(0, rating * 0.01);
    out.wal_wt = direction == 1 ? w.volume_rise[kLast] : -w.volume_fall[kLast];
  }
}

void review(DayRatings& ratings, const StockInputs& in, const IndicatorWork& w, StockValues& out) {
  // Unlike look_back this has no floor of 1, so a zero or negative criterion reaches the search
  // unchanged.
  const int days = std::min(criterion(in, 45), std::max(in.history_days, 1));
  rpt_find_review_signal(ratings, *in.criteria, days, out.review);
  const ReviewSignal& s = out.review;
  if (s.direction == 0) return;
  const float last = w.close[kLast];
  // Signal days are day-indexed; the offset turns them into slots of close and date.
  const int sig = s.signal_day + IND_FIRST_OUT;
  const double sign = s.direction == 2 ? -1.0 : 1.0;
  out.s_sig = rpt_signal_text(0, s.direction);
  out.s_vr = rpt_format_hundredths(s.rating);
  out.s_date = dt_serial_to_layout_text(4, w.date[sig]);
  out.s_price = price_text(w.close[sig], in.price_format);
  const double gain = last / w.close[sig] - 1.0;
  out.s_gain = percent(0, sign * gain);
  // The text carries the sign of the trade, this field the raw move: a down signal at 50 with a
  // last close of 45 shows a gain of 0.1 but stores -0.1.
  out.review_change = static_cast<float>(gain);
  if (s.confirm_day >= 0) {
    const int c = s.confirm_day + IND_FIRST_OUT;
    out.s_cdate = dt_serial_to_text(w.date[c]);
    out.s_cprice = price_text(w.close[c], in.price_format);
    const double g = last / w.close[c] - 1.0;
    out.s_cdgn = percent(0, sign * g);
    out.review_change = static_cast<float>(g);
  }
}

void averages(const StockInputs& in, const IndicatorWork& w, StockValues& out) {
  for (int j = 0; j < 3; ++j) {
    const int n = criterion(in, 31 + j);
    if (n <= 0) continue;
    // Each pass overwrites the shared average, so its crossing is read before the next length is
    // computed.
    ind_moving_average(n, IND_SLOTS, w.close, kMaStart, t.average);
    const int c = rpt_ma_crossing(w.close, t.average);
    out.mv[j] = c != 0;
    out.mv_up[j] = c == 1;
  }
  const int n = criterion(in, 51);
  ind_moving_average(n, IND_SLOTS, w.close, kMaStart, t.average);
  // Criterion 51 serves twice, as the length of the average and as the number of days searched.
  out.mv_stat = rpt_no_ma_crossing_within(w.close, t.average, n) == 1;
}

}  // namespace

float calc_close_back(const IndicatorWork& w, int n) {
  return n >= 1 && n <= IND_SLOTS ? w.close[IND_SLOTS - n] : 0.0f;
}

void rpt_compute_stock_values(IndicatorWork& w, StockRatingSeries& r, DayRatings& ratings,
                              const StockInputs& in, StockValues& out) {
  out = StockValues{};
  const IndicatorPeriods& p = *in.periods;
  out.price = price_text(w.close[kLast], in.price_format);

  // The indicator columns first: MACD (periods 1-3), DI difference (4), ADX
  // (5), the volume index (9), and VA's OBV (8) and money-flow (7) ratios.
  ind_compute_group_series(w, t.group, p);
  // These columns read what the group pass left in t.group and w, so they are taken before w goes
  // to the rating build below.
  out.mac = t.group.macd_hist[CALC_LAST_DAY];
  out.dmi = w.di_difference[kLast];
  out.pvi = w.volume_rise[kLast] - w.volume_rise_avg[kLast];
  out.va = (t.group.obv_ratio[CALC_LAST_DAY] + t.group.mfr[CALC_LAST_DAY]) * 0.5;
  ind_relative_strength_base100(IND_SLOTS, w.close, in.market_close, t.relative_strength, 0);
  out.rsr = t.relative_strength[CALC_LAST_DAY];
  group_score(w, out.ts, out.dts);

  ind_build_rating_series(w, r, 0, IND_SLOTS, IND_DAYS, 1);
  // The ratings are tied to this ticker's series here; the signal searches below rely on it.
  ratings.reset(w, r);
  ratings.rate(CALC_LAST_DAY, out.up_rating, out.down_rating);
  out.vt_up = rpt_format_hundredths(out.up_rating);
  out.vt_dn = rpt_format_hundredths(out.down_rating);
  out.vt_rsi = percent(0, r.rsi[CALC_LAST_DAY] * 0.01);
  out.dst = change_to(w, calc_close_back(w, criterion(in, 25)));
  out.dlt = change_to(w, calc_close_back(w, criterion(in, 26)));
  out.obv_c = r.obv_ratio[CALC_LAST_DAY];
  out.va_c = r.mfr[CALC_LAST_DAY];

  action_lists(ratings, in, w, out);
  review(ratings, in, w, out);
  averages(in, w, out);
  out.volty = rpt_range_volatility(w, criterion(in, 30));
  out.vol_c = rpt_return_volatility(w, criterion(in, 30));
}
