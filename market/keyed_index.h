// The index file of a keyed record file: header words, the page codec and the
// B-tree operations, done in a transaction that writes nothing unless every
// page it touched passed its checks.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr int KF_BLOCK = 512;
constexpr int KF_PAGE_KEYS = 81;       // keys a page holds at most
constexpr int KF_PAGE_KEY_BYTES = 228;  // bytes 256..483
constexpr int KF_MAX_NUMBER = 32767;

// Header words of block 1.
constexpr int KF_NEXT_PAGE = 18, KF_FREE_PAGE = 20, KF_NEXT_RECORD = 22, KF_FREE_RECORD = 24,
              KF_ROOTS = 28, KF_SIGNATURE = 108, KF_CREATED = 114;
extern const uint8_t kf_signature[6];

uint16_t kf_word(const uint8_t* b, int at);
void kf_put_word(uint8_t* b, int at, uint16_t v);

// Unsigned bytes; a prefix sorts first.
int kf_compare(std::string_view a, std::string_view b);

struct KfPage {
  uint8_t type = 0;  // 0 leaf, 1 inner
  std::vector<std::string> keys;
  std::vector<uint16_t> ptrs;  // leaf: record numbers; inner: child right of the key
  uint16_t first = 0;          // word 84: inner, the first page below; leaf, the next leaf
  uint16_t prev = 0, parent = 0, next = 0;
};

int kf_page_key_bytes(const KfPage& p);
bool kf_page_fits(const KfPage& p);
// Decodes and checks a page: type, count, offsets, page numbers 2..last_page.
bool kf_decode_page(const uint8_t* block, int last_page, KfPage& out);
void kf_encode_page(const KfPage& p, uint8_t* block);

// The open index and record file as a transaction sees them.
struct KfFiles {
  int idx = -1, dat = -1;
  uint8_t header[KF_BLOCK] = {};
  long idx_blocks = 0;  // blocks in the .IDX
  long dat_size = 0;    // bytes in the .DAT
  int record_length = 0;
};

struct KfTxn {
  explicit KfTxn(KfFiles& f);
  KfFiles& files;
  uint8_t header[KF_BLOCK];
  bool header_dirty = false;
  std::map<uint16_t, KfPage> pages;
  std::map<uint16_t, bool> dirty;
  std::map<uint16_t, std::array<uint8_t, KF_BLOCK>> raw;  // freed pages
  std::map<int, std::vector<uint8_t>> records;            // record writes
  long page_end;  // last page number in use, allocations included
  bool failed = false;
  int budget;  // upward steps left (a cycle of parent links cannot hang)
  int key = 0;

  KfPage* get(uint16_t page);
  void touch(uint16_t page) { dirty[page] = true; }
  uint16_t root() const { return kf_word(header, KF_ROOTS + 2 * key); }
  void set_root(uint16_t page);
  uint16_t alloc_page();
  void free_page(uint16_t page);
  bool fail() { failed = true; return false; }

  // Records: whole-record reads, allocation (zeroed) and freeing.
  bool record_valid(int number) const;
  bool read_record(int number, std::vector<uint8_t>& out);
  int alloc_record();
  void free_record(int number);

  // Writes everything; 0 or the first write error. `index_written` tells
  // whether any index page changed.
  int commit(bool& index_written);
};

struct KfSearch {
  uint16_t leaf = 0;
  int pos = 0;  // 0-based: the found key, or where the key would go
  bool found = false;
  int last = -1;  // 0-based key compared last on the leaf, -1 none
};

// Descends from the root of txn.key; false on a damaged page or empty tree.
bool kf_search(KfTxn& t, std::string_view key, KfSearch& out);
// Inserts a key (found keys are left alone): true when done.
bool kf_insert(KfTxn& t, std::string_view key, uint16_t record);
// Removes a key at a leaf position.
bool kf_remove(KfTxn& t, uint16_t leaf, int pos);
// First/last non-empty leaf of the tree.
bool kf_edge_leaf(KfTxn& t, bool last, uint16_t& leaf);
// The next or previous non-empty leaf along the level.
bool kf_step_leaf(KfTxn& t, uint16_t from, bool forward, uint16_t& leaf);
