// Vote decoding and combination.
#include "market/indicators/rule_votes.h"

#include <algorithm>

#include "market/indicators/indicator_math.h"

// Decodes packed votes and folds them into one split of up, neutral and down. Slots must be
// cleared first, because a zero vote means the rule stays out. rate_finish_set calls
// rate_combine_votes, which sorts the decoded votes by strength and applies them through
// rate_combine_step; the two extreme-value tests stand apart.
void rate_clear_votes(RuleVote* votes, int16_t* messages, int16_t* order, int n) {
  for (int i = 0; i < n; ++i) {
    order[i] = static_cast<int16_t>(i);
    votes[i] = 0;
    messages[i] = 0;
  }
}

void rate_decode_vote(int code, float& up, float& neutral, float& down) {
  up = static_cast<float>(ind_cut_int(static_cast<float>(code) * 0.01f)) * 0.01f;
  down = static_cast<float>(code % 100) * 0.01f;
  // 3863 (0.38 up, 0.63 down) would leave a negative neutral share.
  neutral = std::max(1.0f - up - down, 0.0f);
}

// Multiplies share by share and rescales to a sum of 1. Starting at 0.33/0.34/0.33, a vote of
// 0.70/0/0.30 gives exactly that vote; a second one gives about 0.84 and 0.16. A neutral share of
// zero stays zero.
void rate_combine_step(float rule_up, float rule_neutral, float rule_down, float& up,
                       float& neutral, float& down) {
  float x = up * rule_up + down * rule_down + neutral * rule_neutral;
  if (!(x > 0)) return;  // a vote that leaves no share would divide by zero
  up = rule_up * (up / x);
  neutral = neutral / x * rule_neutral;
  down = down / x * rule_down;
}

int rate_combine_votes(const RuleVote* votes, float& up, float& neutral, float& down,
                       int16_t* fired, int n) {
  up = 0.33f;
  neutral = 0.34f;
  down = 0.33f;
  int order[RuleVoteSet::MAX_RULES], keys[RuleVoteSet::MAX_RULES];
  float shares[RuleVoteSet::MAX_RULES][3];
  int count = 0;
  n = std::min(n, RuleVoteSet::MAX_RULES);
  for (int i = 0; i < n; ++i) {
    if (votes[i] == 0) continue;
    float ru, rn, rd;
    rate_decode_vote(votes[i], ru, rn, rd);
    int key = ind_cut_int(std::max(ru, rd) * 100.0f + 0.5f);
    fired[count] = static_cast<int16_t>(i);
    // Ascending keys; among equal keys the later rule comes first.
    int at = count;
    // The search needs no bound because the last key is at least `key`. With keys 63 and 70,
    // another 70 goes in at place 1.
    if (count > 0 && key <= keys[count - 1]) {
      at = 0;
      while (keys[at] < key) ++at;
    }
    for (int j = count; j > at; --j) {
      order[j] = order[j - 1];
      keys[j] = keys[j - 1];
    }
    order[at] = i;
    keys[at] = key;
    // Stored by rule index, so sorting moves only the order and key entries.
    shares[i][0] = ru;
    shares[i][1] = rn;
    shares[i][2] = rd;
    ++count;
  }
  for (int j = 0; j < count; ++j) {
    const float* r = shares[order[j]];
    rate_combine_step(r[0], r[1], r[2], up, neutral, down);
  }
  return count;
}

void rate_finish_set(const RuleVoteSet& set, float& up, float& neutral, float& down,
                     int16_t* messages, int16_t none_message) {
  int16_t fired[RuleVoteSet::MAX_RULES];
  rate_combine_votes(set.votes, up, neutral, down, fired, set.n);
  bool any = false;
  for (int i = 0; i < set.n; ++i) {
    messages[i] = set.messages[i];
    any = any || messages[i] != 0;
  }
  if (!any) messages[0] = none_message;
}

// Compares with up to n - 1 earlier values, fewer near the start; index 0 always passes.
int rate_is_highest(const float* series, int n, int index) {
  for (int j = index - 1; j > index - n && j >= 0; --j)
    if (series[j] > series[index]) return 0;
  return 1;
}

int rate_is_lowest(const float* series, int n, int index) {
  for (int j = index - 1; j > index - n && j >= 0; --j)
    if (series[j] < series[index]) return 0;
  return 1;
}
