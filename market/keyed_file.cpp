// kf_call: the three keyed-file slots and their operation letters.
#include "market/keyed_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/date_time_text.h"
#include "market/keyed_file_io.h"
#include "market/keyed_index.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Runs the keyed-file operations on a set of global slots. kf_call checks its arguments and hands
// the letter to an op_ function; those that read or change records work through a KfTxn on the
// slot's files, editing pages in memory until finish commits them. 'O' has to come first, since
// other letters give 0 on a closed slot. Reads leave a position with a copy of the leaf, so a next
// or previous step can go on without a search, and the change counter tells when that copy is
// stale.
struct KeyedFile {
  bool open = false;
  std::string name;  // path without extension
  KfFiles files;
  uint32_t changes = 0;  // index writes since open
  // Position: the key last landed on (or the place an absent key would take).
  bool pos_set = false;
  int pos_key = 0;
  std::string pos_text;
  bool pos_cached = false;  // pos_leaf is the leaf holding pos_text at pos_index
  // Value of `changes` when pos_leaf was copied; once they differ, op_step searches for pos_text
  // again.
  uint32_t pos_changes = 0;
  uint16_t pos_page = 0;
  // A copy, because pages fetched through a KfTxn go away with that transaction.
  KfPage pos_leaf;
  int pos_index = 0;
};

KeyedFile slots[KF_SLOTS];

struct FieldArgs {
  int count;
  char** buffers;
  const int16_t* table;
  const int16_t* numbers;
  int length;
};

// Turns list entry i into a byte range: with table[2] = 4 and table[3] = 10, field 2 starts at 4
// and is 6 wide. False means skip the entry: a null pointer, a number below 1 or a range outside
// the record. The table must reach entry f + 1, as its size is not passed.
bool field_span(const FieldArgs& a, int i, int& from, int& width) {
  if (!a.buffers || !a.table || !a.numbers || !a.buffers[i]) return false;
  int f = a.numbers[i];
  if (f < 1) return false;
  from = a.table[f];
  int to = a.table[f + 1];
  width = to - from;
  return from >= 0 && width >= 0 && to <= a.length;
}

void put_fields(const FieldArgs& a, std::vector<uint8_t>& record) {
  for (int i = 1; i <= a.count; ++i) {
    int from, width;
    // Skipped entries leave their bytes alone, so a store can change some fields and keep the
    // rest.
    if (field_span(a, i, from, width)) std::memcpy(record.data() + from, a.buffers[i], width);
  }
}

void get_fields(const FieldArgs& a, const std::vector<uint8_t>& record) {
  for (int i = 1; i <= a.count; ++i) {
    int from, width;
    if (!field_span(a, i, from, width)) continue;
    std::memcpy(a.buffers[i], record.data() + from, width);
    // The closing zero goes after the field, so a buffer needs width + 1 bytes.
    a.buffers[i][width] = 0;
  }
}

void copy_key(char* text, const std::string& key) {
  if (!text) return;
  size_t n = std::min<size_t>(key.size(), KF_MAX_KEY);
  std::memcpy(text, key.data(), n);
  text[n] = 0;
}

// The last-open stamp: "MM/DD/YY" and "HH:MM:SS".
std::string today() {
  std::string out;
  dt_date_now_text(out, 3);
  // op_open copies eight bytes from the result, so the length is made exactly 8.
  out.resize(8, ' ');
  return out;
}

std::string now() {
  std::string out;
  dt_time_now_text(out, 9);
  out.resize(8, ' ');
  return out;
}

// Opens the file or, when it does not exist, creates it with one zero block. In a new .IDX op_open
// finds no signature in that block and builds a header. If the first write fails, the handle
// becomes -1 and goes to the open check like a failed open.
int open_or_create(const std::string& path, int& fd) {
  fd = plat_open(path, O_RDWR);
  if (fd < 0 && errno == ENOENT) {
    fd = plat_open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    uint8_t zero[KF_BLOCK] = {};
    if (fd >= 0 && kfio_write_record(fd, 1, KF_BLOCK, zero) != 0) {
      kfio_close(fd);
      fd = -1;
    }
  }
  int rc = kfio_check_open(fd, path);
  if (rc) fd = -1;
  return rc;
}

// Replaces the handle in place, so the slot's KfFiles goes on with the new one. A failed open
// outranks a failed close in the result.
int reopen(int& fd, const std::string& path) {
  int rc = kfio_close(fd);
  fd = plat_open(path, O_RDWR);
  int check = kfio_check_open(fd, path);
  return check ? check : rc;
}

