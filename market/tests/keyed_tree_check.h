// Test tools for keyed index files, written apart from the engine: a checker
// of every page and chain, and a bulk writer of valid multi-level trees.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using KeyList = std::vector<std::pair<std::string, int>>;  // key, record number

struct TreeCheck {
  std::string error;         // empty when every rule holds
  std::vector<KeyList> keys;  // per key number, in key order
  std::vector<int> levels;    // per key number, 0 for an empty tree
};

// Checks the pair: page layout, ascending keys per level, separators equal to
// the first key below, word 84 and the links, free chains apart from pages and
// records in use (records of every tree).
TreeCheck check_keyed_files(const std::string& idx_path, const std::string& dat_path,
                            int record_length);

// Writes a fresh pair holding `keys` (ascending) under key 0 with at most
// `leaf_keys` keys a leaf and `inner_keys` keys an inner page; record r holds
// its key in bytes 0..7. Pages are numbered leaves first, then level by level.
void write_keyed_tree(const std::string& base_path, const KeyList& keys, int leaf_keys,
                      int inner_keys, int record_length = 128);
