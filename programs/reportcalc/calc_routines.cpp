// Signal searches, crossings, volatilities and texts of the stock report
// computation.
#include "programs/reportcalc/calc_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "analysis/stock_rules.h"
#include "market/indicators/indicator_math.h"

namespace {

// Turns one ticker's price slots and rating series into the signals, volatilities and texts of a
// report row. Two indexes run side by side: slots count the whole price table, days count its
// tail, and slot = day + IND_FIRST_OUT. The action and review searches pull ratings through
// DayRatings, which computes a day once and keeps it, and both use rpt_find_turn for the turns of
// the average ratio. DayRatings::reset must therefore run for a ticker before either search.
constexpr int kLastSlot = IND_SLOTS - 1;

float ratio_at_day(const StockRatingSeries& r, int day) { return r.avg_ratio[day + IND_FIRST_OUT]; }

// Both tests of a crossing at day index a: 1 up, -1 down, 0 none.
int crossing_at(const float* close, const float* average, int a) {
  // The close is slot-indexed and the average day-indexed, so the same day needs the offset on one
  // side only. Touching the average counts as a crossing: 9 then 10 against a flat average of 10
  // gives 1. Day a - 1 must exist in the average.
  const float c0 = close[a + IND_FIRST_OUT - 1], c1 = close[a + IND_FIRST_OUT];
  const float m0 = average[a - 1], m1 = average[a];
  if (c0 < m0 && c1 >= m1) return 1;
  if (c0 > m0 && c1 <= m1) return -1;
  return 0;
}

}  // namespace

const char* rpt_signal_text(int flag, int direction) {
  if (direction == 1) return "UP";
  return flag ? "DN" : "DOWN";
}

// Cuts rather than rounds the hundredths, after a nudge of 0.0005 that lifts values lying just
// under the next one. For 0.129999 the product is 12.9999, the digits come to 100, and the carry
// below makes it " 13.00".
std::string rpt_format_hundredths(double value) {
  const float y = static_cast<float>(value) * 100.0f;
  if (!std::isfinite(y)) return "  0.00";
  const bool negative = y < 0;
  const double a = std::fabs(static_cast<double>(y));
  long whole = static_cast<long>(std::min(a, 1.0e9));
  long digits = static_cast<long>((a - static_cast<double>(whole) + 0.0005) * 100.0);
  if (digits >= 100) {
    ++whole;
    digits -= 100;
  }
  char text[64];
  // The sign is dropped when both parts are zero, so a tiny negative value prints as "  0.00" and
  // not as "-0.00".
  std::snprintf(text, sizeof text, "%s%ld.%02ld", negative && (whole || digits) ? "-" : "", whole,
                digits);
  std::string out = text;
  if (out.size() < 6) out.insert(0, 6 - out.size(), ' ');
  return out;
}

double rpt_range_volatility(const IndicatorWork& w, int days) {
  days = std::min(days, IND_SLOTS);
  if (days <= 0) return 0;
  // The start values lie outside the expected prices, so the first slot replaces both. A high of
  // 110 over a low of 100 gives 10.
  double lowest = 9999999.0, highest = 0;
  for (int i = kLastSlot; i >= IND_SLOTS - days; --i) {
    lowest = std::min(lowest, static_cast<double>(w.low[i]));
    highest = std::max(highest, static_cast<double>(w.high[i]));
  }
  // One slot with a zero low pulls the minimum to zero, and the result is then 0 instead of a
  // division by zero.
  if (!(lowest > 0)) return 0;
  return (highest - lowest) / lowest * 100.0;
}

double rpt_return_volatility(const IndicatorWork& w, int days) {
  days = std::min(days, IND_SLOTS);
  // Fewer than two returns have no spread.
  if (days <= 2) return 0;
  double x[IND_SLOTS];
  double mean = 0;
  for (int r = 1; r <= days - 1; ++r) {
    // p and q are neighbouring slots: r = 1 pairs the oldest two of the window and r = days - 1
    // ends on the last slot. A close of zero or less on either side has no logarithm, so the whole
    // result becomes 0.
    const double p = w.close[kLastSlot + r - days], q = w.close[IND_SLOTS + r - days];
    if (!(p > 0) || !(q > 0)) return 0;
    x[r] = std::log(q / p);
    mean += x[r];
  }
  mean /= days - 1;
  double s = 0;
  for (int r = 1; r <= days - 1; ++r) s += (x[r] - mean) * (x[r] - mean);
  const double variance = s / (days - 1) * ((days - 1) / (days - 2));
  return std::sqrt(variance) * 100.0;
}

