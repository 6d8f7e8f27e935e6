// Page checker and bulk tree writer for the keyed file tests.
#include "market/tests/keyed_tree_check.h"

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string here rather than an error; the checker then
// reports it as a bad index size.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads an unsigned word, low byte first: bytes 6C 15 give 0x156C, which is 5484. The casts keep a
// byte of 0x80 or more from turning negative. Both `at` and `at + 1` must lie inside the string,
// as nothing is checked here.
int word(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

void put(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// One decoded index page. keys[i] belongs with ptrs[i], a record number on a leaf and a child page
// on an inner page. `first` is word 84, which stands before the pointers and has no key: on a leaf
// it repeats `next`, on an inner page it names the leftmost page of the level below.
struct RawPage {
  int type, n, first, prev, parent, next;
  std::vector<std::string> keys;
  std::vector<int> ptrs;
};

// Compares as unsigned bytes over the shorter length and puts the shorter key first on a tie, so
// "AB" comes before "ABC". Equal keys are not less, which lets the order check reject duplicates
// too.
bool less(const std::string& a, const std::string& b) {
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c < 0 || (c == 0 && a.size() < b.size());
}

}  // namespace

// Walks each of the 11 trees from its root one whole level at a time, then follows the two free
// chains. The trees go first because the chains are compared with the pages and records they were
// seen to use. The first broken rule ends the check, so the key lists may be incomplete when
// `error` is set.
TreeCheck check_keyed_files(const std::string& idx_path, const std::string& dat_path,
                            int record_length) {
  TreeCheck out;
  out.keys.resize(11);
  out.levels.resize(11);
  std::string idx = slurp(idx_path);
  long dat_size = static_cast<long>(slurp(dat_path).size());
  std::ostringstream err;
  auto fail = [&](const std::string& what) {
    if (out.error.empty()) out.error = what;
    return out;
  };
  // Block 1 is the header, so even an index with empty trees has 512 bytes. Reading the header
  // words below relies on this test.
  if (idx.size() < 512 || idx.size() % 512) return fail("index size");
  int blocks = static_cast<int>(idx.size() / 512);
  int next_page = word(idx, 18), next_record = word(idx, 22);
  std::map<int, RawPage> seen;
  // Decodes page `no`, which starts at (no - 1) * 512, and checks its layout. Word 18 of the
  // header is the next page number to be given out, so a valid page lies below it. Keys and
  // pointers are appended, so `p` must come in fresh.
  auto page = [&](int no, RawPage& p) -> bool {
    if (no < 2 || no > blocks || no >= next_page) return false;
    std::string b = idx.substr(static_cast<size_t>(no - 1) * 512, 512);
    p.type = static_cast<uint8_t>(b[0]);
    p.n = static_cast<uint8_t>(b[249]);
    p.first = word(b, 84);
    p.prev = word(b, 250);
    p.parent = word(b, 252);
    p.next = word(b, 254);
    // Pointer i lies at 84 + 2 * i, so the 81st takes bytes 246 and 247. An 82nd would run into
    // the key count at byte 249.
    if (p.type > 1 || p.n > 81) return false;
    // Bytes 1 to n + 1 hold running key offsets, the last one marking the end. Keys of 3 and 2
    // bytes give offsets 1, 4 and 6, with their text at bytes 256-258 and 259-260.
    int off = 1;
    for (int i = 1; i <= p.n; ++i) {
      if (static_cast<uint8_t>(b[i]) != off) return false;
      int end = static_cast<uint8_t>(b[i + 1]);
      // An empty key is refused as well as a falling offset. The limit of 229 leaves 228 bytes of
      // key text, the last of them at byte 483.
      if (end <= off || end > 229) return false;
      p.keys.push_back(b.substr(255 + off, end - off));
      p.ptrs.push_back(word(b, 84 + 2 * i));
      off = end;
    }
    for (int i = off + 255; i < 484; ++i)
      if (b[i]) return false;  // freed key bytes are zero
    return true;
  };
  std::set<int> records_in_use;
  for (int k = 0; k < 11; ++k) {
    int root = word(idx, 28 + 2 * k);
    if (root == 0) continue;
    std::vector<int> level{root};
    int expected_parent_for_root = 0;
    std::map<int, int> parent_of{{root, expected_parent_for_root}};
    std::string last_key;
    bool have_last = false;
    for (int depth = 0;; ++depth) {
      if (depth > 20) return fail("too deep");
      std::vector<RawPage> ps;
      for (size_t i = 0; i < level.size(); ++i) {
        RawPage p;
        if (!page(level[i], p)) return fail("bad page " + std::to_string(level[i]));
        // `seen` is shared by all trees, so this catches a page reached twice in one tree and a
        // page that two trees share.
        if (!seen.emplace(level[i], p).second) return fail("page twice");
        if (p.parent != parent_of[level[i]]) return fail("parent link " + std::to_string(level[i]));
        // The side links run across the whole level, also between pages with different parents,
        // and are 0 at both ends.
        if (p.prev != (i ? level[i - 1] : 0)) return fail("prev link " + std::to_string(level[i]));
        if (p.next != (i + 1 < level.size() ? level[i + 1] : 0))
          return fail("next link " + std::to_string(level[i]));
        if (p.type != (ps.empty() ? p.type : ps[0].type)) return fail("mixed level");
        // Only a tree that is a single leaf may be empty.
        if (p.n == 0 && !(level.size() == 1 && depth == 0 && p.type == 0))
          return fail("empty page " + std::to_string(level[i]));
        int bytes = 0;
        for (auto& key : p.keys) {
          bytes += static_cast<int>(key.size());
          // last_key carries over from page to page, so this also compares the last key of one
          // page with the first key of the next.
          if (have_last && !less(last_key, key)) return fail("order at " + std::to_string(level[i]));
          last_key = key;
          have_last = true;
        }
        if (bytes > 228) return fail("bytes");
        ps.push_back(p);
      }
      // Each level starts again from its smallest key, so the order check must forget the level
      // above.
      have_last = false;
      if (ps[0].type == 0) {
        for (auto& p : ps) {
          if (p.first != p.next) return fail("leaf word 84");
          for (int i = 0; i < p.n; ++i) {
            out.keys[k].push_back({p.keys[i], p.ptrs[i]});
            // A record has one entry under key 0, while several entries of another key may point
            // to the same record.
            if (k == 0 && !records_in_use.insert(p.ptrs[i]).second) return fail("record twice");
            // Records count from 1, so record r ends at r * record_length. With length 128, record
            // 4 needs a data file of at least 512 bytes.
            if (p.ptrs[i] < 1 || p.ptrs[i] >= next_record ||
                static_cast<long>(p.ptrs[i]) * record_length > dat_size)
              return fail("record number");
          }
        }
        out.levels[k] = depth + 1;
        break;
      }
      std::vector<int> below;
      for (size_t i = 0; i < ps.size(); ++i) {
        // Each inner page of a level repeats the same word 84, but that child is taken once, from
        // the first page. With children A, B, C, D and two keys a page, the first page holds A in
        // word 84 and points to B and C; the second also holds A but points to D alone.
        if (ps[i].first != ps[0].first) return fail("inner word 84 differs");
        if (i == 0) {
          below.push_back(ps[i].first);
          parent_of[ps[i].first] = level[i];
        }
        for (int c : ps[i].ptrs) {
          below.push_back(c);
          parent_of[c] = level[i];
        }
      }
      // Separators equal the first key of the page right of them.
      std::map<int, std::string> sep;
      // The leftmost child gets no entry here, as no key stands for it.
      for (auto& p : ps)
        for (int i = 0; i < p.n; ++i) sep[p.ptrs[i]] = p.keys[i];
      for (int c : below) {
        RawPage cp;
        if (!page(c, cp)) return fail("bad child " + std::to_string(c));
        if (sep.count(c) && (cp.n == 0 || cp.keys[0] != sep[c]))
          return fail("separator of " + std::to_string(c));
      }
      // `below` was gathered from left to right; the link and order checks of the next round
      // depend on that order.
      level = below;
    }
  }
  // Runs after all trees are read. An entry under keys 1 to 10 must name a record that key 0 also
  // holds; the test is skipped when tree 0 is empty.
  for (int k = 1; k < 11; ++k)
    for (auto& [key, rec] : out.keys[k])
      if (!records_in_use.count(rec) && !out.keys[0].empty()) return fail("key of a freed record");
  // Free page chain.
  std::set<int> chain;
  // A free page keeps the number of the next free one in its first word, and 0 ends the chain. The
  // range test in the body comes before the loop step reads through p, so a bad number cannot lead
  // outside the index.
  for (int p = word(idx, 20); p; p = word(idx, static_cast<size_t>(p - 1) * 512)) {
    if (p < 2 || p >= next_page || p > blocks) return fail("free page number");
    if (seen.count(p)) return fail("page in use and free");
    if (!chain.insert(p).second) return fail("free page cycle");
    std::string b = idx.substr(static_cast<size_t>(p - 1) * 512, 512);
    for (int i = 2; i < 512; ++i)
      if (b[i]) return fail("free page not zero");
  }
  std::string dat = slurp(dat_path);
  std::set<int> rchain;
  // Free records are chained in the same way, through the first word of each record in the data
  // file. The number is checked before it is used as a position.
  for (int r = word(idx, 24); r;) {
    if (r < 1 || r >= next_record || static_cast<long>(r) * record_length > dat_size)
      return fail("free record number");
    if (records_in_use.count(r)) return fail("record in use and free");
    if (!rchain.insert(r).second) return fail("free record cycle");
    size_t at = static_cast<size_t>(r - 1) * record_length;
    for (int i = 2; i < record_length; ++i)
      if (dat[at + i]) return fail("free record not zero");
    r = word(dat, at);
  }
  return out;
}

// Builds the pages in memory from the leaves up, then lays them out as blocks. `keys` must be
// ascending already and both page limits at least 1, or the loops would not advance. The caller
// also has to keep the key text of a page within 228 bytes, as it is not measured here.
void write_keyed_tree(const std::string& base_path, const KeyList& keys, int leaf_keys,
                      int inner_keys, int record_length) {
  struct Out {
    int type = 0, first = 0, prev = 0, parent = 0, next = 0;
    std::vector<std::string> keys;
    std::vector<int> ptrs;
  };
  // Two unused entries make the vector index equal the page number.
  std::vector<Out> pages(2);  // numbered from 2
  std::vector<int> level;
  // Leaves are filled in turn and the last takes the rest: 7 keys at 3 a leaf give leaves of 3, 3
  // and 1.
  for (size_t i = 0; i < keys.size(); i += leaf_keys) {
    Out p;
    for (size_t j = i; j < keys.size() && j < i + leaf_keys; ++j) {
      p.keys.push_back(keys[j].first);
      p.ptrs.push_back(keys[j].second);
    }
    level.push_back(static_cast<int>(pages.size()));
    pages.push_back(p);
  }
  auto link = [&](const std::vector<int>& lv) {
    for (size_t i = 0; i < lv.size(); ++i) {
      pages[lv[i]].prev = i ? lv[i - 1] : 0;
      pages[lv[i]].next = i + 1 < lv.size() ? lv[i + 1] : 0;
      if (pages[lv[i]].type == 0) pages[lv[i]].first = pages[lv[i]].next;
    }
  };
  link(level);
  while (level.size() > 1) {
    std::vector<int> up;
    // The first inner page takes the first page below through word 84.
    size_t i = 1;
    bool first = true;
    while (i < level.size()) {
      Out p;
      p.type = 1;
      p.first = level[0];
      int no = static_cast<int>(pages.size());
      // Although all pages of the level name level[0] in word 84, only the first one is its
      // parent.
      if (first) pages[level[0]].parent = no;
      first = false;
      for (int c = 0; c < inner_keys && i < level.size(); ++c, ++i) {
        p.keys.push_back(pages[level[i]].keys[0]);
        p.ptrs.push_back(level[i]);
        pages[level[i]].parent = no;
      }
      up.push_back(no);
      pages.push_back(p);
    }
    link(up);
    level = up;
  }
  // The two unused entries stand for one block, the header: with 3 pages the vector has 5 entries
  // and the index 4 blocks.
  std::string idx(pages.size() * 512 - 512, '\0');
  for (size_t no = 2; no < pages.size(); ++no) {
    const Out& p = pages[no];
    size_t at = (no - 1) * 512;
    idx[at] = static_cast<char>(p.type);
    idx[at + 249] = static_cast<char>(p.keys.size());
    put(idx, at + 84, p.first);
    put(idx, at + 250, p.prev);
    put(idx, at + 252, p.parent);
    put(idx, at + 254, p.next);
    int off = 1;
    for (size_t i = 0; i < p.keys.size(); ++i) {
      idx[at + 1 + i] = static_cast<char>(off);
      idx.replace(at + 255 + off, p.keys[i].size(), p.keys[i]);
      off += static_cast<int>(p.keys[i].size());
      put(idx, at + 84 + 2 * (i + 1), p.ptrs[i]);
    }
    // The offset after the last key marks its end; a reader needs it to know that key's length.
    if (!p.keys.empty()) idx[at + 1 + p.keys.size()] = static_cast<char>(off);
  }
  int max_record = 0;
  for (auto& [k, r] : keys) max_record = std::max(max_record, r);
  // The next free page and record numbers. Words 20 and 24 stay 0, so both free chains are empty.
  put(idx, 18, static_cast<int>(pages.size()));
  put(idx, 22, max_record + 1);
  put(idx, 28, level.empty() ? 0 : level[0]);
  const unsigned char sig[6] = {0xF6, 0xB7, 0xDB, 0x9A, 0xC6, 0xFB};
  idx.replace(108, 6, reinterpret_cast<const char*>(sig), 6);
  idx.replace(114, 8, "01/02/93");
  // The data file is never shorter than one block, even without keys.
  std::string dat(std::max<size_t>(512, static_cast<size_t>(max_record) * record_length), '\0');
  for (auto& [k, r] : keys) dat.replace(static_cast<size_t>(r - 1) * record_length, std::min<size_t>(8, k.size()), k.substr(0, 8));
  std::ofstream(base_path + ".IDX", std::ios::binary) << idx;
  std::ofstream(base_path + ".DAT", std::ios::binary) << dat;
}
