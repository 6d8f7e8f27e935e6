// The market timing rules and their vote tables.
#include "market/indicators/market_timing.h"

#include "market/indicators/indicator_series.h"
#include "market/indicators/rule_votes.h"

namespace {

// Rates one market day by testing 22 rules against the prepared series and looking up a vote for
// each rule that fires. For each rule, direction() returns 1, 2 or 0, selector() merges that with
// the day's DMI or price trend code into a key, and the rule's table maps the key to a packed vote
// and a message number. rate_market_timing collects these in a RuleVoteSet and hands it to
// rate_finish_set, which forms the three shares. A rule is therefore spread over direction(),
// form_of() and its table, which must be changed together. The series must have been filled by
// ind_compute_market beforehand.
struct Entry {
  int selector;
  int vote;
  int message;  // 0: the message of the rule's direction
};

struct RuleTable {
  const Entry* entries;
  int count;
  int message_up, message_down;
};

// N is deduced from the array, so the count follows when entries are added or removed.
template <int N>
constexpr RuleTable table(const Entry (&e)[N], int up = 0, int down = 0) {
  return {e, N, up, down};
}

// Example: DMI code 2 after 1 makes rule 1 return direction 1. Form S2 gives 2 + 5 = 7, so the
// first entry votes 0.70 up and 0.30 down with message 101.
constexpr Entry T1[] = {{7, 7030, 101}, {8, 7128, 102}, {14, 2773, 103}, {15, 2075, 104}};
constexpr Entry T2[] = {{6, 6733, 105}, {7, 6434, 106}, {8, 6629, 107}, {9, 7525, 108},
                        {15, 2968, 109}};
constexpr Entry T3[] = {{6, 8020, 110}, {7, 8609, 111}, {8, 7327, 112}, {14, 2377, 113},
                        {15, 3863, 114}};
constexpr Entry T4[] = {{1, 7721, 115}, {2, 6535, 116}, {3, 6436, 117}, {4, 7822, 118},
                        {5, 8218, 119}, {6, 3565, 120}, {7, 3565, 121}, {10, 1585, 122}};
constexpr Entry T5[] = {{1, 6930, 123}, {2, 6634, 124}, {4, 8515, 125},
                        {5, 6929, 126}, {9, 2773, 127}, {10, 991, 128}};
constexpr Entry T6[] = {{1, 7720, 129}, {2, 6337, 130}, {3, 6832, 131}, {4, 6832, 132},
                        {5, 8020, 133}, {6, 3862, 134}, {7, 3565, 135}, {8, 2872, 136},
                        {9, 2276, 137}, {10, 2080, 138}};
// Zero messages here fall back to the pair given in TABLES: 139 for direction 1 and 140 for
// direction 2.
constexpr Entry T7[] = {{1, 9505, 0}, {4, 9505, 0}, {5, 9505, 0},
                        {6, 1189, 0}, {7, 3863, 0}, {8, 1783, 0}};
constexpr Entry T8[] = {{11, 595, 141}, {12, 3863, 142}, {13, 694, 143}};
constexpr Entry T9[] = {{1, 1882, 144}, {2, 3565, 145}};
constexpr Entry T10[] = {{9, 7822, 0}, {10, 7423, 0}, {12, 3263, 0}, {13, 3761, 0}};
constexpr Entry T11[] = {{9, 7326, 0}, {10, 7025, 0}, {11, 3169, 0}, {12, 2872, 0},
                         {13, 1090, 0}};
constexpr Entry T12[] = {{4, 7227, 0}, {5, 7224, 0}};
constexpr Entry T13[] = {{1, 8020, 0}, {2, 6632, 0}, {3, 7822, 0}, {6, 1782, 0},
                         {7, 595, 0},  {8, 1090, 0}, {9, 2570, 0}, {10, 2565, 0}};
constexpr Entry T14[] = {{1, 5941, 0}, {2, 7028, 0}, {6, 2080, 0},
                         {7, 1981, 0}, {9, 1882, 0}, {10, 1882, 0}};
constexpr Entry T15[] = {{1, 6535, 0}, {2, 6335, 0}, {3, 7124, 0}, {6, 2872, 0},
                         {7, 1684, 0}, {8, 1090, 0}, {9, 2570, 0}, {10, 1486, 0}};
constexpr Entry T16[] = {{0, 7624, 0}, {1, 7228, 0}, {3, 7228, 0},
                         {4, 7623, 0}, {5, 2377, 0}, {9, 1676, 0}};
constexpr Entry T17[] = {{6, 7624, 159}, {7, 7228, 160}, {8, 7228, 161}, {10, 7623, 162}};
// Keys are DMI code + 5 x price trend code: 6 and 10 belong to trend code 1, 33 to 35 to trend
// code 6. Both directions vote up.
constexpr Entry T18[] = {{6, 8510, 163}, {10, 8015, 165}, {33, 8015, 164},
                         {34, 8015, 166}, {35, 8015, 167}};
constexpr Entry T19[] = {{3, 2372, 168}, {4, 1677, 169}, {5, 2570, 170}};
// For rules 20 and 21 the direction only tells which series crossed zero. The votes in T20 lean up
// for both directions, those in T21 lean down for both.
constexpr Entry T20[] = {{1, 6634, 171}, {2, 6733, 172}, {3, 7030, 173},
                         {5, 8317, 174}, {6, 7426, 175}, {7, 6337, 176}};
constexpr Entry T21[] = {{1, 3367, 177}, {2, 1981, 178}, {3, 1981, 179},
                         {5, 1585, 180}, {6, 2476, 181}, {7, 1189, 182}};
constexpr Entry T22[] = {{0, 7030, 183}, {1, 6931, 184}, {2, 6535, 185}, {3, 6931, 186},
                         {4, 7624, 187}, {5, 3169, 188}, {6, 3465, 189}, {7, 3068, 190},
                         {8, 3565, 191}, {9, 3664, 192}};

// Position r - 1 serves rule r, so the order must match the cases in direction() and form_of().
const RuleTable TABLES[MARKET_RULES] = {
    table(T1),  table(T2),  table(T3),  table(T4),  table(T5),  table(T6),
    table(T7, 139, 140),    table(T8),  table(T9),  table(T10, 146, 147),
    table(T11, 148, 149),   table(T12, 150, 150),   table(T13, 151, 152),
    table(T14, 153, 154),   table(T15, 155, 156),   table(T16, 157, 158),
    table(T17), table(T18), table(T19), table(T20), table(T21), table(T22)};

enum SelectorForm { S1, S2, S3, DC, PRICE_CODE, DC_PRICE_CODE };

// The day's view of the market series for the rules.
struct Day {
  const IndicatorWork& s;
  // k indexes the IND_DAYS-long series and i = k + IND_FIRST_OUT the full-length ones, both for
  // the same day. Using the wrong one reads another day; the _full helpers and lowest21/highest21
  // take full-length series.
  int k, i, dc, state;