int rpt_ma_crossing(const float* close, const float* average) {
  for (int a = CALC_LAST_DAY; a >= CALC_FIRST_MA_DAY; --a) {
    if (int c = crossing_at(close, average, a)) return c;
    // Stepping back is allowed only while the earlier close sits exactly on its average, because
    // crossing_at needs a strict side to start from. Closes 9, 10, 11 against 10 show nothing at
    // the last day, then 1 one day back.
    if (close[a + IND_FIRST_OUT - 1] != average[a - 1]) return 0;
  }
  return 0;
}

int rpt_no_ma_crossing_within(const float* close, const float* average, int days) {
  for (int a = CALC_LAST_DAY; a > CALC_LAST_DAY - days && a >= CALC_FIRST_MA_DAY; --a)
    if (crossing_at(close, average, a) != 0) return 0;
  return 1;
}

// Keeps pointers, not copies, so both tables must outlive the searches and stay unchanged while
// ratings are cached. Clearing the done flags is enough to drop the previous ticker's ratings.
void DayRatings::reset(const IndicatorWork& w, const StockRatingSeries& r) {
  work = &w;
  series = &r;
  std::memset(done, 0, sizeof done);
}

void DayRatings::rate(int day, float& up_rating, float& down_rating) {
  // A day outside the rated range silently yields the rating of the nearest end, so callers that
  // count days must limit their own range.
  day = std::clamp(day, CALC_FIRST_RATED_DAY, CALC_LAST_DAY);
  if (!done[day]) {
    float neutral = 0;
    int16_t messages[STOCK_RULES];
    er_rate_stock_day(*work, *series, day, up[day], neutral, down[day], messages);
    done[day] = true;
  }
  up_rating = up[day];
  down_rating = down[day];
}

// Walks back from the given day and stops at the latest turn. Comparisons are strict, so a flat
// top or bottom is no turn. Ratios 1.0, 1.2, 1.1 give direction 2, and turn_day is the day of 1.1,
// which confirms the peak, not the peak itself.
void rpt_find_turn(const StockRatingSeries& r, int day, int& direction, int look_back,
                   int& turn_day) {
  direction = 0;
  turn_day = 0;
  // The ratio two days back must be a day of the table.
  for (int i = day; i > day - look_back && i >= 2 && direction == 0; --i) {
    const float before = ratio_at_day(r, i - 2), mid = ratio_at_day(r, i - 1),
                after = ratio_at_day(r, i);
    if (mid > before && mid > after) direction = 2;
    else if (mid < before && mid < after) direction = 1;
    if (direction) turn_day = i;
  }
}

// Takes the direction from the latest turn, then the best rating on that side within the
// look-back. Without a turn, direction, rating and opposing all come back as 0.
void rpt_find_action_signal(DayRatings& ratings, int weighted, int last_day, int rating_look_back,
                            int turn_look_back, int& direction, int& rating, int& opposing) {
  rating = opposing = 0;
  int turn_day = 0;
  rpt_find_turn(*ratings.series, last_day, direction, turn_look_back, turn_day);
  if (direction == 0) return;
  // The weighted search reaches further back by the age of the turn: with last day 165, turn day
  // 162 and a look-back of 5 it covers 8 days.
  if (weighted) rating_look_back = std::min(rating_look_back + (last_day - turn_day), last_day);
  // Stops at the first rated day; beyond it rate() would clamp and count that day again, and s
  // could run past the opposed array.
  rating_look_back = std::min(rating_look_back, last_day - CALC_FIRST_RATED_DAY + 1);
  float best = -1, opposed[IND_DAYS] = {};
  int best_s = 0;
  for (int s = 0; s < rating_look_back; ++s) {
    float up, down;
    ratings.rate(last_day - s, up, down);
    const float r = direction == 1 ? up : down;
    opposed[s] = direction == 1 ? down : up;
    // The strict test keeps the most recent day among equal ratings.
    if (r > best) {
      best = r;
      best_s = s;
    }
  }
  if (best < 0) {
    direction = 0;
    return;
  }
  // A stronger opposing rating on any day from the best one to the last cancels the direction, yet
  // rating and opposing are still filled in. Callers must test direction first.
  for (int s = 0; s <= best_s; ++s)
    if (opposed[s] > best) direction = 0;
  rating = ind_cut_int(best * 100.0 + 0.5);
  opposing = ind_cut_int(opposed[0] * 100.0 + 0.5);
}