void close_slot(KeyedFile& s) {
  s = KeyedFile{};
}

int op_open(KeyedFile& s, const char* text) {
  if (!text || !*text) return 0;
  std::string name = text;
  int idx, dat;
  int rc = open_or_create(name + ".IDX", idx);
  if (rc) return rc;
  rc = open_or_create(name + ".DAT", dat);
  if (rc) {
    kfio_close(idx);
    return rc;
  }
  KfFiles& f = s.files;
  f = KfFiles{};
  f.idx = idx;
  f.dat = dat;
  // A short read or a wrong signature gives a fresh header: pages start at 2 because block 1 is
  // the header, records at 1, and zeroed root words mean empty trees. An existing .IDX without the
  // signature is therefore started over as empty.
  if (kfio_read_record(idx, 1, KF_BLOCK, f.header) != KF_BLOCK ||
      std::memcmp(f.header + KF_SIGNATURE, kf_signature, 6) != 0) {
    std::memset(f.header, 0, KF_BLOCK);
    kf_put_word(f.header, KF_NEXT_PAGE, 2);
    kf_put_word(f.header, KF_NEXT_RECORD, 1);
    std::memcpy(f.header + KF_SIGNATURE, kf_signature, 6);
    std::memcpy(f.header + KF_CREATED, today().data(), 8);
  }
  std::memcpy(f.header, today().data(), 8);
  std::memcpy(f.header + 10, now().data(), 8);
  rc = kfio_write_record(idx, 1, KF_BLOCK, f.header);
  if (rc) {
    kfio_close(dat);
    kfio_close(idx);
    f = KfFiles{};
    return rc;
  }
  // Page n is block n, so the block count is also the highest page number a new KfTxn accepts.
  f.idx_blocks = kfio_file_size(idx) / KF_BLOCK;
  f.dat_size = kfio_file_size(dat);
  s.open = true;
  s.name = name;
  return 0;
}

int op_close(KeyedFile& s) {
  int rc = kfio_close(s.files.idx);
  // The second file is closed even if the first close fails; the first error is the one returned.
  int rc2 = kfio_close(s.files.dat);
  close_slot(s);
  return rc ? rc : rc2;
}

void land(KeyedFile& s, int key, const std::string& text) {
  s.pos_set = true;
  s.pos_key = key;
  s.pos_text = text;
  s.pos_cached = false;
}

void land_on(KeyedFile& s, int key, uint16_t page, const KfPage& leaf, int index) {
  // Runs first because it clears pos_cached, which is set again below together with the leaf copy
  // and change count.
  land(s, key, leaf.keys[index]);
  s.pos_cached = true;
  s.pos_changes = s.changes;
  s.pos_page = page;
  s.pos_leaf = leaf;
  s.pos_index = index;
}

// Key and fields of the key landed on; result its record number or 0.
int deliver(KfTxn& t, KeyedFile& s, char* text, const FieldArgs& a) {
  // Taken from the slot's leaf copy, so land_on must have run. The key reaches `text` even when
  // the record cannot be read and the result is 0.
  const std::string& key = s.pos_leaf.keys[s.pos_index];
  copy_key(text, key);
  int record = s.pos_leaf.ptrs[s.pos_index];
  std::vector<uint8_t> bytes;
  if (!t.read_record(record, bytes)) return 0;
  get_fields(a, bytes);
  return record;
}

int op_edge(KeyedFile& s, int key, bool last, char* text, const FieldArgs& a) {
  KfTxn t(s.files);
  t.key = key;
  uint16_t leaf;
  if (!kf_edge_leaf(t, last, leaf)) return 0;
  KfPage* p = t.get(leaf);
  if (!p) return 0;
  land_on(s, key, leaf, *p, last ? static_cast<int>(p->keys.size()) - 1 : 0);
  return deliver(t, s, text, a);
}