  bool rises(const float* day_series) const { return day_series[k] > day_series[k - 1]; }
  bool falls(const float* day_series) const { return day_series[k] < day_series[k - 1]; }
  bool rises_full(const float* full) const { return full[i] > full[i - 1]; }
  bool falls_full(const float* full) const { return full[i] < full[i - 1]; }
  // Strict on both days, so a value of exactly zero is not a crossing.
  bool crosses_up(const float* d) const { return d[k - 1] < 0 && d[k] > 0; }
  bool crosses_down(const float* d) const { return d[k - 1] > 0 && d[k] < 0; }
  // A tie with an earlier day still counts as the lowest or highest.
  bool lowest21(const float* full) const { return rate_is_lowest(full, 21, i); }
  bool highest21(const float* full) const { return rate_is_highest(full, 21, i); }
  bool day_lowest21(const float* d) const { return rate_is_lowest(d, 21, k); }
  bool day_highest21(const float* d) const { return rate_is_highest(d, 21, k); }
  bool volume_avg_rose3() const {
    const float* v = s.volume_avg;
    return v[k] > v[k - 1] && v[k - 1] > v[k - 2] && v[k - 2] > v[k - 3];
  }
  // The turning point is yesterday, confirmed by today's value, so callers need k of at least 2.
  bool trough(const float* d) const { return d[k - 2] > d[k - 1] && d[k - 1] < d[k]; }
  bool peak(const float* d) const { return d[k - 2] < d[k - 1] && d[k - 1] > d[k]; }
};

// Direction 1, 2 or 0 (silent) of rule r (1-based) on the day.
int direction(int r, const Day& d) {
  const IndicatorWork& s = d.s;
  const int k = d.k, i = d.i;
  const float* c = s.close;
  const float* cta = s.close_to_mid;
  const float* ratio = s.avg_ratio;
  const float* eo = s.ema_osc;
  const float* vo = s.volume_osc;
  const float* da = s.diff_avg;
  const float* mfr = s.mfr;
  const float* st = s.stochastic;
  const int ptc = s.price_trend_code[i];
  switch (r) {
    case 1: {
      // The k tests in these cases keep look-backs inside the day series, whose slot 0 is the
      // first stored day.
      if (k < 1) return 0;
      int before = s.dmi_code[i - 1];
      if ((d.dc == 2 || d.dc == 3) && before != 2 && before != 3) return 1;
      if ((d.dc == 4 || d.dc == 5) && before <= 3) return 2;
      return 0;
    }
    case 2: {
      if (k < 3 || !d.volume_avg_rose3()) return 0;
      // Three unchanged closes satisfy both tests; the falling one comes first, so they give
      // direction 2.
      if (c[i] <= c[i - 1] && c[i - 1] <= c[i - 2] && c[i - 2] <= c[i - 3]) return 2;
      if (c[i] >= c[i - 1] && c[i - 1] >= c[i - 2] && c[i - 2] >= c[i - 3]) return 1;
      return 0;
    }
    case 3: {
      // close_to_mid is zero before the first stored day, and zeros would pass the 96.5 test, so
      // four stored days are needed.
      if (k < 3) return 0;
      bool up = true, down = true;
      for (int j = 0; j < 4; ++j) {
        up = up && cta[i - j] >= 103.5f;
        down = down && cta[i - j] <= 96.5f;
      }
      return up ? 1 : down ? 2 : 0;
    }
    // Rules 4 and 5 share the stochastic test and differ only in the series that must confirm it.
    // Readings of 18, 19 and 22 count as leaving the zone below 20; having been there on either of
    // the two previous days is enough.
    case 4:
    case 5: {
      if (k < 2) return 0;
      bool rising = r == 4 ? d.rises_full(ratio) : d.rises(s.mfr_slope10);
      bool falling = r == 4 ? d.falls_full(ratio) : d.falls(s.mfr_slope10);
      if (st[k] >= 20 && (st[k - 1] < 20 || st[k - 2] < 20) && rising) return 1;
      if (st[k] <= 80 && (st[k - 1] > 80 || st[k - 2] > 80) && falling) return 2;
      return 0;
    }
    case 6:
      if (k < 1) return 0;
      if (cta[i] > 100 && cta[i - 1] < 100 && d.rises(s.mfr_slope10)) return 1;
      if (cta[i] < 100 && cta[i - 1] > 100 && d.falls(s.mfr_slope10)) return 2;
      return 0;
    // Rules 7, 8 and 10 look for a divergence: price at a 21-day extreme while an oscillator is on
    // the opposite side of zero.
    case 7:
      if (d.lowest21(s.low) && eo[k] > 0) return 1;
      if (d.highest21(s.high) && eo[k] < 0) return 2;
      return 0;
    case 8:
      if (d.lowest21(c) && vo[k] > 0) return 1;
      if (d.highest21(c) && vo[k] < 0) return 2;
      return 0;
    case 9:
      // State 0 means the ADX slope is not above 1. The rule has no direction 1.
      if (k < 1 || d.state != 0) return 0;
      if (d.falls_full(ratio) && s.dmi_adx[i - 1] > 30 && s.dmi_adx[i] < 30 &&
          d.falls_full(s.dmi_difference) && d.falls(mfr) && d.falls(eo))
        return 2;
      return 0;
    case 10:
      if (d.lowest21(s.low) && mfr[k] > 0) return 1;
      if (d.highest21(s.high) && mfr[k] < 0) return 2;
      return 0;
    // Here the divergence is that price makes a 21-day extreme which the averaged difference does
    // not share; the upper side also needs an ADX below 28.
    case 11:
      if (d.lowest21(c) && !d.day_lowest21(da)) return 1;
      if (d.highest21(c) && !d.day_highest21(da) && s.dmi_adx[i] < 28) return 2;
      return 0;
    case 12:
      return d.lowest21(c) && !d.day_lowest21(eo) ? 1 : 0;
    // Rules 13 to 15 use the same three series: one crosses zero while the other two are already
    // on that side. If two cross on the same day, both of their rules can fire.
    case 13:
      if (k < 1) return 0;
      if (da[k - 1] < 0 && da[k] > 0 && vo[k] > 0 && eo[k] > 0) return 1;
      if (da[k - 1] > 0 && da[k] < 0 && vo[k] < 0 && eo[k] < 0) return 2;
      return 0;
    case 14:
      if (k < 1) return 0;
      if (d.crosses_up(vo) && da[k] > 0 && eo[k] > 0) return 1;
      if (d.crosses_down(vo) && da[k] < 0 && eo[k] < 0) return 2;
      return 0;
    case 15:
      if (k < 1) return 0;
      if (d.crosses_up(eo) && da[k] > 0 && vo[k] > 0) return 1;
      if (d.crosses_down(eo) && da[k] < 0 && vo[k] < 0) return 2;
      return 0;
    case 16: {
      if (k < 2) return 0;
      const float* s3 = s.mfr_slope3;
      const float* s5 = s.mfr_slope5;
      const float* s10 = s.mfr_slope10;
      float rr = ratio[i];
      // Direction 1 needs a negative ratio and direction 2 a positive one, so the order of these
      // six tests cannot change the result.
      if (s10[k] < 0 && rr < 0 && d.trough(s10) && d.rises(s5)) return 1;
      if (s10[k] > 0 && rr > 0 && d.peak(s10) && d.falls(s5)) return 2;
      if (s5[k] < 0 && rr < 0 && d.trough(s5) && d.rises(s10)) return 1;
      if (s5[k] > 0 && rr > 0 && d.peak(s5) && d.falls(s10)) return 2;
      if (s5[k] < 0 && rr < 0 && d.trough(s5) && d.rises(s3)) return 1;
      if (s5[k] > 0 && rr > 0 && d.peak(s5) && d.falls(s3)) return 2;
      return 0;
    }
    case 17:
      if (k < 1) return 0;
      if (s.mfi[k] > 25 && s.mfi[k - 1] < 25) return 1;
      if (s.mfi[k] < 75 && s.mfi[k - 1] > 75) return 2;
      return 0;
    case 18:
      return ptc == 1 ? 1 : ptc == 6 ? 2 : 0;
    case 19:
      // Looks back 125 full-length slots, so IND_FIRST_OUT must be at least 125 for the first day.
      return (ptc >= 3 && ptc <= 5 && s.obv[i - 125] > s.obv[i]) ? 2 : 0;
    case 20:  // both can hold: direction 2 wins
      if (k < 1) return 0;
      if (mfr[k - 1] < 0 && mfr[k] >= 0 && eo[k] > 0) return 2;
      if (eo[k - 1] < 0 && eo[k] >= 0 && mfr[k] > 0) return 1;
      return 0;
    case 21:
      if (k < 1) return 0;
      if (mfr[k - 1] > 0 && mfr[k] < 0 && eo[k] < 0) return 2;
      if (eo[k - 1] > 0 && eo[k] < 0 && mfr[k] < 0) return 1;
      return 0;
    case 22: {
      if (k < 2) return 0;
      const float* d2 = s.diff_avg2;
      // These comparisons allow equality, so three equal values match both tests and end as
      // direction 2.
      if (d2[k - 1] >= d2[k] && d2[k - 2] <= d2[k - 1]) return 2;
      if (d2[k - 1] <= d2[k] && d2[k - 2] >= d2[k - 1]) return 1;
      return 0;
    }
  }
  return 0;
}

// The form must agree with the numbering in the rule's table; a wrong one finds no entry or
// another entry's vote.
SelectorForm form_of(int r) {
  switch (r) {
    case 4: case 5: case 6: case 7: case 13: case 14: case 15: case 20: case 21:
      return S1;
    case 9: case 12:
      return DC;
    case 16: case 22:
      return S3;
    case 18:
      return DC_PRICE_CODE;
    case 19:
      return PRICE_CODE;
    default:
      return S2;
  }
}

// With DMI codes 1 to 5, S1 covers keys 1 to 10, S2 6 to 15 and S3 0 to 9. For direction 2 and DMI
// code 3 they give 8, 13 and 7.
int selector(SelectorForm form, int e, const Day& d) {
  int ptc = d.s.price_trend_code[d.i];
  switch (form) {
    case S1: return 5 * (e - 1) + d.dc;
    case S2: return d.dc + 5 * e;
    case S3: return 5 * e + d.dc - 6;
    case DC: return d.dc;
    case PRICE_CODE: return ptc;
    case DC_PRICE_CODE: return d.dc + 5 * ptc;
  }
  return -1;
}

}  // namespace

