// The fifteen stock rules and their votes.
#include "analysis/stock_rules.h"

#include <algorithm>

#include "market/indicators/indicator_math.h"
#include "market/indicators/rule_votes.h"

namespace {

// Rates one day of a stock: each of the fifteen rules compares prices, averages or volume figures
// and gives a vote with a message number, or two zeros when it stays silent. A vote packs two
// percentages, up times 100 plus down, so 4720 is 47 up and 20 down. er_rate_stock_day clears the
// set, gathers the votes in rule order and has rate_finish_set turn them into the three shares.
struct Vote {
  int16_t vote = 0, message = 0;
};

constexpr Vote V(int vote, int message) {
  return {static_cast<int16_t>(vote), static_cast<int16_t>(message)};
}

// Rules at series index a (day index k = a - 180). A rule needing a day
// before day index 0 stays silent.
struct StockDay {
  const IndicatorWork& s;
  const StockRatingSeries& r;
  // Both indexes name the same day: a for the full series such as close and avg_ratio, k for those
  // that begin at the first output day, such as volume_avg, stochastic, mfr and mfi. Swapping them
  // reads another day.
  int a, k;

  Vote rule(int n) const;
};

Vote StockDay::rule(int n) const {
  const float* cl = s.close;
  const float* hi = s.high;
  const float* lo = s.low;
  const float* ratio = r.avg_ratio;
  // Shifted so that obv_day[k] is s.obv[a], which lets rule 7 test OBV by day index.
  const float* obv_day = s.obv + IND_FIRST_OUT;
  Vote v;
  switch (n) {
    case 1: {
      static const int votes[6] = {4518, 2533, 1750, 1750, 3325, 4321};
      int code = r.price_trend_code[a];
      if (code >= 1 && code <= 6) v = V(votes[code - 1], 150 + code);
      break;
    }
    case 2:
    case 3:
    case 4: {
      if (k < 1) break;
      const float* avg = n == 2 ? r.mid_avg : n == 3 ? r.slow_avg : r.fast_avg;
      int base = n == 2 ? 157 : n == 3 ? 159 : 161;
      // A crossing needs yesterday strictly on one side, while today may just touch: closes of 10
      // and 11 against averages of 10.5 and 11 vote 4720. Rule 4 tests the same with the sides
      // swapped.
      if (n < 4) {
        if (cl[a] >= avg[a] && cl[a - 1] < avg[a - 1]) v = V(4720, base);
        if (cl[a] <= avg[a] && cl[a - 1] > avg[a - 1]) v = V(2047, base + 1);
      } else {
        if (avg[a] <= cl[a] && avg[a - 1] > cl[a - 1]) v = V(4720, base);
        if (avg[a] >= cl[a] && avg[a - 1] < cl[a - 1]) v = V(2047, base + 1);
      }
      break;
    }
    case 5: {
      if (k < 3) break;
      const float* va = r.volume_avg;
      if (!(va[k] > va[k - 1] && va[k - 1] > va[k - 2] && va[k - 2] > va[k - 3])) break;
      // Four equal closes pass both tests, and the later one decides: 2047 with message 164.
      if (cl[a] >= cl[a - 1] && cl[a - 1] >= cl[a - 2] && cl[a - 2] >= cl[a - 3]) v = V(4720, 163);
      if (cl[a] <= cl[a - 1] && cl[a - 1] <= cl[a - 2] && cl[a - 2] <= cl[a - 3]) v = V(2047, 164);
      break;
    }
    case 6: {
      if (k < 1) break;
      const float* st = r.stochastic;
      if (st[k] >= 20 && st[k - 1] < 20 && ratio[a] > ratio[a - 1]) v = V(7010, 165);
      if (st[k] <= 80 && st[k - 1] > 80 && ratio[a] < ratio[a - 1]) v = V(1070, 166);
      break;
    }
    case 7:
      if (rate_is_lowest(cl, 21, a) && !rate_is_lowest(obv_day, 21, k)) v = V(9003, 167);
      else if (rate_is_highest(cl, 21, a) && !rate_is_highest(obv_day, 21, k)) v = V(390, 168);
      break;
    case 8:
      // A gap must exceed 0.25: after a high of 20, a low of 20.25 is silent and one of 20.50
      // votes 7015.
      if (lo[a] > hi[a - 1] + 0.25f) v = V(7015, 169);
      if (lo[a - 1] - 0.25f > hi[a]) v = V(1570, 170);
      break;
    case 9:
    case 10: {
      float x = n == 9 ? r.mfr[k] : ratio[a];
      int base = n == 9 ? 171 : 173;
      if (rate_is_lowest(cl, 21, a) && x > 0) v = V(9003, base);
      else if (rate_is_highest(cl, 21, a) && x < 0) v = V(390, base + 1);
      break;
    }
    case 11:
      // The channel includes the day itself and holds a copied price, so exact equality means that
      // today set or matched the extreme.
      if (lo[a] == r.price_low[a] && s.obv[a] > r.obv_low[a]) v = V(7015, 175);
      if (hi[a] == r.price_high[a] && s.obv[a] < r.obv_high[a]) v = V(1570, 176);
      break;
    case 12: {
      bool heavy = static_cast<float>(s.volume[a]) - 2.0f * r.volume_avg[k] > 0;
      if (hi[a] == r.price_high[a] && heavy) v = V(7015, 186);
      if (lo[a] == r.price_low[a] && heavy) v = V(1570, 187);
      break;
    }
    case 13:
      if (hi[a] < r.price_high[a] && s.obv[a] == r.obv_high[a]) v = V(7015, 177);
      if (lo[a] > r.price_low[a] && s.obv[a] == r.obv_low[a]) v = V(1570, 178);
      break;
    case 14:
      if (k < 2) break;
      if (ratio[a] > ratio[a - 1] && ratio[a - 1] > ratio[a - 2]) v = V(7010, 179);
      if (ratio[a] < ratio[a - 1] && ratio[a - 1] < ratio[a - 2]) v = V(1070, 180);
      break;
    case 15: {
      if (k < 1) break;
      const float* x = r.mfi;
      if (k >= 4) {
        float x0 = x[k], x1 = x[k - 1], x2 = x[k - 2], x3 = x[k - 3], x4 = x[k - 4];
        // Values of 60, 65, 80, 75, 70, oldest first, peak at x2 = 80 and vote 293. Returning at
        // once keeps the crossing tests below from replacing this vote.
        if (x4 <= x3 && x3 <= x2 && x2 >= x1 && x1 > x0 && x2 > 70)
          return V(er_mfi_extreme_vote(x2, true), 181);
        if (x4 >= x3 && x3 >= x2 && x2 <= x1 && x1 < x0 && x2 < 30)
          return V(er_mfi_extreme_vote(x2, false), 182);
      }
      if (x[k] > 20 && x[k - 1] < 20) v = V(8510, 183);
      if (x[k] < 80 && x[k - 1] > 80) v = V(1085, 184);
      break;
    }
  }
  return v;
}

}  // namespace

