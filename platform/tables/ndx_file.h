// The dBASE III index file: a 512-byte header block, then B-tree blocks of
// a key count and groups (child block, record number, key).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/tables/counting_allocator.h"

constexpr int kNdxBlockBytes = 512;
constexpr int kNdxMaxKeyLength = 100;

// Sorted (key, record) pairs: character keys as bytes, numeric keys as doubles.
struct NdxEntries {
  bool numeric = false;
  int key_length = 0;
  TblVector<char> keys;  // key_length bytes per entry (character keys)
  TblVector<double> numbers;
  TblVector<uint32_t> records;
  size_t size() const { return records.size(); }
  const char* key(size_t i) const { return keys.data() + i * key_length; }
};

struct NdxHeader {
  uint32_t root = 0, blocks = 0;
  int key_length = 0, keys_per_block = 0, key_type = 0, group_length = 0;
  bool unique = false;
  TblString expression;
};

inline int ndx_group_length(int key_length) { return (key_length + 8 + 3) & ~3; }

// Negative, zero or positive as entry a sorts before, with or after b.
int ndx_compare(const NdxEntries& e, size_t a, size_t b);

// The whole file for the entries (bulk-built, leaves first, root last).
void ndx_build_file(const NdxEntries& entries, std::string_view expression, bool unique,
                    TblVector<uint8_t>& out);

// Header fields of block 0; false when they cannot belong to an index
// (key length 0 or above 100, a group length unlike the key length's, an
// unknown key type, no expression, a root outside the file).
bool ndx_parse_header(const uint8_t* data, size_t size, NdxHeader& out);

// Walks the tree from the root and collects the leaves' entries in order.
// False on damage: a block outside the file or reached twice, a key count
// above the maximum, a record number outside 1..max_record, keys out of order.
bool ndx_read_entries(const uint8_t* data, size_t size, const NdxHeader& header,
                      uint32_t max_record, NdxEntries& out);