int rate_market_state(const IndicatorWork& s, int k) {
  int i = k + IND_FIRST_OUT;
  // Written as a negated comparison so that a NaN slope also gives 0.
  if (k < 0 || k >= IND_DAYS || !(s.dmi_adx_slope[i] > 1.0f)) return 0;
  // An unchanged mid average counts as +1.
  return s.mid_avg[i] < s.mid_avg[i - 1] ? -1 : 1;
}

void rate_market_timing(const IndicatorWork& s, int k, float& up, float& neutral,
                        float& down, int16_t messages[MARKET_RULES]) {
  RuleVoteSet set;
  set.n = MARKET_RULES;
  rate_clear_votes(set.votes, set.messages, set.order, set.n);
  if (k >= 0 && k < IND_DAYS) {
    int i = k + IND_FIRST_OUT;
    Day day{s, k, i, s.dmi_code[i], rate_market_state(s, k)};
    for (int r = 1; r <= MARKET_RULES; ++r) {
      int e = direction(r, day);
      if (e == 0) continue;
      int sel = selector(form_of(r), e, day);
      const RuleTable& t = TABLES[r - 1];
      // A fired rule whose key is absent from its table casts no vote: T4 has no 8 or 9, so
      // direction 2 with DMI code 3 or 4 stays silent.
      for (int j = 0; j < t.count; ++j) {
        if (t.entries[j].selector != sel) continue;
        set.votes[r - 1] = static_cast<RuleVote>(t.entries[j].vote);
        int m = t.entries[j].message;
        set.messages[r - 1] = static_cast<int16_t>(m ? m : e == 1 ? t.message_up : t.message_down);
        break;
      }
    }
  }
  // Runs for a day out of range too: with no votes the shares stay at their starting values and
  // message 100 goes in the first slot.
  rate_finish_set(set, up, neutral, down, messages, 100);
}
