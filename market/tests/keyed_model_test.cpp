// Random operations on a keyed file checked against a model, with every page
// and chain checked after each step. ORV_MODEL_STEPS and ORV_MODEL_SEEDS make
// a longer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "market/tests/keyed_test_pair.h"
#include "market/tests/keyed_tree_check.h"
#include "testsupport/testsupport.h"

namespace {

// Runs random stores, deletes, gets and walk steps on a keyed file and on an in-memory model, and
// compares the two after each step. A pool of keys is built first; keys drawn from it go to both
// sides, and the model predicts the record number, text and walk position. The checker then reads
// the files from disk, and its key lists must equal the model's maps. One generator makes both the
// pool and the steps, so a seed repeats a run exactly.
std::vector<std::string> make_pool(int kind, std::mt19937& rng) {
  std::set<std::string> pool;
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  switch (kind) {
    case 0:
      // Starts at 1 because keys are passed and returned as zero-ended text, which could not hold
      // a zero byte.
      for (int c = 1; c < 256; ++c) pool.insert(std::string(1, static_cast<char>(c)));
      break;
    case 1: {
      // Few letters and short lengths give many keys that are prefixes of others, and '\xff' must
      // sort last, as an unsigned byte. Repeats fall away in the set, so the pool can be smaller
      // than 300.
      const char alphabet[] = {'A', 'B', 'C', 'a', 'b', '\x7f', '\xff'};
      for (int i = 0; i < 300; ++i) {
        std::string k;
        for (int n = 1 + pick(3); n; --n) k += alphabet[pick(7)];
        pool.insert(k);
      }
      break;
    }
    case 2:
      while (pool.size() < 1500) pool.insert(numbered("T", 1000000 + pick(9000000)));
      break;
    default: {
      std::vector<std::string> stems;
      for (int i = 0; i < 6; ++i) {
        std::string s;
        for (int n = 0; n < 64; ++n) s += static_cast<char>('A' + pick(3));
        stems.push_back(s);
      }
      while (pool.size() < 1200) {
        // Cutting six stems at lengths from 1 to 64 gives long keys with long common beginnings.
        // Half of them get a small last letter, so that they differ only at the end.
        std::string k = stems[pick(6)].substr(0, 1 + pick(64));
        if (pick(2)) k.back() = static_cast<char>('a' + pick(26));
        pool.insert(k);
      }
    }
  }
  return {pool.begin(), pool.end()};
}

// An unset or empty variable gives the fallback, while text that is not a number counts as 0.
int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Holds what the files should contain: for both keys a map from key to record, the 8-byte field of
// each record, and the walk position. The position is a key, not an iterator, so it stays usable
// after that key is deleted.
struct Model {
  std::map<std::string, int> keys[2];
  std::map<int, std::string> field;
  std::vector<int> free_records;
  int next_record = 1;
  bool pos_set = false;
  int pos_key = 0;
  std::string pos;

