// The six-rule group rating over a loaded group's or ticker's series, and
// the series it reads, computed with the ticker indicator periods.
#pragma once
#include <cstdint>

#include "market/indicators/indicator_periods.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/rule_votes.h"

constexpr int GROUP_RULES = 6;

// Day-indexed outputs the rules read besides those kept in IndicatorWork
// (DI difference, ADX, the rising-volume index and its average).
struct GroupRatingSeries {
  float macd_line[IND_DAYS];
  float macd_signal[IND_DAYS];
  float macd_hist[IND_DAYS];
  float mfr[IND_DAYS];
  float obv_ratio[IND_DAYS];
};

// MACD (periods 1-3), DI difference (4), ADX (5), OBV ratio (8), money flow
// ratio (7) and the volume index (9) of the loaded history.
void ind_compute_group_series(IndicatorWork& s, GroupRatingSeries& g, const IndicatorPeriods& p);

// Rules 1-6 at series index a; each writes its vote into votes[rule - 1].
void er_group_rule_macd(const IndicatorWork& s, const GroupRatingSeries& g, int a, RuleVote* votes);
void er_group_rule_money_flow(const IndicatorWork& s, const GroupRatingSeries& g, int a,
                              RuleVote* votes);
void er_group_rule_dmi(const IndicatorWork& s, const GroupRatingSeries& g, int a, RuleVote* votes);
void er_group_rule_obv(const IndicatorWork& s, const GroupRatingSeries& g, int a, RuleVote* votes);
void er_group_rule_volume_index(const IndicatorWork& s, const GroupRatingSeries& g, int a,
                                RuleVote* votes);
void er_group_rule_weak_trend(const IndicatorWork& s, const GroupRatingSeries& g, int a,
                              RuleVote* votes);

// Table A (and B, which votes 5510 for a non-positive value rising by 1.0
// or more) of a value and its slope.
RuleVote er_group_table_vote(float value, float slope, bool table_b);

// The mean of the combined ratings of days d - 2, d - 1 and d (day indexes,
// 2 .. 165).
void er_rate_group_day(const IndicatorWork& s, const GroupRatingSeries& g, int d, float& up,
                       float& neutral, float& down);
