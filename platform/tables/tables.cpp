// The table layer: handles, the selected table, record moves in record or
// index order, field access, and index builds.
#include "platform/tables/tables.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "common/memory.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/tables/counting_allocator.h"
#include "platform/tables/dbf_file.h"
#include "platform/tables/key_expr.h"
#include "platform/tables/ndx_file.h"
#include "platform/tables/numeric_text.h"
#include "platform/tables/table_report.h"

namespace {

// Works on dBASE tables through one heap-held state of table and index slots, where a handle is a
// slot number. Moves and appends act on the selected table, whose current record sits in a buffer:
// puts change only that buffer, and the next move, flush or close writes it to the file. An index
// is held whole in memory as sorted keys with record numbers, and skips step through it, or
// through the record numbers when no index is the order. tbl_init has to run first, and an open
// index bars puts and appends on its table.
struct Table {
  bool used = false;
  // Copied into each field reference, so one made for a closed table fails even when the slot is
  // in use again.
  uint32_t serial = 0;
  int fd = -1;
  bool writable = true;
  TblString path;
  DbfLayout layout;
  TblVector<ExprField> expr_fields;
  TblVector<char> record;
  uint32_t recno = 0;  // count + 1 past the end
  // The buffer still has to be written; set only while recno is inside the count.
  bool changed = false;
  // Set by an append, since the count in the file's header is then behind.
  bool header_dirty = false;
  int order = -1;  // the selected index, or record order
  // Above zero, puts, appends and tbl_write_record are refused.
  int open_indexes = 0;
};

// One index on one table. The entries are a full copy in memory, so moves never touch the index
// file; it is written only by a build.
struct Index {
  bool used = false;
  int table = -1;
  TblString path;
  TblString source;  // the expression as given
  KeyExpr expr;
  bool unique = false;
  // Lives in memory only: an index opened from a file has none.
  TableRecordFilter filter = nullptr;
  NdxEntries entries;
  size_t pos = 0;        // current entry; size() past the end
  bool between = false;  // on a record the index lacks: just before entries[pos]
};

struct LayerState {
  TblVector<Table> tables;
  TblVector<Index> indexes;
  int selected = -1;
  // Starts at 1, so the serial 0 of an empty reference matches no table.
  uint32_t next_serial = 1;
};

LayerState* g = nullptr;

// Null for a handle outside the slots or for a free slot. The pointer holds only until
// new_table_slot grows the vector.
Table* table_at(int handle) {
  if (!g || handle < 0 || handle >= static_cast<int>(g->tables.size())) return nullptr;
  Table& t = g->tables[handle];
  return t.used ? &t : nullptr;
}
Table* selected() { return g ? table_at(g->selected) : nullptr; }
Index* index_at(int handle) {
  if (!g || handle < 0 || handle >= static_cast<int>(g->indexes.size())) return nullptr;
  Index& ix = g->indexes[handle];
  return ix.used ? &ix : nullptr;
}

// Looks for the point only after the last separator: "DATA.1/CUST" has base 7, finds no point from
// there on and becomes "DATA.1/CUST.NDX".
TblString with_index_extension(std::string_view path) {
  TblString p(path.data(), path.size());
  size_t slash = p.find_last_of("/\\:");
  size_t base = slash == TblString::npos ? 0 : slash + 1;
  if (p.find('.', base) == TblString::npos) p += ".NDX";
  return p;
}

std::string_view view(const TblString& s) { return std::string_view(s.data(), s.size()); }

// Moves all bytes at the offset, going on after short transfers.
bool transfer_all(int fd, char* data, size_t size, uint64_t offset, bool writing) {
  while (size > 0) {
    ssize_t n = writing ? ::pwrite(fd, data, size, static_cast<off_t>(offset))
                        : ::pread(fd, data, size, static_cast<off_t>(offset));
    // A pread of 0 means the file ended before all the bytes came, so that is a failure too.
    if (n <= 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}
bool pwrite_all(int fd, const void* data, size_t size, uint64_t offset) {
  // The cast only lets both directions share one loop; pwrite does not change the bytes.
  return transfer_all(fd, static_cast<char*>(const_cast<void*>(data)), size, offset, true);
}
bool pread_all(int fd, void* data, size_t size, uint64_t offset) {
  return transfer_all(fd, static_cast<char*>(data), size, offset, false);
}

int write_failed(const Table& t, std::string_view function) {
  tbl_report("Error writing to the file", view(t.path), function);
  return TBL_ERR_WRITE;
}

// Reads record n into the buffer; a record inside the count that cannot be
// read is damage.
void read_record(Table& t, uint32_t n, char* buffer) {
  if (!pread_all(t.fd, buffer, t.layout.record_length, dbf_record_offset(t.layout, n)))
    tbl_fatal("Record cannot be read", view(t.path), "record read");
}

// Replaces the whole buffer, so a pending change has to go through write_current first, as the
// public moves do.
void load(Table& t, uint32_t n) {
  read_record(t, n, t.record.data());
  t.recno = n;
}

// The blank buffer makes fields read as blanks, and numbers as 0, past the end.
void to_end(Table& t) {
  std::fill(t.record.begin(), t.record.end(), ' ');
  t.recno = t.layout.record_count + 1;
}

// With 5 records, recno 6 and recno 0 both count as the end.
bool at_end(const Table& t) { return t.recno == 0 || t.recno > t.layout.record_count; }

int write_current(Table& t) {
  if (!t.changed) return TBL_OK;
  // Cleared before the write, so a failed write is reported once and not tried again by the next
  // move.
  t.changed = false;
  if (!t.writable ||
      !pwrite_all(t.fd, t.record.data(), t.record.size(), dbf_record_offset(t.layout, t.recno)))
    return write_failed(t, "record write");
  return TBL_OK;
}

// Rebuilds the header from the layout and the current date and writes it over the old one at
// offset 0.
int write_header(Table& t) {
  if (!t.header_dirty) return TBL_OK;
  t.header_dirty = false;
  DosDateTime now = plat_clock_now();
  TblVector<uint8_t> header(t.layout.header_length);
  dbf_build_header(t.layout, now.year, now.month, now.day, header.data());
  if (!t.writable || !pwrite_all(t.fd, header.data(), header.size(), 0))
    return write_failed(t, "header write");
  return TBL_OK;
}

// Tries the header even when the record failed, and returns the first error of the two.
int flush_table(Table& t) {
  int a = write_current(t);
  int b = write_header(t);
  return a != TBL_OK ? a : b;
}

// --- index order ---

struct KeyBuffer {
  // Only one member is filled: the text for a text expression, the number otherwise. Users of the
  // text are told its length separately.
  char text[kNdxMaxKeyLength];
  double number = 0;
};

void record_key(const Index& ix, const char* record, KeyBuffer& key) {
  if (ix.expr.text) key_expr_text(ix.expr, record, key.text);
  else key.number = key_expr_number(ix.expr, record);
}

// Has to agree with the order build_entries sorts by, or the binary searches go astray. Numbers
// ignore the length; text compares only that many bytes, which lets tbl_seek look for the
// beginning of a key.
int compare_key(const Index& ix, size_t i, const KeyBuffer& key, int length) {
  const NdxEntries& e = ix.entries;
  if (e.numeric) return e.numbers[i] < key.number ? -1 : (e.numbers[i] > key.number ? 1 : 0);
  return std::memcmp(e.key(i), key.text, length);
}

// First entry whose key (its first `length` bytes) is not below the key.
size_t lower_bound(const Index& ix, const KeyBuffer& key, int length) {
  // Everything before lo is below the key and everything from hi on is not. For keys A, B, B, C
  // and the key B, hi goes 4, 2, 1, then lo becomes 1: the first B.
  size_t lo = 0, hi = ix.entries.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (compare_key(ix, mid, key, length) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// First entry above the key, the same search with <= in place of <. For A, B, B, C and the key B
// it gives 3, so the equal entries are 1 and 2.
size_t upper_bound(const Index& ix, const KeyBuffer& key, int length) {
  size_t lo = 0, hi = ix.entries.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (compare_key(ix, mid, key, length) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Places the index on the table's current record.
void locate(Index& ix, const Table& t) {
  ix.between = false;
  if (at_end(t)) {
    ix.pos = ix.entries.size();
    return;
  }
  KeyBuffer key;
  record_key(ix, t.record.data(), key);
  // Several records can share a key, so the run between the two bounds is searched for this record
  // number.
  size_t first = lower_bound(ix, key, ix.entries.key_length);
  size_t last = upper_bound(ix, key, ix.entries.key_length);
  for (size_t i = first; i < last; ++i) {
    if (ix.entries.records[i] == t.recno) {
      ix.pos = i;
      return;
    }
  }
  // The index lacks this record, for instance because it is deleted or was filtered out. A forward
  // skip then starts at this entry, a backward one just before it.
  ix.pos = last;
  ix.between = true;
}

bool deleted(const Table& t) { return t.record[0] == '*'; }

// Moves to the entry at `pos` or the next one whose record is not deleted
// (step +1) / the previous one (step -1). False when none is left.
bool settle_index(Table& t, Index& ix, long pos, int step) {
  // Signed, so that a walk down can reach -1 and end the loop.
  const long size = static_cast<long>(ix.entries.size());
  for (; pos >= 0 && pos < size; pos += step) {
    uint32_t r = ix.entries.records[pos];
    // An entry may name a record the table does not have; loading it could end in tbl_fatal.
    if (r == 0 || r > t.layout.record_count) continue;
    // The deletion mark is in the record itself, so each candidate has to be loaded. A false
    // result therefore can leave the buffer on the last one tried, and the caller must set the
    // position again.
    load(t, r);
    if (deleted(t)) continue;
    ix.pos = static_cast<size_t>(pos);
    ix.between = false;
    return true;
  }
  return false;
}

// The same walk by record number, for a table without a selected index. Here too the caller
// repositions after false.
bool settle_records(Table& t, long r, int step) {
  const long count = static_cast<long>(t.layout.record_count);
  for (; r >= 1 && r <= count; r += step) {
    load(t, static_cast<uint32_t>(r));
    if (!deleted(t)) return true;
  }
  return false;
}

void end_index(Table& t, Index& ix) {
  to_end(t);
  ix.pos = ix.entries.size();
  ix.between = false;
}

// Restores the position after a move that found nothing going back.
void restore(Table& t, uint32_t recno, Index* ix, size_t pos, bool between) {
  // Reads the record from the file again, which is one reason tbl_skip writes a pending change
  // before it moves.
  if (recno >= 1 && recno <= t.layout.record_count) load(t, recno);
  else to_end(t);
  if (ix) {
    ix->pos = pos;
    ix->between = between;
  }
}

int skip_one(Table& t, int step) {
  Index* ix = index_at(t.order);
  if (ix) {
    const long size = static_cast<long>(ix->entries.size());
    // A position equal to the size is not the end while between is set: the current record then
    // has a key equal to or above the last entry's.
    bool past = ix->pos >= ix->entries.size() && !ix->between;
    if (step > 0) {
      if (past) return TBL_EOF;
      // On an entry the next one is pos + 1; between entries, the one at pos is itself the next.
      long from = ix->between ? static_cast<long>(ix->pos) : static_cast<long>(ix->pos) + 1;
      if (settle_index(t, *ix, from, 1)) return TBL_OK;
      end_index(t, *ix);
      return TBL_EOF;
    }
    // From past the end, going back one step lands on the last entry.
    long from = past ? size - 1 : static_cast<long>(ix->pos) - 1;
    uint32_t recno = t.recno;
    size_t pos = ix->pos;
    bool between = ix->between;
    if (settle_index(t, *ix, from, -1)) return TBL_OK;
    // The walk may have loaded deleted records on its way, so buffer, recno and index position all
    // go back to where they were.
    restore(t, recno, ix, pos, between);
    return TBL_BOF;
  }
  if (step > 0) {
    if (at_end(t)) return TBL_EOF;
    if (settle_records(t, static_cast<long>(t.recno) + 1, 1)) return TBL_OK;
    to_end(t);
    return TBL_EOF;
  }
  uint32_t recno = t.recno;
  // With 5 records, the end (recno 6) starts the walk at 5, and recno 3 starts it at 2.
  long from = at_end(t) ? static_cast<long>(t.layout.record_count) : static_cast<long>(recno) - 1;
  if (settle_records(t, from, -1)) return TBL_OK;
  restore(t, recno, nullptr, 0, false);
  return TBL_BOF;
}

bool parse_for(const Table& t, std::string_view expression, KeyExpr& out) {
  return key_expr_parse(expression, t.expr_fields.data(), static_cast<int>(t.expr_fields.size()),
                        out);
}

// Keys of every record the filter takes, sorted; unique drops later duplicates.
void build_entries(int table_handle, Index& ix) {
  // This reference is held while the filter runs, so a filter must not open or close tables or
  // indexes.
  Table& t = g->tables[table_handle];
  const uint32_t count = t.layout.record_count;
  const int len = ix.expr.length;
  NdxEntries raw;
  raw.numeric = !ix.expr.text;
  raw.key_length = len;
  const uint32_t chunk = 256;
  // Records are read 256 at a time: a table of 600 takes three reads, of 256, 256 and 88.
  TblVector<char> block(static_cast<size_t>(chunk) * t.layout.record_length);
  KeyBuffer key;
  for (uint32_t first = 1; first <= count; first += chunk) {
    uint32_t n = std::min(chunk, count - first + 1);
    if (!pread_all(t.fd, block.data(), static_cast<size_t>(n) * t.layout.record_length,
                   dbf_record_offset(t.layout, first)))
      tbl_fatal("Record cannot be read", view(t.path), "index build");
    for (uint32_t i = 0; i < n; ++i) {
      const char* rec = block.data() + static_cast<size_t>(i) * t.layout.record_length;
      if (rec[0] == '*') continue;
      if (ix.filter) {
        // The filter takes no arguments and looks at the current record, so the candidate is put
        // in the table's own buffer first. build_and_write sets the position right afterwards.
        std::memcpy(t.record.data(), rec, t.record.size());
        t.recno = first + i;
        if (ix.filter() != 0) continue;
      }
      record_key(ix, rec, key);
      raw.records.push_back(first + i);
      if (raw.numeric) raw.numbers.push_back(key.number);
      else raw.keys.insert(raw.keys.end(), key.text, key.text + len);
    }
  }
  // Positions are sorted in place of keys, since a text key is a run of len bytes inside one
  // shared array.
  TblVector<uint32_t> order(raw.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  // Stable, so equal keys stay in record order and a unique index keeps the lowest record number.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return ndx_compare(raw, a, b) < 0; });
  NdxEntries& e = ix.entries;
  e.numeric = raw.numeric;
  e.key_length = len;
  e.keys.clear();
  e.numbers.clear();
  e.records.clear();
  size_t kept = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    // Compares with the last entry kept. Records 1, 2, 3 with keys B, A, B sort as 2, 1, 3; record
    // 3 equals the kept record 1 and is dropped.
    if (ix.unique && k > 0 && ndx_compare(raw, order[kept], order[k]) == 0) continue;
    kept = k;
    uint32_t i = order[k];
    e.records.push_back(raw.records[i]);
    if (e.numeric) e.numbers.push_back(raw.numbers[i]);
    else e.keys.insert(e.keys.end(), raw.key(i), raw.key(i) + len);
  }
}

// Builds and writes the index file; 0 or an error after the report.
int build_and_write(Index& ix) {
  Table& t = g->tables[ix.table];
  uint32_t recno = t.recno;
  build_entries(ix.table, ix);
  // A filter run leaves some other record in the buffer, so the old one is loaded again, and
  // locate needs it for its key.
  if (recno >= 1 && recno <= t.layout.record_count) load(t, recno);
  else to_end(t);
  locate(ix, t);
  TblVector<uint8_t> file;
  ndx_build_file(ix.entries, view(ix.source), ix.unique, file);
  int fd = plat_open(view(ix.path), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  bool ok = fd >= 0 && plat_write_full(fd, file.data(), file.size()) ==
                           static_cast<long>(file.size());
  // Some write errors show up only at close, so a failing close counts as a failed write.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) {
    tbl_report("Error writing to the file", view(ix.path), "index write");
    return TBL_ERR_WRITE;
  }
  return TBL_OK;
}

// Takes the first free slot before growing. Growing can move the elements, so references to an
// Index taken earlier are not to be used afterwards.
int new_index_slot() {
  for (size_t i = 0; i < g->indexes.size(); ++i)
    if (!g->indexes[i].used) return static_cast<int>(i);
  g->indexes.emplace_back();
  return static_cast<int>(g->indexes.size()) - 1;
}

int new_table_slot() {
  for (size_t i = 0; i < g->tables.size(); ++i)
    if (!g->tables[i].used) return static_cast<int>(i);
  g->tables.emplace_back();
  return static_cast<int>(g->tables.size()) - 1;
}

// A new index slot on the selected table.
int add_index(const TblString& file, std::string_view source, KeyExpr& expr, bool unique) {
  int handle = new_index_slot();
  Index& ix = g->indexes[handle];
  ix.used = true;
  ix.table = g->selected;
  ix.path = file;
  ix.source.assign(source.data(), source.size());
  // The caller's expression is moved from and should not be used after this call.
  ix.expr = std::move(expr);
  ix.unique = unique;
  // From here on the table refuses changes, until release_index counts back down.
  g->tables[ix.table].open_indexes++;
  return handle;
}

void release_index(int handle) {
  Index& ix = g->indexes[handle];
  Table* t = table_at(ix.table);
  if (t) {
    // The order must not keep the number of a slot that another index may take later; the table
    // falls back to record order.
    if (t->order == handle) t->order = -1;
    --t->open_indexes;
  }
  ix = Index();
}

int close_table(int handle) {
  // Indexes go first, while the table's slot is still marked used, so that release_index can find
  // the table.
  for (size_t i = 0; i < g->indexes.size(); ++i)
    if (g->indexes[i].used && g->indexes[i].table == handle) release_index(static_cast<int>(i));
  Table& t = g->tables[handle];
  int result = flush_table(t);
  // The descriptor is closed even after a failed flush, and an earlier error is not replaced by
  // this one.
  if (::close(t.fd) != 0 && result == TBL_OK) result = TBL_ERR_WRITE;
  t = Table();
  if (g->selected == handle) g->selected = -1;
  return result;
}

// A table slot for an open descriptor and a checked layout.
int adopt_table(int fd, bool writable, std::string_view path, DbfLayout& layout) {
  int handle = new_table_slot();
  Table& t = g->tables[handle];
  t.used = true;
  t.serial = g->next_serial++;
  t.fd = fd;
  t.writable = writable;
  t.path.assign(path.data(), path.size());
  // The caller's layout is moved from here, so the steps below read the table's own.
  t.layout = std::move(layout);
  t.expr_fields = dbf_expr_fields(t.layout);
  t.record.assign(t.layout.record_length, ' ');
  // A new handle starts on the first record that is not deleted, or at the end when there is none.
  if (!settle_records(t, 1, 1)) to_end(t);
  g->selected = handle;
  return handle;
}

Table* ref_table(const TableFieldRef& ref) {
  // The serial guards against reused slots: a reference to slot 0 with serial 1 fails once a table
  // with serial 2 has taken that slot.
  Table* t = table_at(ref.table);
  if (!t || t->serial != ref.serial || ref.field < 0 ||
      ref.field >= static_cast<int>(t->layout.fields.size()))
    return nullptr;
  return t;
}

// The field to change, or the reason there is none.
int writable_field(const TableFieldRef& ref, Table*& t, const DbfField*& f) {
  t = ref_table(ref);
  if (!t) return TBL_ERR_STATE;
  // Puts do not update index entries, so a changed field could leave a wrong key behind. This test
  // comes before the one for the end, so an indexed table at its end gives TBL_ERR_INDEXED.
  if (t->open_indexes > 0) return TBL_ERR_INDEXED;
  if (at_end(*t)) return TBL_ERR_STATE;
  f = &t->layout.fields[ref.field];
  return TBL_OK;
}

// In a field of width 5, "ABCDEFG" is stored as "ABCDE", and "AB" is followed by three blanks.
// Only the buffer changes.
void put_padded(Table& t, const DbfField& f, std::string_view text) {
  char* out = t.record.data() + f.offset;
  size_t n = std::min(text.size(), static_cast<size_t>(f.width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', f.width - n);
  t.changed = true;
}

}  // namespace

int tbl_init(int, int, int, int, int) {
  // A second call keeps the open tables and still reports success.
  if (g) return TBL_OK;
  void* memory = mem_alloc(sizeof(LayerState));
  // Constructed in memory from mem_alloc, so tbl_shutdown has to run the destructor itself and
  // hand the block to mem_free.
  g = new (memory) LayerState();
  return TBL_OK;
}

int tbl_pool_limits(long, long, long, long, long) { return g ? TBL_OK : TBL_ERR_STATE; }

int tbl_shutdown() {
  if (!g) return TBL_ERR_STATE;
  // Has to come before the state is destroyed, as closing still writes pending records and
  // headers.
  int result = tbl_close_all();
  g->~LayerState();
  mem_free(g);
  g = nullptr;
  return result;
}

int tbl_create(std::string_view path, const TableField* fields, int count) {
  if (!g || !fields || count < 1 || count > 1024) return TBL_ERR_STATE;
  DbfLayout layout;
  for (int i = 0; i < count; ++i) {
    const TableField& in = fields[i];
    DbfField f;
    size_t len = strnlen(in.name, sizeof in.name);
    if (len == 0 || len > 10) return TBL_ERR_STATE;
    for (size_t k = 0; k < len; ++k)
      f.name[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(in.name[k])));
    f.type = in.type;
    f.width = in.width;
    f.decimals = in.type == 'N' ? in.decimals : 0;
    // Dates and logicals have one fixed width, whatever the caller gave; it is set before the
    // range check below.
    if (f.type == 'D') f.width = 8;
    if (f.type == 'L') f.width = 1;
    if (f.type != 'C' && f.type != 'N' && f.type != 'D' && f.type != 'L') return TBL_ERR_STATE;
    if (f.width < 1 || f.width > (f.type == 'N' ? 20 : 254)) return TBL_ERR_STATE;
    // Leaves room for a digit and the point: a width of 5 takes at most 3 decimals.
    if (f.decimals < 0 || (f.decimals > 0 && f.decimals >= f.width - 1)) return TBL_ERR_STATE;
    layout.fields.push_back(f);
  }
  dbf_complete_layout(layout);
  if (layout.record_length > 65535) return TBL_ERR_STATE;
  layout.record_count = 0;
  // O_TRUNC empties an existing file, so the open waits until every field and the record length
  // have passed.
  int fd = plat_open(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return TBL_ERR_STATE;
  DosDateTime now = plat_clock_now();
  // One byte more than the header, for the end mark that follows it directly while there are no
  // records.
  TblVector<uint8_t> header(layout.header_length + 1);
  dbf_build_header(layout, now.year, now.month, now.day, header.data());
  header[layout.header_length] = kDbfEndOfFile;
  if (!pwrite_all(fd, header.data(), header.size(), 0)) {
    ::close(fd);
    return TBL_ERR_STATE;
  }
  return adopt_table(fd, true, path, layout);
}

int tbl_open(std::string_view path) {
  if (!g) return TBL_ERR_STATE;
  bool writable = true;
  int fd = plat_open(path, O_RDWR);
  if (fd < 0) {
    // A file that opens only for reading can still be used; writing a change out then gives
    // TBL_ERR_WRITE.
    writable = false;
    fd = plat_open(path, O_RDONLY);
  }
  if (fd < 0) return TBL_ERR_STATE;
  // Moving the file position does no harm, since all reads and writes here pass their own offset.
  off_t size = ::lseek(fd, 0, SEEK_END);
  uint8_t fixed[kDbfHeaderBytes];
  DbfLayout layout;
  bool ok = size >= kDbfHeaderBytes && pread_all(fd, fixed, kDbfHeaderBytes, 0);
  if (ok) {
    // The header length is stored low byte first: 0xA1 and 0x01 give 0x01A1, or 417.
    size_t header_length = fixed[8] | (fixed[9] << 8);
    // Descriptors up to the stated length, or to the file's end when that
    // is shorter, so that the parse can tell the two apart.
    size_t want = std::max<size_t>(header_length, kDbfHeaderBytes + 1);
    want = std::min<size_t>(want, static_cast<size_t>(size));
    TblVector<uint8_t> header(want);
    ok = pread_all(fd, header.data(), want, 0) &&
         dbf_parse_header(header.data(), want, static_cast<uint64_t>(size), layout);
  }
  if (!ok) {
    ::close(fd);
    return TBL_ERR_STATE;
  }
  return adopt_table(fd, writable, path, layout);
}

int tbl_close(int table) {
  if (!table_at(table)) return TBL_ERR_STATE;
  return close_table(table);
}

int tbl_close_all() {
  if (!g) return TBL_ERR_STATE;
  int result = TBL_OK;
  for (size_t i = 0; i < g->tables.size(); ++i) {
    if (!g->tables[i].used) continue;
    int r = close_table(static_cast<int>(i));
    // Keeps the first error while the remaining tables are still closed.
    if (result == TBL_OK) result = r;
  }
  g->selected = -1;
  return result;
}

int tbl_select(int table) {
  if (!table_at(table)) return TBL_ERR_STATE;
  g->selected = table;
  return TBL_OK;
}

int tbl_selected() { return g ? g->selected : -1; }

TableFieldRef tbl_field_ref(std::string_view name) {
  TableFieldRef ref;
  Table* t = selected();
  if (t) {
    for (size_t i = 0; i < t->layout.fields.size(); ++i) {
      const char* field = t->layout.fields[i].name;
      // Equal lengths are needed first: the loop below then stays inside both names, and a mere
      // beginning of a name is no match.
      if (std::strlen(field) != name.size()) continue;
      bool same = true;
      for (size_t k = 0; k < name.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(field[k])) ==
               std::toupper(static_cast<unsigned char>(name[k]));
      if (!same) continue;
      ref.table = g->selected;
      ref.field = static_cast<int>(i);
      ref.serial = t->serial;
      return ref;
    }
  }
  tbl_report("Field name not found in the table", std::string("Field: ") + std::string(name),
             "f4ref()");
  return ref;
}

bool tbl_ref_valid(const TableFieldRef& ref) { return ref_table(ref) != nullptr; }

int tbl_field_count() {
  Table* t = selected();
  return t ? static_cast<int>(t->layout.fields.size()) : 0;
}

TableFieldRef tbl_field_at(int position) {
  TableFieldRef ref;
  Table* t = selected();
  if (!t || position < 0 || position >= static_cast<int>(t->layout.fields.size())) return ref;
  ref.table = g->selected;
  ref.field = position;
  ref.serial = t->serial;
  return ref;
}

// The other readers build on this one, so an invalid reference gives them an empty string. Past
// the end it returns the blanks to_end left.
std::string tbl_text(const TableFieldRef& ref) {
  Table* t = ref_table(ref);
  if (!t) return std::string();
  const DbfField& f = t->layout.fields[ref.field];
  return std::string(t->record.data() + f.offset, f.width);
}

double tbl_number(const TableFieldRef& ref) { return num_val(tbl_text(ref)); }

std::string tbl_date(const TableFieldRef& ref) { return tbl_text(ref); }

bool tbl_logical(const TableFieldRef& ref) {
  std::string text = tbl_text(ref);
  // strchr also finds the terminator of its string, so a zero byte in the field has to be ruled
  // out separately.
  return !text.empty() && std::strchr("TtYy", text[0]) != nullptr && text[0] != 0;
}

bool tbl_overflowed(const TableFieldRef& ref) { return num_is_overflow_mark(tbl_text(ref)); }

int tbl_put_text(const TableFieldRef& ref, std::string_view text) {
  Table* t;
  const DbfField* f;
  int r = writable_field(ref, t, f);
  if (r != TBL_OK) return r;
  put_padded(*t, *f, text);
  return TBL_OK;
}

int tbl_put_number(const TableFieldRef& ref, double value) {
  Table* t;
  const DbfField* f;
  int r = writable_field(ref, t, f);
  if (r != TBL_OK) return r;
  // An overflow is not an error here: 1234.5 with width 5 and 2 decimals would need 7 bytes, so
  // asterisks are stored and TBL_OK returned. tbl_overflowed tells it later.
  num_format(value, f->width, f->decimals, t->record.data() + f->offset);
  t->changed = true;
  return TBL_OK;
}

int tbl_put_date(const TableFieldRef& ref, std::string_view yyyymmdd) {
  return tbl_put_text(ref, yyyymmdd);
}

int tbl_put_logical(const TableFieldRef& ref, bool value) {
  return tbl_put_text(ref, value ? "T" : "F");
}

int tbl_append_blank() {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  if (t->open_indexes > 0) return TBL_ERR_INDEXED;
  // The pending record goes out before the buffer is blanked for the new one.
  int written = write_current(*t);
  std::fill(t->record.begin(), t->record.end(), ' ');
  uint32_t n = t->layout.record_count + 1;
  TblVector<char> out(t->record.begin(), t->record.end());
  out.push_back(static_cast<char>(kDbfEndOfFile));
  // The new record starts where the old end mark stood and brings its own mark along in the same
  // write.
  if (!t->writable || !pwrite_all(t->fd, out.data(), out.size(), dbf_record_offset(t->layout, n))) {
    // The count has not been raised yet, so this is the end as it was before the append.
    to_end(*t);
    return write_failed(*t, "record append");
  }
  t->layout.record_count = n;
  t->recno = n;
  // The count in the file is brought up to date only at a flush or close.
  t->header_dirty = true;
  return written;
}

int tbl_write_record() {
  Table* t = selected();
  if (!t || at_end(*t)) return TBL_ERR_STATE;
  if (t->open_indexes > 0) return TBL_ERR_INDEXED;
  // Forces a write even when no put came before.
  t->changed = true;
  return write_current(*t);
}

int tbl_flush() {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  return flush_table(*t);
}

int32_t tbl_record_count() {
  Table* t = selected();
  return t ? static_cast<int32_t>(t->layout.record_count) : TBL_ERR_STATE;
}

int32_t tbl_recno() {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  return static_cast<int32_t>(t->recno);
}

bool tbl_eof() {
  Table* t = selected();
  // Having no table counts as the end, so a loop that runs until the end stops.
  return !t || at_end(*t);
}

bool tbl_deleted() {
  Table* t = selected();
  return t && !at_end(*t) && deleted(*t);
}

int tbl_go_top() {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  int written = write_current(*t);
  Index* ix = index_at(t->order);
  bool found = ix ? settle_index(*t, *ix, 0, 1) : settle_records(*t, 1, 1);
  if (!found) {
    to_end(*t);
    if (ix) end_index(*t, *ix);
    return TBL_EOF;
  }
  return written;
}

int tbl_go_bottom() {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  int written = write_current(*t);
  Index* ix = index_at(t->order);
  // An index without entries starts at -1, and a table without records at 0, so the walk fails at
  // once.
  bool found = ix ? settle_index(*t, *ix, static_cast<long>(ix->entries.size()) - 1, -1)
                  : settle_records(*t, static_cast<long>(t->layout.record_count), -1);
  if (!found) {
    to_end(*t);
    if (ix) end_index(*t, *ix);
    return TBL_EOF;
  }
  return written;
}

int tbl_skip(int count) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  int written = write_current(*t);
  int result = TBL_OK;
  int step = count < 0 ? -1 : 1;
  // Counts toward the target in either direction, and 0 moves nothing. In record order, a skip of
  // -3 from record 2 reaches record 1 if it is not deleted, then stops there with TBL_BOF.
  for (int i = 0; i != count && result == TBL_OK; i += step) result = skip_one(*t, step);
  // The move is made even when the write failed, but the write error is what the caller gets.
  return written != TBL_OK ? written : result;
}

int tbl_go(int32_t record) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  int written = write_current(*t);
  Index* ix = index_at(t->order);
  if (record < 1 || static_cast<uint32_t>(record) > t->layout.record_count) {
    to_end(*t);
    if (ix) end_index(*t, *ix);
    return TBL_EOF;
  }
  // Stops on a deleted record too, unlike the walks of settle_records and settle_index.
  load(*t, static_cast<uint32_t>(record));
  if (ix) locate(*ix, *t);
  return written;
}

int tbl_seek(std::string_view text) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  Index* ix = index_at(t->order);
  if (!ix) return TBL_ERR_STATE;
  int written = write_current(*t);
  KeyBuffer key;
  int length = ix->entries.key_length;
  if (ix->entries.numeric) {
    key.number = num_val(text);
  } else {
    // Only as many bytes as the text has are compared, so "AB" finds "ABC". Longer text is cut to
    // the key length, and empty text matches the first entry.
    length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(length)));
    std::memcpy(key.text, text.data(), length);
  }
  size_t pos = lower_bound(*ix, key, length);
  if (!settle_index(*t, *ix, static_cast<long>(pos), 1)) {
    end_index(*t, *ix);
    return TBL_EOF;
  }
  if (written != TBL_OK) return written;
  // settle_index may have passed deleted records and come to a greater key, so the match is tested
  // at the entry it stopped on.
  return compare_key(*ix, ix->pos, key, length) == 0 ? TBL_OK : TBL_AFTER;
}

int tbl_index_create(std::string_view path, std::string_view expression, int unique, int safety,
                     TableRecordFilter filter) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  TblString file = with_index_extension(path);
  if (safety) {
    // Opening for reading serves as the test for an existing file.
    int fd = plat_open(view(file), O_RDONLY);
    if (fd >= 0) {
      ::close(fd);
      return TBL_ERR_STATE;
    }
  }
  KeyExpr expr;
  if (!parse_for(*t, expression, expr)) return TBL_ERR_STATE;
  // The build reads records from the file and not from the buffer, so a pending change has to be
  // there first.
  if (write_current(*t) != TBL_OK) return TBL_ERR_WRITE;
  // The table's order stays as it was; tbl_index_select can make the new index the order.
  int handle = add_index(file, expression, expr, unique != 0);
  g->indexes[handle].filter = filter;
  if (build_and_write(g->indexes[handle]) != TBL_OK) {
    // Frees the slot and lifts the bar on changes that add_index set.
    release_index(handle);
    return TBL_ERR_WRITE;
  }
  return handle;
}

int tbl_index_open(std::string_view path) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  TblString file = with_index_extension(path);
  int fd = plat_open(view(file), O_RDONLY);
  if (fd < 0) return TBL_ERR_STATE;
  off_t size = ::lseek(fd, 0, SEEK_END);
  constexpr off_t kLargest = off_t(1) << 30;
  TblVector<uint8_t> data;
  // Less than one block cannot hold a header, and the upper limit of 1 GiB applies before memory
  // is taken for the file.
  bool ok = size >= kNdxBlockBytes && size <= kLargest;
  if (ok) {
    data.resize(static_cast<size_t>(size));
    ok = pread_all(fd, data.data(), data.size(), 0);
  }
  ::close(fd);
  NdxHeader header;
  KeyExpr expr;
  NdxEntries entries;
  // Each test runs only if those before it passed. The stored expression is parsed against this
  // table's fields and has to give the key type and length the header states, or later key
  // comparisons would not fit the entries.
  ok = ok && ndx_parse_header(data.data(), data.size(), header) &&
       parse_for(*t, view(header.expression), expr) && expr.text == (header.key_type == 0) &&
       expr.length == header.key_length &&
       ndx_read_entries(data.data(), data.size(), header, t->layout.record_count, entries);
  if (!ok) return TBL_ERR_STATE;
  int handle = add_index(file, view(header.expression), expr, header.unique);
  Index& ix = g->indexes[handle];
  ix.entries = std::move(entries);
  Table& owner = g->tables[ix.table];
  owner.order = handle;
  locate(ix, owner);
  return handle;
}

int tbl_index_rebuild(int index) {
  Index* ix = index_at(index);
  if (!ix) return TBL_ERR_STATE;
  // As in tbl_index_create, the file has to hold the current record before the build reads it. The
  // filter, if there is one, runs again.
  if (write_current(g->tables[ix->table]) != TBL_OK) return TBL_ERR_WRITE;
  return build_and_write(*ix);
}

int tbl_index_close(int index) {
  if (!index_at(index)) return TBL_ERR_STATE;
  release_index(index);
  return TBL_OK;
}

int tbl_index_select(int index) {
  Table* t = selected();
  if (!t) return TBL_ERR_STATE;
  if (index < 0) {
    t->order = -1;
    return TBL_OK;
  }
  Index* ix = index_at(index);
  // An index of another table is refused, since its record numbers mean nothing here.
  if (!ix || ix->table != g->selected) return TBL_ERR_STATE;
  t->order = index;
  // Moves keep only the selected index in step with the record, so a newly chosen one has to be
  // placed before the next skip.
  locate(*ix, *t);
  return TBL_OK;
}
