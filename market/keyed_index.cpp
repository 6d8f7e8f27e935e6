// B-tree pages of the keyed record files and the operations on them.
#include "market/keyed_index.h"

#include <algorithm>
#include <cstring>

#include "market/keyed_file_io.h"

// Stores text keys in B-trees, one per key number, whose leaves hold record numbers and are
// chained in both directions. KfTxn keeps decoded pages, records and a header copy in memory;
// search, insert, delete and walks work on those, and commit writes them out. A failure sets a
// flag that makes later page fetches fail too, so the caller must drop the transaction without
// committing. Set the transaction's key before a call, since it selects the root.
const uint8_t kf_signature[6] = {0xF6, 0xB7, 0xDB, 0x9A, 0xC6, 0xFB};

// Low byte first: bytes 34 12 (hex) give 0x1234.
uint16_t kf_word(const uint8_t* b, int at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void kf_put_word(uint8_t* b, int at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Orders by unsigned bytes, and a prefix comes before the longer key: "AB" before "ABC". Pages on
// disk are sorted this way, so a different order would make stored keys unfindable.
int kf_compare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int kf_page_key_bytes(const KfPage& p) {
  int total = 0;
  for (const auto& k : p.keys) total += static_cast<int>(k.size());
  return total;
}

bool kf_page_fits(const KfPage& p) {
  return p.keys.size() <= KF_PAGE_KEYS && kf_page_key_bytes(p) <= KF_PAGE_KEY_BYTES;
}

// Zero means no page and is accepted just where a link may be absent. Page 1 is refused because
// that block is the header.
static bool page_number_ok(uint16_t v, int last_page, bool zero_ok) {
  if (v == 0) return zero_ok;
  return v >= 2 && v <= last_page;
}

// Unpacks and checks a block. Bytes 1 to n + 1 hold key offsets, counted from byte 255; words from
// 84 hold `first` and then the n pointers. Keys "AB" and "C" give offsets 1, 3, 4, so the second
// key is the one byte at 255 + 3. False means the block is not a usable page.
bool kf_decode_page(const uint8_t* b, int last_page, KfPage& out) {
  out = KfPage{};
  out.type = b[0];
  int n = b[249];
  if (out.type > 1 || n > KF_PAGE_KEYS) return false;
  if (out.type == 1 && n == 0) return false;
  out.first = kf_word(b, 84);
  out.prev = kf_word(b, 250);
  out.parent = kf_word(b, 252);
  out.next = kf_word(b, 254);
  bool inner = out.type == 1;
  // In a leaf `first` repeats the next link and may be 0; in an inner page it has to be a page
  // number.
  if (!page_number_ok(out.first, last_page, !inner) || !page_number_ok(out.prev, last_page, true) ||
      !page_number_ok(out.parent, last_page, true) || !page_number_ok(out.next, last_page, true))
    return false;
  if (n == 0) return true;
  if (b[1] != 1) return false;
  for (int i = 1; i <= n; ++i) {
    int from = b[i], to = b[i + 1];
    // Offsets must rise, so an empty key makes the page unreadable.
    if (to <= from || to > KF_PAGE_KEY_BYTES + 1) return false;
    out.keys.emplace_back(reinterpret_cast<const char*>(b + 255 + from), to - from);
    // In a leaf this is a record number, which is not checked here but when the record is read.
    uint16_t ptr = kf_word(b, 84 + 2 * i);
    if (inner && !page_number_ok(ptr, last_page, false)) return false;
    out.ptrs.push_back(ptr);
  }
  return true;
}

// Writes the layout kf_decode_page reads. The page must fit (kf_page_fits), because offsets are
// single bytes and nothing is checked here.
void kf_encode_page(const KfPage& p, uint8_t* b) {
  std::memset(b, 0, KF_BLOCK);
  b[0] = p.type;
  int n = static_cast<int>(p.keys.size());
  b[249] = static_cast<uint8_t>(n);
  kf_put_word(b, 84, p.first);
  kf_put_word(b, 250, p.prev);
  kf_put_word(b, 252, p.parent);
  kf_put_word(b, 254, p.next);
  int off = 1;
  for (int i = 1; i <= n; ++i) {
    const std::string& k = p.keys[i - 1];
    b[i] = static_cast<uint8_t>(off);
    std::memcpy(b + 255 + off, k.data(), k.size());
    off += static_cast<int>(k.size());
    kf_put_word(b, 84 + 2 * i, p.ptrs[i - 1]);
  }
  // The end of the last key, from which the decoder gets its length.
  if (n) b[n + 1] = static_cast<uint8_t>(off);
}

// ---- transaction ----

KfTxn::KfTxn(KfFiles& f) : files(f) {
  // Changes go to this copy; the slot's header is replaced in commit, so an abandoned transaction
  // leaves it as it was.
  std::memcpy(header, f.header, KF_BLOCK);
  page_end = f.idx_blocks;
  // Limits the work of splits and merges so that looped links in a damaged file come to an end: 84
  // blocks give 4 * (84 + 16) = 400 steps.
  budget = static_cast<int>(std::min<long>(4 * (f.idx_blocks + 16), 200000));
}

// Gives the page from memory, or reads and decodes it. A bad number, a page freed in this
// transaction or a failed read sets `failed` for good. After changing a page, call touch: commit
// writes the pages marked in `dirty`.
KfPage* KfTxn::get(uint16_t page) {
  if (failed || page < 2 || page > page_end || raw.count(page)) {
    failed = true;
    return nullptr;
  }
  auto it = pages.find(page);
  if (it != pages.end()) return &it->second;
  uint8_t b[KF_BLOCK];
  if (kfio_read_record(files.idx, page, KF_BLOCK, b) != KF_BLOCK) {
    failed = true;
    return nullptr;
  }
  KfPage p;
  if (!kf_decode_page(b, static_cast<int>(page_end), p)) {
    failed = true;
    return nullptr;
  }
  return &pages.emplace(page, std::move(p)).first->second;
}

void KfTxn::set_root(uint16_t page) {
  kf_put_word(header, KF_ROOTS + 2 * key, page);
  header_dirty = true;
}

// Takes the head of the free list, or else a new number at the end of the file. The page comes
// back as an empty leaf already marked for writing; 0 goes with `failed`.
uint16_t KfTxn::alloc_page() {
  uint16_t head = kf_word(header, KF_FREE_PAGE);
  uint16_t next_new = kf_word(header, KF_NEXT_PAGE);
  header_dirty = true;
  if (head != 0) {
    bool ok = head >= 2 && head < next_new && head <= page_end && !pages.count(head);
    std::array<uint8_t, KF_BLOCK> b{};
    if (ok) {
      // A page freed in this same transaction is not on disk yet, so its block is looked for in
      // raw first.
      auto it = raw.find(head);
      if (it != raw.end())
        b = it->second;
      else
        ok = kfio_read_record(files.idx, head, KF_BLOCK, b.data()) == KF_BLOCK;
    }
    // A free block is a link word followed by zeros; other content means the list cannot be
    // followed.
    for (int i = 2; ok && i < KF_BLOCK; ++i) ok = b[i] == 0;
    if (ok) {
      kf_put_word(header, KF_FREE_PAGE, kf_word(b.data(), 0));
      // Otherwise get would refuse the page, and commit, which writes raw after the pages, would
      // overwrite it.
      raw.erase(head);
      pages[head] = KfPage{};
      touch(head);
      return head;
    }
    // The broken list is given up whole and its pages are not reused.
    kf_put_word(header, KF_FREE_PAGE, 0);
  }
  // The header's counter may lag behind the file: with counter 5 and 7 blocks the new page is 8,
  // not one already there.
  long fresh = std::max<long>({static_cast<long>(next_new), page_end + 1, 2});
  if (fresh > KF_MAX_NUMBER) {
    failed = true;
    return 0;
  }
  kf_put_word(header, KF_NEXT_PAGE, static_cast<uint16_t>(fresh + 1));
  page_end = fresh;
  pages[static_cast<uint16_t>(fresh)] = KfPage{};
  touch(static_cast<uint16_t>(fresh));
  return static_cast<uint16_t>(fresh);
}

// Puts the page at the head of the free list: with head 9, freeing page 4 writes link 9 into block
// 4 and makes 4 the head. Pointers from get to this page are dead afterwards.
void KfTxn::free_page(uint16_t page) {
  pages.erase(page);
  dirty.erase(page);
  std::array<uint8_t, KF_BLOCK> b{};
  kf_put_word(b.data(), 0, kf_word(header, KF_FREE_PAGE));
  raw[page] = b;
  kf_put_word(header, KF_FREE_PAGE, page);
  header_dirty = true;
}

bool KfTxn::record_valid(int number) const {
  if (number < 1) return false;
  if (records.count(number)) return true;
  // The record must lie wholly inside the file: at length 100 and size 350, record 3 counts and
  // record 4 does not.
  return static_cast<long>(number) * files.record_length <= files.dat_size;
}

bool KfTxn::read_record(int number, std::vector<uint8_t>& out) {
  if (!record_valid(number)) return false;
  // A record changed in this transaction is taken from memory, as the file still has the old
  // bytes.
  auto it = records.find(number);
  if (it != records.end()) {
    out = it->second;
    return true;
  }
  out.assign(files.record_length, 0);
  return kfio_read_record(files.dat, number, files.record_length, out.data()) ==
         files.record_length;
}

// Works like alloc_page, with the free link in the record's first two bytes. The record is put in
// `records` as zeros, so the old link does not show up as data.
int KfTxn::alloc_record() {
  int head = kf_word(header, KF_FREE_RECORD);
  int next_new = kf_word(header, KF_NEXT_RECORD);
  header_dirty = true;
  if (head != 0) {
    std::vector<uint8_t> r;
    bool ok = head < next_new && read_record(head, r);
    for (size_t i = 2; ok && i < r.size(); ++i) ok = r[i] == 0;
    if (ok) {
      kf_put_word(header, KF_FREE_RECORD, kf_word(r.data(), 0));
      records[head].assign(files.record_length, 0);
      return head;
    }
    kf_put_word(header, KF_FREE_RECORD, 0);
  }
  int fresh = std::max(next_new, 1);
  if (fresh > KF_MAX_NUMBER) {
    failed = true;
    return 0;
  }
  kf_put_word(header, KF_NEXT_RECORD, static_cast<uint16_t>(fresh + 1));
  records[fresh].assign(files.record_length, 0);
  return fresh;
}

// The link and zeros replace the record's contents, so its data is gone after commit.
void KfTxn::free_record(int number) {
  std::vector<uint8_t> r(files.record_length, 0);
  kf_put_word(r.data(), 0, kf_word(header, KF_FREE_RECORD));
  records[number] = r;
  kf_put_word(header, KF_FREE_RECORD, static_cast<uint16_t>(number));
  header_dirty = true;
}

// Writes records first, then pages, freed pages and the header, so a new key or root is not on
// disk before what it points to. An error stops it at once and earlier writes stay, which is why
// index_written is set along the way.
int KfTxn::commit(bool& index_written) {
  index_written = false;
  for (auto& [number, bytes] : records) {
    int rc = kfio_write_record(files.dat, number, files.record_length, bytes.data());
    if (rc) return rc;
    files.dat_size = std::max(files.dat_size, static_cast<long>(number) * files.record_length);
  }
  uint8_t b[KF_BLOCK];
  for (auto& [page, is_dirty] : dirty) {
    if (!is_dirty) continue;
    kf_encode_page(pages.at(page), b);
    int rc = kfio_write_record(files.idx, page, KF_BLOCK, b);
    if (rc) return rc;
    files.idx_blocks = std::max<long>(files.idx_blocks, page);
    index_written = true;
  }
  for (auto& [page, bytes] : raw) {
    int rc = kfio_write_record(files.idx, page, KF_BLOCK, bytes.data());
    if (rc) return rc;
    files.idx_blocks = std::max<long>(files.idx_blocks, page);
    index_written = true;
  }
  if (header_dirty) {
    int rc = kfio_write_record(files.idx, 1, KF_BLOCK, header);
    if (rc) return rc;
    // Copied after the write succeeded, so the slot's header matches the one on disk.
    std::memcpy(files.header, header, KF_BLOCK);
    index_written = true;
  }
  return 0;
}

// ---- search ----

bool kf_search(KfTxn& t, std::string_view key, KfSearch& out) {
  out = KfSearch{};
  uint16_t page = t.root();
  // False without `failed` tells the caller that the tree is empty.
  if (page == 0) return false;
  // A path cannot be longer than the number of pages, so a loop of links ends in failure.
  for (long steps = 0; steps <= t.page_end; ++steps) {
    KfPage* p = t.get(page);
    if (!p) return false;
    int lo = 1, hi = static_cast<int>(p->keys.size()), mid = 0;
    bool found = false;
    int last = -1;
    while (lo <= hi) {
      mid = (lo + hi) / 2;
      last = mid - 1;
      int c = kf_compare(key, p->keys[mid - 1]);
      if (c == 0) {
        found = true;
        break;
      }
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    if (p->type == 0) {
      out.leaf = page;
      out.found = found;
      // After a miss, lo - 1 is the number of smaller keys and so the place to insert: C in B, D,
      // F gives 1.
      out.pos = found ? mid - 1 : lo - 1;
      out.last = last;
      return true;
    }
    // A separator equals the first key of the page to its right, so an equal key goes right. With
    // separators D and H, A goes to `first`, while D and E go to ptrs[0].
    int below = found ? mid : lo - 1;  // keys at or below the search key
    page = below == 0 ? p->first : p->ptrs[below - 1];
  }
  return t.fail();
}

// ---- insert ----

static bool insert_into_parent(KfTxn& t, uint16_t page, const std::string& sep, uint16_t right);

// The child index of `page` in its parent: -1 for the first page below.
static bool parent_entry(KfTxn& t, uint16_t page, uint16_t& parent, int& index) {
  KfPage* p = t.get(page);
  if (!p) return false;
  parent = p->parent;
  uint16_t prev = p->prev;
  KfPage* q = t.get(parent);
  if (!q || q->type != 1) return t.fail();
  auto it = std::find(q->ptrs.begin(), q->ptrs.end(), page);
  if (it != q->ptrs.end()) {
    index = static_cast<int>(it - q->ptrs.begin());
    return true;
  }
  // `first` counts just on the leftmost inner page; elsewhere a split has copied it from the left
  // half and it is no child of that page.
  if (q->first == page && prev == 0 && q->prev == 0) {
    index = -1;
    return true;
  }
  return t.fail();
}

// The right half starts at the key whose end passes offset 128. Ten keys of 20 bytes end at 21, 41
// and so on; the seventh ends at 141, so six stay left and four go right. The clamp leaves a key
// on both sides and needs at least two.
static int split_index(const KfPage& p) {
  int n = static_cast<int>(p.keys.size());
  int end = 1, i = 0;
  for (; i < n; ++i) {
    end += static_cast<int>(p.keys[i].size());
    if (end > 128) break;
  }
  if (i >= n) i = n / 2;  // full by count: the middle key
  return std::clamp(i, 1, n - 1);
}

// Splits `page`; the optional key goes into the half it sorts in.
static bool split_page(KfTxn& t, uint16_t page, const std::string* key, uint16_t ptr, int pos) {
  if (--t.budget < 0) return t.fail();
  KfPage* p = t.get(page);
  if (!p || p->keys.size() < 2) return t.fail();
  uint16_t fresh = t.alloc_page();
  if (!fresh) return false;
  // Fetched again, since alloc_page has changed the page table.
  p = t.get(page);
  int i = split_index(*p);
  KfPage n;
  n.type = p->type;
  n.keys.assign(p->keys.begin() + i, p->keys.end());
  n.ptrs.assign(p->ptrs.begin() + i, p->ptrs.end());
  p->keys.resize(i);
  p->ptrs.resize(i);
  uint16_t old_next = p->next;
  n.prev = page;
  n.next = old_next;
  n.parent = p->parent;
  p->next = fresh;
  if (p->type == 0) {
    n.first = old_next;
    p->first = fresh;
  } else {
    n.first = p->first;
  }
  uint8_t type = p->type;
  t.touch(page);
  // Taken before the new key goes in. A key for the right half lands after it, so it remains that
  // page's first key.
  std::string sep = n.keys[0];
  if (key) {
    if (kf_compare(*key, sep) < 0) {
      if (pos > i) return t.fail();
      p->keys.insert(p->keys.begin() + pos, *key);
      p->ptrs.insert(p->ptrs.begin() + pos, ptr);
    } else {
      // Position within the right half: pos 8 with a split at 6 becomes 2.
      int at = pos - i;
      if (at < 1 || at > static_cast<int>(n.keys.size())) return t.fail();
      n.keys.insert(n.keys.begin() + at, *key);
      n.ptrs.insert(n.ptrs.begin() + at, ptr);
    }
  }
  if (!kf_page_fits(*p) || !kf_page_fits(n)) return t.fail();
  // Copied before n is moved away: these children still name the old page as parent and are
  // corrected below.
  std::vector<uint16_t> moved = type == 1 ? n.ptrs : std::vector<uint16_t>{};
  t.pages[fresh] = std::move(n);
  t.touch(fresh);
  if (old_next) {
    KfPage* x = t.get(old_next);
    if (!x || x->type != type) return t.fail();
    x->prev = fresh;
    t.touch(old_next);
  }
  for (uint16_t child : moved) {
    KfPage* c = t.get(child);
    if (!c) return false;
    c->parent = fresh;
    t.touch(child);
  }
  return insert_into_parent(t, page, sep, fresh);
}

// Inserts in place when both the key count and the key bytes allow it, otherwise splits; a split
// can climb to the root through insert_into_parent.
static bool insert_at(KfTxn& t, uint16_t page, int pos, const std::string& key, uint16_t ptr) {
  KfPage* p = t.get(page);
  if (!p) return false;
  if (p->keys.size() < KF_PAGE_KEYS &&
      kf_page_key_bytes(*p) + static_cast<int>(key.size()) <= KF_PAGE_KEY_BYTES) {
    p->keys.insert(p->keys.begin() + pos, key);
    p->ptrs.insert(p->ptrs.begin() + pos, ptr);
    t.touch(page);
    return true;
  }
  return split_page(t, page, &key, ptr, pos);
}

static bool insert_into_parent(KfTxn& t, uint16_t page, const std::string& sep, uint16_t right) {
  if (--t.budget < 0) return t.fail();
  KfPage* p = t.get(page);
  if (!p) return false;
  if (p->parent == 0) {
    if (t.root() != page) return t.fail();
    uint16_t root = t.alloc_page();
    if (!root) return false;
    // The root itself was split: a new root above the two halves makes the tree one level higher.
    KfPage r;
    r.type = 1;
    r.first = page;
    r.keys.push_back(sep);
    r.ptrs.push_back(right);
    t.pages[root] = std::move(r);
    t.touch(root);
    for (uint16_t child : {page, right}) {
      KfPage* c = t.get(child);
      if (!c) return false;
      c->parent = root;
      t.touch(child);
    }
    t.set_root(root);
    return true;
  }
  uint16_t parent;
  int index;
  if (!parent_entry(t, page, parent, index)) return false;
  // The new page goes right after its left half; for the leftmost page index is -1, which gives
  // position 0.
  return insert_at(t, parent, index + 1, sep, right);
}

bool kf_insert(KfTxn& t, std::string_view key, uint16_t record) {
  if (t.root() == 0) {
    uint16_t root = t.alloc_page();
    if (!root) return false;
    t.set_root(root);
  }
  KfSearch s;
  if (!kf_search(t, key, s)) return false;
  // A key already there keeps its record number and counts as success.
  if (s.found) return true;
  return insert_at(t, s.leaf, s.pos, std::string(key), record);
}

// ---- delete ----

static bool remove_at(KfTxn& t, uint16_t page, int pos);

// The separator of `page` (not first on its level) becomes `key`, upward
// while the replaced separator was itself a first key.
static bool replace_separator(KfTxn& t, uint16_t page, const std::string& key) {
  while (true) {
    if (--t.budget < 0) return t.fail();
    uint16_t parent;
    int index;
    if (!parent_entry(t, page, parent, index)) return false;
    if (index < 0) return t.fail();
    KfPage* q = t.get(parent);
    q->keys[index] = key;
    t.touch(parent);
    // The new key may be longer than the old one and overflow the parent. A split keeps at least
    // one key on the left, so entry 0 is still in `parent`.
    if (!kf_page_fits(*q) && !split_page(t, parent, nullptr, 0, 0)) return false;
    q = t.get(parent);
    if (!q) return false;
    // A changed entry 0 is the page's own first key, so its separator one level up must follow,
    // unless the page is leftmost and has none.
    if (index != 0 || q->prev == 0) return true;
    page = parent;
  }
}

static int end_offset(const KfPage& p) { return kf_page_key_bytes(p) + 1; }

// Takes out `page` (not first on its level) after its keys went elsewhere.
static bool drop_page(KfTxn& t, uint16_t page) {
  // Looked up while the page still exists; after free_page, get would refuse it.
  uint16_t parent;
  int index;
  if (!parent_entry(t, page, parent, index)) return false;
  if (index < 0) return t.fail();
  KfPage* p = t.get(page);
  uint16_t prev = p->prev, next = p->next;
  uint8_t type = p->type;
  KfPage* l = t.get(prev);
  if (!l || l->type != type) return t.fail();
  l->next = next;
  if (type == 0) l->first = next;
  t.touch(prev);
  if (next) {
    KfPage* x = t.get(next);
    if (!x || x->type != type) return t.fail();
    x->prev = prev;
    t.touch(next);
  }
  t.free_page(page);
  // Removing the parent's entry can in turn empty or merge the parent, and so on up to the root.
  return remove_at(t, parent, index);
}

// Moves every key of `right` to the end of `left` and drops `right`.
static bool merge_pages(KfTxn& t, uint16_t left, uint16_t right) {
  KfPage* l = t.get(left);
  KfPage* r = t.get(right);
  if (!l || !r || l->type != r->type || l->next != right || r->prev != left) return t.fail();
  l->keys.insert(l->keys.end(), r->keys.begin(), r->keys.end());
  l->ptrs.insert(l->ptrs.end(), r->ptrs.begin(), r->ptrs.end());
  if (!kf_page_fits(*l)) return t.fail();
  t.touch(left);
  // Saved before r is cleared; these children get `left` as their parent.
  std::vector<uint16_t> moved = l->type == 1 ? r->ptrs : std::vector<uint16_t>{};
  // The left page now stands where the right one was; the right one leaves.
  r->keys.clear();
  r->ptrs.clear();
  for (uint16_t child : moved) {
    KfPage* c = t.get(child);
    if (!c) return false;
    c->parent = left;
    t.touch(child);
  }
  return drop_page(t, right);
}

// Offsets count one extra per page, so a sum of 229 is 227 bytes of keys. 100 and 129 merge, 100
// and 130 do not.
static bool mergeable(const KfPage& a, const KfPage& b) {
  return end_offset(a) + end_offset(b) < 230 && a.keys.size() + b.keys.size() <= KF_PAGE_KEYS;
}

// Takes out one entry and repairs the tree: the root may shrink a level, an empty page leaves, a
// changed first key is passed up, and a page at most half full is merged with a neighbour if both
// fit in one.
static bool remove_at(KfTxn& t, uint16_t page, int pos) {
  if (--t.budget < 0) return t.fail();
  KfPage* p = t.get(page);
  if (!p || pos < 0 || pos >= static_cast<int>(p->keys.size())) return t.fail();
  p->keys.erase(p->keys.begin() + pos);
  p->ptrs.erase(p->ptrs.begin() + pos);
  t.touch(page);
  if (p->parent == 0) {
    if (t.root() != page) return t.fail();
    // An inner root without keys has one child left, which becomes the root. Its number is saved
    // first, as free_page destroys p.
    if (p->type == 1 && p->keys.empty()) {
      uint16_t child = p->first;
      KfPage* c = t.get(child);
      if (!c) return false;
      c->parent = 0;
      t.touch(child);
      t.free_page(page);
      t.set_root(child);
    }
    return true;
  }
  if (p->keys.empty()) {
    // A page with a left neighbour has its own entry in the parent and can go.
    if (p->prev != 0) return drop_page(t, page);
    // The first page of a level stays: it takes in its next page instead.
    if (p->next == 0) return t.fail();
    return merge_pages(t, page, p->next);
  }
  // The parent's separator was the removed key and must become the new first key.
  if (pos == 0 && p->prev != 0) {
    std::string first = p->keys[0];
    if (!replace_separator(t, page, first)) return false;
    p = t.get(page);
    if (!p) return false;
  }
  if (end_offset(*p) > 128) return true;
  if (p->next) {
    uint16_t next = p->next;
    KfPage* r = t.get(next);
    if (!r) return false;
    p = t.get(page);
    // The next page may hang under another parent; drop_page takes it out of that one.
    if (mergeable(*p, *r)) return merge_pages(t, page, next);
  }
  p = t.get(page);
  if (p->prev) {
    uint16_t prev = p->prev;
    KfPage* l = t.get(prev);
    if (!l) return false;
    p = t.get(page);
    if (mergeable(*l, *p)) return merge_pages(t, prev, page);
  }
  return true;
}

// `leaf` and `pos` must come from a search in this transaction with no change in between.
bool kf_remove(KfTxn& t, uint16_t leaf, int pos) { return remove_at(t, leaf, pos); }

// ---- walks ----

bool kf_edge_leaf(KfTxn& t, bool last, uint16_t& leaf) {
  uint16_t page = t.root();
  if (page == 0) return false;
  for (long steps = 0; steps <= t.page_end; ++steps) {
    KfPage* p = t.get(page);
    if (!p) return false;
    if (p->type == 0) {
      if (!p->keys.empty()) {
        leaf = page;
        return true;
      }
      // An empty leaf at the edge is passed over inward: backward from the last, forward from the
      // first.
      return kf_step_leaf(t, page, !last, leaf);
    }
    page = last ? p->ptrs.back() : p->first;
  }
  return t.fail();
}

bool kf_step_leaf(KfTxn& t, uint16_t from, bool forward, uint16_t& leaf) {
  KfPage* p = t.get(from);
  for (long steps = 0; p && steps <= t.page_end; ++steps) {
    uint16_t page = forward ? p->next : p->prev;
    // The end of the chain gives false without `failed`, unlike a damaged link.
    if (page == 0) return false;
    p = t.get(page);
    if (!p || p->type != 0) return t.fail();
    if (!p->keys.empty()) {
      leaf = page;
      return true;
    }
  }
  return t.fail();
}
