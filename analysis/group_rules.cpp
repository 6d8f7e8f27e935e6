// The group rating rules and the three-day mean of their combination.
#include "analysis/group_rules.h"

#include <algorithm>

#include "market/indicators/signal_eval.h"

namespace {

// Rates a group for one day by letting six rules vote on each of three consecutive days and
// averaging the combined results. ind_compute_group_series has to run first, because the rules
// only read what it leaves in the two series structures. Rules take a series index: arrays in
// GroupRatingSeries need it shifted to a day index, those in IndicatorWork use it directly. Each
// rule writes a single vote slot of its own.
constexpr int kSlopeDays = 5;

// Series index 200 becomes day 20. An index before the output window falls to day 0 and one past
// the end to the last day, so lookups stay inside the arrays.
int day_of(int a) { return std::clamp(a - IND_FIRST_OUT, 0, IND_DAYS - 1); }
int series_of(int a) { return std::clamp(a, 0, IND_SLOTS - 1); }

float day_slope(const float* day_series, int a) {
  return ind_regression_slope(kSlopeDays, day_of(a), day_series);
}
// For series of full length; passing one to day_slope would read it 180 days too early.
float full_slope(const float* series, int a) {
  return ind_regression_slope(kSlopeDays, series_of(a), series);
}

}  // namespace

void ind_compute_group_series(IndicatorWork& s, GroupRatingSeries& g, const IndicatorPeriods& p) {
  ind_macd(ind_ticker_period(p, 1), ind_ticker_period(p, 2), ind_ticker_period(p, 3), IND_SLOTS, 1,
           s.close, g.macd_line, g.macd_signal, g.macd_hist);
  // The two passes differ in period and in the selector 0 or 1. Both leave their results in s,
  // where the DMI and weak-trend rules pick them up.
  ind_directional_movement(s, ind_ticker_period(p, 4), 0, IND_SLOTS, 1, s.high, s.low, s.close);
  ind_directional_movement(s, ind_ticker_period(p, 5), 1, IND_SLOTS, 1, s.high, s.low, s.close);
  ind_obv_ratio(s, ind_ticker_period(p, 8), IND_SLOTS, g.obv_ratio, s.close, s.volume);
  ind_money_flow_ratio(s, ind_ticker_period(p, 7), IND_SLOTS, g.mfr, s.high, s.low, s.close);
  ind_volume_index(s, ind_ticker_period(p, 9), IND_SLOTS, 1, s.close);
}

// A value of exactly 0 belongs to the lower half. The slope limits include 1.0 but exclude -1.0:
// value 2 with slope 0.4 votes 6510, while slope -1.0 falls through to 5010.
RuleVote er_group_table_vote(float v, float slope, bool table_b) {
  if (v > 0) {
    if (slope >= 1.0f) return 7510;
    if (slope > 0) return 6510;
    if (slope > -1.0f) return 6010;
    return 5010;
  }
  if (slope >= 1.0f) return table_b ? 5510 : 6510;
  if (slope > 0) return 5010;
  if (slope > -1.0f) return 1065;
  return 1075;
}

// The histogram's sign picks the pair of votes and the slope of the MACD line, not of the
// histogram, picks within it. A flat line takes the lower vote above zero and 1055 otherwise.
void er_group_rule_macd(const IndicatorWork&, const GroupRatingSeries& g, int a, RuleVote* votes) {
  const float slope = day_slope(g.macd_line, a);
  if (g.macd_hist[day_of(a)] > 0)
    votes[0] = slope > 0 ? 6510 : 5510;
  else
    votes[0] = slope >= 0 ? 1055 : 1065;
}

void er_group_rule_money_flow(const IndicatorWork&, const GroupRatingSeries& g, int a,
                              RuleVote* votes) {
  votes[1] = er_group_table_vote(g.mfr[day_of(a)], day_slope(g.mfr, a), false);
}

void er_group_rule_dmi(const IndicatorWork& s, const GroupRatingSeries&, int a, RuleVote* votes) {
  votes[2] = er_group_table_vote(s.di_difference[series_of(a)], full_slope(s.di_difference, a),
                                 false);
}

void er_group_rule_obv(const IndicatorWork&, const GroupRatingSeries& g, int a, RuleVote* votes) {
  votes[3] = er_group_table_vote(g.obv_ratio[day_of(a)], day_slope(g.obv_ratio, a), true);
}

void er_group_rule_volume_index(const IndicatorWork& s, const GroupRatingSeries&, int a,
                                RuleVote* votes) {
  const float slope = full_slope(s.volume_rise, a);
  const int i = series_of(a);
  // The split is the index against its own average rather than against zero, and the slope steps
  // lie at 0.5, so the common table does not fit here.
  if (s.volume_rise[i] > s.volume_rise_avg[i]) {
    votes[4] = slope >= 0.5f ? 7510 : slope > 0 ? 6510 : slope > -0.5f ? 6010 : 5010;
  } else {
    votes[4] = slope >= 0.5f ? 1070 : slope > 0 ? 1060 : slope > -0.5f ? 1070 : 1080;
  }
}

void er_group_rule_weak_trend(const IndicatorWork& s, const GroupRatingSeries&, int a,
                              RuleVote* votes) {
  const int i = series_of(a);
  // With ADX at 18 or more nothing is written, and the slot keeps what rate_clear_votes put there.
  if (s.adx[i] < 18.0f) votes[5] = s.di_difference[i] >= 0 ? 1510 : 1015;
}

void er_rate_group_day(const IndicatorWork& s, const GroupRatingSeries& g, int d, float& up,
                       float& neutral, float& down) {
  using Rule = void (*)(const IndicatorWork&, const GroupRatingSeries&, int, RuleVote*);
  static const Rule kRules[GROUP_RULES] = {er_group_rule_macd,         er_group_rule_money_flow,
                                           er_group_rule_dmi,          er_group_rule_obv,
                                           er_group_rule_volume_index, er_group_rule_weak_trend};
  float sum_up = 0.0f, sum_neutral = 0.0f, sum_down = 0.0f;
  for (int day = d - 2; day <= d; ++day) {
    RuleVote votes[GROUP_RULES];
    int16_t messages[GROUP_RULES], order[GROUP_RULES], fired[GROUP_RULES];
    // Votes are cleared for each day, or a weak-trend vote of the previous day would carry over
    // into a day on which that rule is silent.
    rate_clear_votes(votes, messages, order, GROUP_RULES);
    for (Rule rule : kRules) rule(s, g, day + IND_FIRST_OUT, votes);
    float u, n, w;
    rate_combine_votes(votes, u, n, w, fired, GROUP_RULES);
    sum_up += u;
    sum_neutral += n;
    sum_down += w;
  }
  // The three days weigh the same: combined up values of 60, 30 and 90 give 60.
  up = sum_up * (1.0f / 3.0f);
  neutral = sum_neutral * (1.0f / 3.0f);
  down = sum_down * (1.0f / 3.0f);
}