  int take_record() {
    if (!free_records.empty()) {
      // The record freed last is reused first, and the files must hand out numbers in the same
      // order.
      int r = free_records.back();
      free_records.pop_back();
      return r;
    }
    return next_record++;
  }
  // The key after / before the position, or none.
  const std::pair<const std::string, int>* step(bool forward) {
    auto& m = keys[pos_key];
    // The position need not be in the map. With keys A and C and position B, upper_bound gives C
    // for a step forward; lower_bound also gives C, and one step back from it gives A.
    auto it = forward ? m.upper_bound(pos) : m.lower_bound(pos);
    if (!forward) {
      if (it == m.begin()) return nullptr;
      --it;
    }
    return it == m.end() ? nullptr : &*it;
  }
};

void run_model(int kind, unsigned seed, int steps) {
  std::mt19937 rng(seed);
  std::vector<std::string> pool = make_pool(kind, rng);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  TestPair p;
  ASSERT_EQ(p.open(), 0);
  Model m;
  int deepest = 0;
  auto field_of = [](const std::string& k, int step) {
    // The step number in front makes a repeated store write a new value: step 12 with key "AB"
    // gives "12AB".
    return (std::to_string(step) + k).substr(0, 8);
  };
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("pool " + std::to_string(kind) + " seed " + std::to_string(seed) + " step " +
                 std::to_string(step));
    const std::string& k = pool[pick(static_cast<int>(pool.size()))];
    int op = pick(100);
    if (op < 40) {  // store, with or without the reopen
      std::string value = field_of(k, step);
      auto it = m.keys[0].find(k);
      int want = it != m.keys[0].end() ? it->second : m.take_record();
      ASSERT_EQ(p.call(op < 30 ? 'S' : 'T', k, 0, value.c_str()), want);
      m.keys[0][k] = want;
      m.field[want] = std::string(value.c_str(), strnlen(value.c_str(), 8));
      m.pos_set = true, m.pos_key = 0, m.pos = k;
    } else if (op < 58) {  // delete: the record's key-1 entries first
      auto it = m.keys[0].find(k);
      int rec = it == m.keys[0].end() ? 0 : it->second;
      // The map is ordered by key, so finding a record's entries means scanning all of it. Any
      // entry left behind would point to a freed record that a later store may give to another
      // key.
      for (auto k1 = m.keys[1].begin(); rec && k1 != m.keys[1].end();) {
        if (k1->second == rec) {
          ASSERT_EQ(p.call('Z', k1->first, 1), rec);
          k1 = m.keys[1].erase(k1);
        } else {
          ++k1;
        }
      }
      ASSERT_EQ(p.call('D', k), rec);
      if (rec) {
        m.keys[0].erase(k);
        // The position is left alone, even if the deleted key was the current one.
        m.free_records.push_back(rec);
      }
    } else if (op < 64) {  // a second key for a record
      const std::string& k1 = pool[pick(static_cast<int>(pool.size()))];
      // Key 1 takes at most 8 bytes, so longer pool keys are skipped.
      if (k1.size() > 8) continue;
      auto it = m.keys[0].find(k);
      int rec = it == m.keys[0].end() ? 0 : it->second;
      ASSERT_EQ(p.call('Q', k, 1, k1.c_str()), rec);
      // An entry that already exists keeps its old record, although the call still returns the
      // record of k.
      if (rec && !m.keys[1].count(k1)) m.keys[1][k1] = rec;
    } else if (op < 70) {
      auto it = m.keys[1].find(k);
      ASSERT_EQ(p.call('Z', k, 1), it == m.keys[1].end() ? 0 : it->second);
      if (it != m.keys[1].end()) m.keys[1].erase(it);
    } else if (op < 80) {  // get, on either key
      int key = pick(4) == 0 ? 1 : 0;
      auto it = m.keys[key].find(k);
      bool neighbour = pick(2);
      int got = p.call(neighbour ? 'Y' : 'G', k, key);
      // A get moves the position even when the key is absent, and to the other key's tree if that
      // was asked for.
      m.pos_set = true, m.pos_key = key, m.pos = k;
      if (it != m.keys[key].end()) {
        ASSERT_EQ(got, it->second);
        ASSERT_EQ(p.field, m.field[got]);
      } else {
        ASSERT_EQ(got, 0);
        if (neighbour && !m.keys[key].empty()) {
          // For an absent key this is the first greater key, and the entry before it is the
          // nearest smaller one. The end checks cover a key beyond either edge.
          auto after = m.keys[key].upper_bound(k);
          bool next_ok = after != m.keys[key].end() && after->first == p.text;
          bool prev_ok = after != m.keys[key].begin() && std::prev(after)->first == p.text;
          ASSERT_TRUE(next_ok || prev_ok) << p.text;
        }
      }
    } else {  // walk steps
      int w = pick(10);
      // One step in ten goes to each end and four in ten go each way, so walks often run for a
      // while before they are reset.
      char letter = w == 0 ? 'F' : w == 1 ? 'L' : w < 6 ? 'N' : 'P';
      const std::pair<const std::string, int>* want = nullptr;
      if (letter == 'F' || letter == 'L') {
        // On an empty tree the walk still switches to key 0, but the old position key is kept.
        m.pos_key = 0;
        auto& km = m.keys[0];
        if (!km.empty()) want = letter == 'F' ? &*km.begin() : &*km.rbegin();
        int got = p.call(letter);
        if (want) m.pos_set = true, m.pos = want->first;
        ASSERT_EQ(got, want ? want->second : 0);
      } else {
        if (m.pos_set) want = m.step(letter == 'N');
        ASSERT_EQ(p.call(letter), want ? want->second : 0);
        // A step that finds nothing keeps the position: after 'N' fails at the last key, 'P' gives
        // the key before it.
        if (want) m.pos = want->first;
      }
      if (want) {
        ASSERT_EQ(p.text, want->first.substr(0, KF_MAX_KEY));
        ASSERT_EQ(p.field, m.field[want->second]);
      }
    }
    TreeCheck c = check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128);
    ASSERT_EQ(c.error, "");
    deepest = std::max(deepest, c.levels[0]);
    for (int key = 0; key < 2; ++key)
      ASSERT_EQ(c.keys[key], KeyList(m.keys[key].begin(), m.keys[key].end()));
  }
  // Closing and opening again makes the final walks depend on what reached the disk.
  ASSERT_EQ(p.call('C'), 0);
  ASSERT_EQ(p.open(), 0);
  std::vector<std::string> forward, backward;
  for (int r = p.call('F'); r; r = p.call('N')) forward.push_back(p.text);
  for (int r = p.call('L'); r; r = p.call('P')) backward.insert(backward.begin(), p.text);
  std::vector<std::string> want;
  for (auto& [k, r] : m.keys[0]) want.push_back(k);
  EXPECT_EQ(forward, want);
  EXPECT_EQ(backward, want);
  for (auto& [k, r] : m.keys[0]) EXPECT_EQ(p.call('G', k), r);
  // The pools of longer keys must reach inner levels to mean anything.
  EXPECT_GE(deepest, kind == 3 ? 3 : 2) << "pool " << kind;
}

class KeyedModel : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(KeyedModel, AgreesWithTheModel) {
  int steps = env_int("ORV_MODEL_STEPS", 1500);
  int seeds = env_int("ORV_MODEL_SEEDS", 1);
  // The factor 7 is larger than the number of pools, so no two runs share a seed: pool 2 uses
  // 1002, then 1009.
  for (int s = 0; s < seeds; ++s) run_model(GetParam(), 1000u + 7u * s + GetParam(), steps);
}

INSTANTIATE_TEST_SUITE_P(Pools, KeyedModel, testing::Values(0, 1, 2, 3));