// Follows the key number of the last landing, not the one passed to kf_call. When there is nothing
// further the result is 0 and the position stays.
int op_step(KeyedFile& s, bool forward, char* text, const FieldArgs& a) {
  if (!s.pos_set) return 0;
  KfTxn t(s.files);
  t.key = s.pos_key;
  uint16_t page = 0;
  int index = -1;
  KfPage* leaf = nullptr;
  if (s.pos_cached && s.pos_changes == s.changes) {
    page = s.pos_page;
    index = s.pos_index + (forward ? 1 : -1);
    leaf = &s.pos_leaf;
  } else {
    KfSearch found;
    if (!kf_search(t, s.pos_text, found)) return 0;
    page = found.leaf;
    leaf = t.get(page);
    if (!leaf) return 0;
    // With keys B, D, F and the position on D, forward gives index 2 and back 0. If D has been
    // removed, the search stops at 1 in B, F: forward takes 1 (F), back 0 (B).
    index = forward ? found.pos + (found.found ? 1 : 0) : found.pos - 1;
  }
  if (index < 0 || index >= static_cast<int>(leaf->keys.size())) {
    uint16_t other;
    if (!kf_step_leaf(t, page, forward, other)) return 0;
    page = other;
    leaf = t.get(page);
    if (!leaf) return 0;
    index = forward ? 0 : static_cast<int>(leaf->keys.size()) - 1;
  }
  // Keys only ever rise along a walk forward: a link back (a damaged file)
  // ends it rather than going round for ever.
  int order = kf_compare(leaf->keys[index], s.pos_text);
  if (forward ? order <= 0 : order >= 0) return 0;
  // leaf may point at s.pos_leaf, which land_on assigns to, so a separate copy is passed.
  KfPage copy = *leaf;
  land_on(s, s.pos_key, page, copy, index);
  return deliver(t, s, text, a);
}

int op_get(KeyedFile& s, int key, bool neighbour, char* text, const FieldArgs& a) {
  KfTxn t(s.files);
  t.key = key;
  std::string wanted = text;
  KfSearch found;
  if (!kf_search(t, wanted, found)) {
    // An empty tree is a plain miss and still sets the position; a failed search leaves the old
    // one.
    if (!t.failed) land(s, key, wanted);
    return 0;
  }
  KfPage* leaf = t.get(found.leaf);
  if (!leaf) return 0;
  if (!found.found) {
    land(s, key, wanted);
    // The neighbour is the last key the search compared, on either side: in a leaf of B, D, F, a
    // search for E ends on F and one for C on B. The result is still 0.
    if (neighbour && found.last >= 0) copy_key(text, leaf->keys[found.last]);
    return 0;
  }
  land_on(s, key, found.leaf, *leaf, found.pos);
  std::vector<uint8_t> bytes;
  int record = leaf->ptrs[found.pos];
  if (!t.read_record(record, bytes)) return 0;
  get_fields(a, bytes);
  return record;
}

// Commits and notes an index change; 0 or the write error.
int finish(KeyedFile& s, KfTxn& t) {
  bool index_written = false;
  int rc = t.commit(index_written);
  // Counted even when commit fails, since some pages may already have changed on disk.
  if (index_written) ++s.changes;
  return rc;
}

int op_store(KeyedFile& s, int key, bool reopen_files, const char* text, const FieldArgs& a) {
  std::string k = text;
  if (k.size() > KF_MAX_KEY) return 0;
  KfTxn t(s.files);
  t.key = key;
  KfSearch found;
  // False without `failed` means an empty tree, which kf_insert starts below.
  if (!kf_search(t, k, found) && t.failed) return 0;
  int record;
  std::vector<uint8_t> bytes;
  bool fresh = !found.found;
  if (found.found) {
    record = t.get(found.leaf)->ptrs[found.pos];
    if (!t.read_record(record, bytes)) return 0;
  } else {
    record = t.alloc_record();
    if (t.failed) return 0;
    // Fields not listed by the caller are zero in a new record.
    bytes.assign(s.files.record_length, 0);
    if (!kf_insert(t, k, static_cast<uint16_t>(record)) || t.failed) return 0;
  }
  put_fields(a, bytes);
  t.records[record] = bytes;
  int rc = finish(s, t);
  if (rc) return rc;
  // Position by text alone: the insert may have split the leaf, so the next step has to search.
  land(s, key, k);
  if (reopen_files) {
    if (fresh && (rc = reopen(s.files.idx, s.name + ".IDX"))) return rc;
    if ((rc = reopen(s.files.dat, s.name + ".DAT"))) return rc;
  }
  return record;
}

int op_update(KeyedFile& s, int number, const FieldArgs& a) {
  KfTxn t(s.files);
  int record = number;
  std::vector<uint8_t> bytes(s.files.record_length, 0);
  if (record <= 0) {
    record = t.alloc_record();
    if (t.failed) return 0;
  } else if (record > KF_MAX_NUMBER) {
    return 0;
  } else if (t.record_valid(record) && !t.read_record(record, bytes)) {
    // A record inside the file that cannot be read is not written, as its unlisted fields would be
    // lost. One past the end starts from zeros.
    return 0;
  }
  put_fields(a, bytes);
  t.records[record] = bytes;
  int rc = finish(s, t);
  return rc ? rc : record;
}

