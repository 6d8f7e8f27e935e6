// NDX blocks written in bulk and read back with every link checked.
#include "platform/tables/ndx_file.h"

#include <cstring>

#include "platform/tables/byte_order.h"

namespace {
// Turns sorted entries into a complete index image in memory, and such an image back into entries.
// ndx_build_file packs the leaves, adds branch levels until one root remains, and fills block 0
// last, when the root and block count are known. For reading, ndx_parse_header comes first and its
// result steers ndx_read_entries, whose Walker descends from the root and gathers the leaf
// entries. Both directions use groups with the child block at 0, the record number at 4 and the
// key at 8. Numeric keys are stored low byte first, whatever the machine's own order.
void put_double(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
double get_double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

constexpr int kMaxDepth = 40;

// Keys a block holds so that a branch's extra child pointer still fits.
int keys_per_block(int group_length) { return (kNdxBlockBytes - 4) / group_length - 1; }

struct Node {
  uint32_t block;
  size_t last;  // entry index of the subtree's last key
};

void put_key(const NdxEntries& e, size_t i, uint8_t* group) {
  le_put32(group + 4, e.records[i]);
  if (e.numeric) put_double(group + 8, e.numbers[i]);
  else std::memcpy(group + 8, e.key(i), e.key_length);
}

// Walks depth first and appends leaf entries to out as it meets them, so a failed walk leaves a
// partial list there.
struct Walker {
  const uint8_t* data;
  uint32_t blocks;
  const NdxHeader& header;
  uint32_t max_record;
  NdxEntries& out;
  TblVector<uint8_t> seen;

  bool walk(uint32_t block, int depth) {
    // The range test must precede seen[block]. Marking blocks as seen stops loops and shared
    // subtrees, and the depth limit bounds the recursion.
    if (depth > kMaxDepth || block == 0 || block >= blocks || seen[block]) return false;
    seen[block] = 1;
    const uint8_t* b = data + static_cast<size_t>(block) * kNdxBlockBytes;
    int count = le_get16(b);
    int g = header.group_length;
    if (count > header.keys_per_block) return false;
    // The first child pointer decides: zero means a leaf, and the remaining groups must agree. An
    // empty leaf is all zeros and passes with no entries.
    bool leaf = le_get32(b + 4) == 0;
    // keys_per_block comes from the file itself, so the groups are also measured against the block
    // size before they are read.
    if (4 + count * g + (leaf ? 0 : 4) > kNdxBlockBytes) return false;
    for (int i = 0; i < count; ++i) {
      const uint8_t* group = b + 4 + i * g;
      uint32_t child = le_get32(group);
      if ((child == 0) != leaf) return false;
      if (!leaf) {
        // Keys in branches are not compared; order is checked on the leaf entries alone.
        if (!walk(child, depth + 1)) return false;
        continue;
      }
      uint32_t record = le_get32(group + 4);
      if (record == 0 || record > max_record) return false;
      out.records.push_back(record);
      if (out.numeric) out.numbers.push_back(get_double(group + 8));
      else out.keys.insert(out.keys.end(), group + 8, group + 8 + out.key_length);
      size_t n = out.size();
      // Comparing with the previous entry works across block borders too, as out runs on from leaf
      // to leaf. Equal keys are accepted.
      if (n > 1 && ndx_compare(out, n - 2, n - 1) > 0) return false;
    }
    if (!leaf) {
      uint32_t child = le_get32(b + 4 + count * g);
      if (child == 0 || !walk(child, depth + 1)) return false;
    }
    return true;
  }
};
}  // namespace

int ndx_compare(const NdxEntries& e, size_t a, size_t b) {
  if (e.numeric) {
    if (e.numbers[a] < e.numbers[b]) return -1;
    return e.numbers[a] > e.numbers[b] ? 1 : 0;
  }
  return std::memcmp(e.key(a), e.key(b), e.key_length);
}

void ndx_build_file(const NdxEntries& e, std::string_view expression, bool unique,
                    TblVector<uint8_t>& out) {
  const int g = ndx_group_length(e.key_length);
  const int per_block = keys_per_block(g);
  const size_t n = e.size();
  TblVector<Node> level;
  out.assign(kNdxBlockBytes, 0);
  uint32_t next_block = 1;
  // Growing out may move it, so a pointer from block_at is good only until the next new_block.
  // Numbering starts at 1 because block 0 is the header.
  auto new_block = [&]() {
    out.resize(out.size() + kNdxBlockBytes, 0);
    return next_block++;
  };
  auto block_at = [&](uint32_t block) { return out.data() + size_t(block) * kNdxBlockBytes; };

  // An empty index still gets one leaf, so that there is a root to point to.
  size_t leaves = n == 0 ? 1 : (n + per_block - 1) / per_block;
  for (size_t i = 0; i < leaves; ++i) {
    // Entries are spread evenly instead of leaving a short last leaf: with 8-byte keys a block
    // takes 30, so 70 entries go into 3 leaves of 23, 23 and 24.
    size_t first = i * n / leaves, end = (i + 1) * n / leaves;
    uint32_t block = new_block();
    uint8_t* b = block_at(block);
    le_put16(b, static_cast<uint16_t>(end - first));
    for (size_t k = first; k < end; ++k) put_key(e, k, b + 4 + (k - first) * g);
    level.push_back({block, end == 0 ? 0 : end - 1});
  }
  while (level.size() > 1) {
    TblVector<Node> upper;
    size_t children = level.size();
    // A branch has one more child than it has keys, so 30 keys serve 31 children.
    size_t fanout = per_block + 1;
    size_t nodes = (children + fanout - 1) / fanout;
    for (size_t i = 0; i < nodes; ++i) {
      size_t first = i * children / nodes, end = (i + 1) * children / nodes;
      uint32_t block = new_block();
      uint8_t* b = block_at(block);
      le_put16(b, static_cast<uint16_t>(end - first - 1));
      for (size_t c = first; c < end; ++c) {
        uint8_t* group = b + 4 + (c - first) * g;
        le_put32(group, level[c].block);
        // The key beside a child is the last one in its subtree. The final child gets a pointer
        // only, and its last key goes up to the parent level through upper.
        if (c + 1 < end) put_key(e, level[c].last, group);
      }
      upper.push_back({block, level[end - 1].last});
    }
    level.swap(upper);
  }
  uint8_t* h = out.data();
  le_put32(h, level[0].block);
  le_put32(h + 4, next_block);
  le_put16(h + 12, static_cast<uint16_t>(e.key_length));
  le_put16(h + 14, static_cast<uint16_t>(per_block));
  le_put16(h + 16, e.numeric ? 1 : 0);
  le_put16(h + 18, static_cast<uint16_t>(g));
  le_put16(h + 22, unique ? 1 : 0);
  // The text area is 488 bytes; stopping at 487 keeps the terminating zero that ndx_parse_header
  // insists on.
  size_t len = expression.size() < 487 ? expression.size() : 487;
  std::memcpy(h + 24, expression.data(), len);
}

bool ndx_parse_header(const uint8_t* data, size_t size, NdxHeader& out) {
  if (size < static_cast<size_t>(kNdxBlockBytes)) return false;
  out.root = le_get32(data);
  out.blocks = le_get32(data + 4);
  out.key_length = le_get16(data + 12);
  out.keys_per_block = le_get16(data + 14);
  out.key_type = le_get16(data + 16);
  out.group_length = le_get16(data + 18);
  out.unique = le_get16(data + 22) != 0;
  if (out.key_length < 1 || out.key_length > kNdxMaxKeyLength) return false;
  if (out.key_type != 0 && out.key_type != 1) return false;
  // Numeric keys are read as 8-byte doubles, so no other length will do.
  if (out.key_type == 1 && out.key_length != 8) return false;
  if (out.group_length != ndx_group_length(out.key_length)) return false;
  if (out.keys_per_block < 1) return false;
  const char* text = reinterpret_cast<const char*>(data + 24);
  size_t len = strnlen(text, kNdxBlockBytes - 24);
  if (len == 0 || len == static_cast<size_t>(kNdxBlockBytes - 24)) return false;
  out.expression.assign(text, len);
  uint64_t file_blocks = size / kNdxBlockBytes;
  if (out.root == 0 || out.root >= file_blocks) return false;
  return true;
}

// header must have passed ndx_parse_header, because its group and key lengths are used unchecked.
bool ndx_read_entries(const uint8_t* data, size_t size, const NdxHeader& header,
                      uint32_t max_record, NdxEntries& out) {
  out.numeric = header.key_type == 1;
  out.key_length = header.key_length;
  out.keys.clear();
  out.numbers.clear();
  out.records.clear();
  // The block limit comes from the actual size, not from header.blocks; a partial block at the end
  // does not count.
  uint64_t file_blocks = size / kNdxBlockBytes;
  Walker w{data, static_cast<uint32_t>(file_blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : file_blocks),
           header, max_record, out, {}};
  w.seen.assign(w.blocks, 0);
  return w.walk(header.root, 0);
}
