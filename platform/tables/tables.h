// The table layer: dBASE III tables (.DBF) and their indexes (.NDX), opened
// by handle, one table selected for field lookups and moves.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Move and seek results.
constexpr int TBL_OK = 0;
constexpr int TBL_AFTER = 2;  // seek: stopped on the next greater key
constexpr int TBL_EOF = 3;    // past the last record (or the table is empty)
constexpr int TBL_BOF = 4;    // skip back from the first record: stays there
// Error results (never a move result).
constexpr int TBL_ERR_STATE = -1;    // not initialised, no such handle, no record
constexpr int TBL_ERR_WRITE = -2;    // a write failed (after the layer's report)
constexpr int TBL_ERR_INDEXED = -3;  // the table has an index open: no changes

// One field of a table to create. Names are upper case, at most 10 characters.
struct TableField {
  char name[11] = {};
  char type = 'C';  // 'C', 'N', 'D' (YYYYMMDD), 'L'
  int width = 0;
  int decimals = 0;
};

// A field looked up by name; stays valid while its table is open.
struct TableFieldRef {
  int table = -1;
  int field = -1;
  uint32_t serial = 0;
};

// Record filter of an index build, called with the record current:
// 0 takes the record, 1 leaves it out.
using TableRecordFilter = int (*)();

// Starts the layer. The counts and pool sizes are hints; there is no limit.
int tbl_init(int tables, int indexes, int files, int buffer, int flags);
int tbl_pool_limits(long a, long b, long c, long d, long e);
// Closes everything and releases all memory; 0 or the first write error.
// Afterwards every call fails until tbl_init runs again.
int tbl_shutdown();

// Create (replacing a file of the same name in any case) or open a table;
// the new table becomes the selected one. Negative handle on failure,
// silently: the caller shows the file error.
int tbl_create(std::string_view path, const TableField* fields, int count);
int tbl_open(std::string_view path);
int tbl_close(int table);
int tbl_close_all();
int tbl_select(int table);
int tbl_selected();

// Field references on the selected table. A missing name shows the layer's
// report naming "f4ref()" and the field and gives an invalid reference,
// which reads as empty text and 0 and ignores writes.
TableFieldRef tbl_field_ref(std::string_view name);
bool tbl_ref_valid(const TableFieldRef& ref);
// Fields of the selected table by position (0 = the first); 0 fields and an
// invalid reference without a table or outside the count.
int tbl_field_count();
TableFieldRef tbl_field_at(int position);

// Reading the current record: text at full width, a number (VAL of the
// text, so C fields too and 0 for the overflow mark), D as YYYYMMDD,
// L true for T, t, Y or y.
std::string tbl_text(const TableFieldRef& ref);
double tbl_number(const TableFieldRef& ref);
std::string tbl_date(const TableFieldRef& ref);
bool tbl_logical(const TableFieldRef& ref);
// True when the field holds the mark of a number that did not fit.
bool tbl_overflowed(const TableFieldRef& ref);

// Writing the current record (written out when the pointer moves, at
// tbl_write_record, flush and close). Text is cut or blank-padded; numbers
// right-aligned, rounded half away from zero, asterisks when they do not fit.
int tbl_put_text(const TableFieldRef& ref, std::string_view text);
int tbl_put_number(const TableFieldRef& ref, double value);
int tbl_put_date(const TableFieldRef& ref, std::string_view yyyymmdd);
int tbl_put_logical(const TableFieldRef& ref, bool value);

// Records of the selected table.
int tbl_append_blank();
int tbl_write_record();
// Writes the changed record, the record count and the date to the file.
int tbl_flush();
int32_t tbl_record_count();
// Current record number; count + 1 past the end.
int32_t tbl_recno();
bool tbl_eof();
bool tbl_deleted();

// Moves in the selected order (the selected index, or record order).
int tbl_go_top();
int tbl_go_bottom();
int tbl_skip(int count);
// Goes to a record number; under an index the next skip moves on from its
// entry, or from after its key when the index lacks the record.
int tbl_go(int32_t record);
// Seek in the selected index: 0 a key begins with the text, 2 on the next
// greater key, 3 past the end.
int tbl_seek(std::string_view text);

// Indexes of the selected table (".NDX" added when the name has no
// extension). Create builds the index at once; unique 1 drops later
// duplicates, safety 1 refuses an existing file. Negative handle on failure.
int tbl_index_create(std::string_view path, std::string_view expression, int unique,
                     int safety, TableRecordFilter filter);
// Opens an index of the selected table and makes it the table's order.
int tbl_index_open(std::string_view path);
int tbl_index_rebuild(int index);
int tbl_index_close(int index);
// Makes an index (or -1: record order) the order of its table.
int tbl_index_select(int index);