int16_t er_mfi_extreme_vote(float x2, bool peak) {
  // In double, as the shares were first computed: 0.33 + 0.6 must cut to 93.
  double distance = peak ? static_cast<double>(x2) - 50.0 : 50.0 - static_cast<double>(x2);
  // The cap at 30 holds the main share to 0.93. For x2 = 80 at a peak the shares cut to 93 and 2,
  // giving 2 * 100 + 93 = 293; a trough at 20 gives 9302.
  double u = 0.33 + 0.02 * std::min(distance, 30.0);
  double w = (1.0 - u) / 3.0;
  int main_pct = ind_cut_int(u * 100.0), other_pct = ind_cut_int(w * 100.0);
  int vote = peak ? other_pct * 100 + main_pct : main_pct * 100 + other_pct;
  return ind_cut_i16(vote);
}

void er_rate_stock_day(const IndicatorWork& s, const StockRatingSeries& r, int k, float& up,
                       float& neutral, float& down, int16_t messages[STOCK_RULES]) {
  RuleVoteSet set;
  set.n = STOCK_RULES;
  rate_clear_votes(set.votes, set.messages, set.order, set.n);
  // A day index out of range leaves all votes cleared, and the set is still finished below.
  if (k >= 0 && k < IND_DAYS) {
    StockDay day{s, r, k + IND_FIRST_OUT, k};
    for (int n = 1; n <= STOCK_RULES; ++n) {
      Vote v = day.rule(n);
      set.votes[n - 1] = v.vote;
      set.messages[n - 1] = v.message;
    }
  }
  rate_finish_set(set, up, neutral, down, messages, 150);
}
