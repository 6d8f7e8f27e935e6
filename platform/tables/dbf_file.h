// The dBASE III table file: header and field descriptors read and written
// byte by byte, records addressed by number.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/tables/counting_allocator.h"
#include "platform/tables/key_expr.h"

constexpr int kDbfHeaderBytes = 32;
constexpr int kDbfDescriptorBytes = 32;
constexpr uint8_t kDbfVersion = 0x03;
constexpr uint8_t kDbfEndOfFile = 0x1A;
constexpr uint8_t kDbfHeaderEnd = 0x0D;

struct DbfField {
  char name[12] = {};  // zero-terminated, as stored (upper case by our writers)
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int offset = 0;  // in the record, after the deletion flag
};

struct DbfLayout {
  TblVector<DbfField> fields;
  int header_length = 0;
  int record_length = 0;
  uint32_t record_count = 0;
};

// Checks a header read from a file of `file_size` bytes; false when the
// version, lengths, widths or types are not those of a table we can read.
// The record count is cut to the whole records present.
bool dbf_parse_header(const uint8_t* bytes, size_t size, uint64_t file_size, DbfLayout& out);

// Header bytes for the layout (header_length bytes), dated and counted.
void dbf_build_header(const DbfLayout& layout, int year, int month, int day, uint8_t* out);

// Offsets, header and record lengths from the fields' widths.
void dbf_complete_layout(DbfLayout& layout);

// The fields as the key expressions name them.
TblVector<ExprField> dbf_expr_fields(const DbfLayout& layout);

inline uint64_t dbf_record_offset(const DbfLayout& layout, uint32_t record) {
  return static_cast<uint64_t>(layout.header_length) +
         static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(layout.record_length);
}
