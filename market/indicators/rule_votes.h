// Rating rule votes and their combination into up, neutral and down shares,
// and the extreme-value tests the rules use.
#pragma once
#include <cstdint>

// A rule's vote: up percent x 100 + down percent (7020 = 0.70 up, 0.20
// down); 0 = the rule did not vote.
using RuleVote = int16_t;

// The votes, message numbers (0 = none) and order of a rule set of n rules;
// rule i writes slot i - 1.
struct RuleVoteSet {
  static constexpr int MAX_RULES = 22;
  int n = 0;
  RuleVote votes[MAX_RULES] = {};
  int16_t messages[MAX_RULES] = {};
  int16_t order[MAX_RULES] = {};
};

void rate_clear_votes(RuleVote* votes, int16_t* messages, int16_t* order, int n);
void rate_decode_vote(int code, float& up, float& neutral, float& down);
// Returns how many rules fired; their indexes, in rule order, go to `fired`.
int rate_combine_votes(const RuleVote* votes, float& up, float& neutral, float& down,
                       int16_t* fired, int n);
void rate_combine_step(float rule_up, float rule_neutral, float rule_down, float& up,
                       float& neutral, float& down);
// Combines a filled set and hands out its message numbers; when no rule
// left one, the first becomes `none_message`.
void rate_finish_set(const RuleVoteSet& set, float& up, float& neutral, float& down,
                     int16_t* messages, int16_t none_message);
int rate_is_highest(const float* series, int n, int index);
int rate_is_lowest(const float* series, int n, int index);