int rpt_review_rating_holds(const ReportCriteria& criteria, float up, float down, int& direction) {
  const char* op = criteria.slot[42] ? criteria.slot[42] : "";
  const int threshold = rpt_criterion_number(criteria, 43);
  // An operator that starts with neither GT nor GE never holds. Half a hundredth is added before
  // scaling, so the comparison is in whole hundredths against the threshold.
  auto holds = [&](float rating) {
    const int r = ind_cut_int((static_cast<double>(rating) + 0.005) * 100.0);
    if (std::strncmp(op, "GT", 2) == 0) return r > threshold;
    if (std::strncmp(op, "GE", 2) == 0) return r >= threshold;
    return false;
  };
  int held = 0;
  if (holds(up)) {
    held = 1;
    if (direction == 0) direction = 1;
  }
  if (holds(down)) {
    held = 1;
    if (direction == 0) direction = 2;
  }
  return held;
}

// Runs oldest to newest, so a signal found early can be replaced by a later opposite one. The
// first day is limited to the rated range: 10 days start at day index 156.
void rpt_find_review_signal(DayRatings& ratings, const ReportCriteria& criteria, int days,
                            ReviewSignal& out) {
  out = ReviewSignal{};
  const int turn_look_back = rpt_criterion_number(criteria, 44);
  const int first = std::max(CALC_LAST_DAY + 1 - days, CALC_FIRST_RATED_DAY);
  const float* close = ratings.work->close;
  for (int s = first; s <= CALC_LAST_DAY; ++s) {
    if (!(close[s + IND_FIRST_OUT] > 0)) continue;
    float up, down;
    ratings.rate(s, up, down);
    // Works on a copy because the rating test fills in a direction only where none is set; an
    // existing signal keeps its side here.
    int direction = out.direction;
    if (rpt_review_rating_holds(criteria, up, down, direction)) {
      if (out.direction == 0) {
        out.direction = direction;
        out.signal_day = s;
        out.rating = direction == 1 ? up : down;
      } else if (out.direction == 1 && !(out.rating > down)) {
        out = ReviewSignal{2, down, s, -1};
      } else if (out.direction == 2 && !(out.rating > up)) {
        out = ReviewSignal{1, up, s, -1};
      }
    }
    // Confirmation may fall on the signal day itself, and its turn may be older than the signal,
    // since rpt_find_turn looks back from s.
    if (out.direction != 0 && out.confirm_day < 0) {
      int turn = 0, turn_day = 0;
      rpt_find_turn(*ratings.series, s, turn, turn_look_back, turn_day);
      if (turn == out.direction) out.confirm_day = s;
    }
  }
}

std::string rpt_fundamental_code(std::string_view urc) {
  // The view may come from a fixed-width field, so the text ends at the first NUL, if there is
  // one, and trailing blanks go before the digits are tested.
  std::string code(urc.substr(0, urc.find('\0')));
  while (!code.empty() && code.back() == ' ') code.pop_back();
  const size_t n = code.size();
  // More than three characters are required, so a code of just three digits stays as it is.
  // "ABC123" becomes "123ABC", and "ABC1234" becomes "234ABC1".
  if (n > 3 && std::isdigit(static_cast<unsigned char>(code[n - 1])) &&
      std::isdigit(static_cast<unsigned char>(code[n - 2])) &&
      std::isdigit(static_cast<unsigned char>(code[n - 3])))
    return code.substr(n - 3) + code.substr(0, n - 3);
  return code;
}