int op_remove(KeyedFile& s, int key, bool free_record, const char* text) {
  KfTxn t(s.files);
  t.key = key;
  KfSearch found;
  if (!kf_search(t, text, found) || !found.found) return 0;
  int record = t.get(found.leaf)->ptrs[found.pos];
  // Checked before the tree is touched, so a key with a bad record number is not removed by 'D'.
  if (free_record && !t.record_valid(record)) return 0;
  if (!kf_remove(t, found.leaf, found.pos) || t.failed) return 0;
  if (free_record) t.free_record(record);
  int rc = finish(s, t);
  if (rc) return rc;
  if ((rc = reopen(s.files.idx, s.name + ".IDX"))) return rc;
  if (free_record && (rc = reopen(s.files.dat, s.name + ".DAT"))) return rc;
  return record;
}

int op_add_key(KeyedFile& s, int key, const char* text, const FieldArgs& a) {
  int from, width;
  if (a.count < 1 || !field_span(a, 1, from, width)) return 0;
  // The key ends at the first zero byte or at the field's width, whichever comes first.
  std::string k(a.buffers[1], strnlen(a.buffers[1], width));
  if (k.empty() || k.size() > KF_MAX_KEY) return 0;
  KfTxn t(s.files);
  KfSearch found;
  if (!kf_search(t, text, found) || !found.found) return 0;
  int record = t.get(found.leaf)->ptrs[found.pos];
  // The search above ran on key 0; from here the transaction works on the tree that gets the new
  // key.
  t.key = key;
  if (!kf_insert(t, k, static_cast<uint16_t>(record)) || t.failed) return 0;
  int rc = finish(s, t);
  if (rc) return rc;
  if ((rc = reopen(s.files.idx, s.name + ".IDX"))) return rc;
  return record;
}

}  // namespace

int kf_call(int slot, int number, char letter, char* text, int count, char** buffers,
            const int16_t* field_table, const int16_t* field_numbers, int record_length) {
  if (slot < 0 || slot >= KF_SLOTS) return 0;
  KeyedFile& s = slots[slot];
  if (letter == 'O') return s.open ? 0 : op_open(s, text);
  if (!s.open) return 0;
  if (letter == 'C') return op_close(s);
  // A freed record keeps its free-list link in its first two bytes, so a record cannot be shorter
  // than 2.
  if (record_length < 2 || record_length > 4096) return 0;
  // The length comes with the call and is not stored in the files; record positions depend on it,
  // so a file needs the same value throughout.
  s.files.record_length = record_length;
  FieldArgs a{count, buffers, field_table, field_numbers, record_length};
  // Handled before the key number check because `number` is a record number here.
  if (letter == 'U') return op_update(s, number, a);
  if (number < 0 || number >= KF_KEYS) return 0;
  switch (letter) {
    case 'F': return op_edge(s, number, false, text, a);
    case 'L': return op_edge(s, number, true, text, a);
    case 'N': return op_step(s, true, text, a);
    case 'P': return op_step(s, false, text, a);
    default: break;
  }
  if (!text || !*text) return 0;
  switch (letter) {
    case 'G':
    case 'R': return op_get(s, number, false, text, a);
    case 'Y': return op_get(s, number, true, text, a);
    case 'S': return op_store(s, number, true, text, a);
    case 'T': return op_store(s, number, false, text, a);
    case 'D': return op_remove(s, number, true, text);
    case 'Z': return op_remove(s, number, false, text);
    case 'Q': return op_add_key(s, number, text, a);
    default: return 0;
  }
}

int kf_files_exist(const std::string& directory, std::string& name) {
  if (!plat_name_is_plain(name)) return -1;
  std::string path = directory;
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
    path += '\\';
  path += name;
  for (const char* ext : {".DAT", ".IDX"}) {
    int fd = plat_open(path + ext, O_RDONLY);
    if (fd < 0) return -1;
    kfio_close(fd);
  }
  // Set after both opens worked; on -1 the caller's name is unchanged.
  name = path;
  return 0;
}

void kf_close_all() {
  for (auto& s : slots)
    if (s.open) op_close(s);
}
