// dBASE III header layout: 32 bytes, one 32-byte descriptor per field, 0x0D.
#include "platform/tables/dbf_file.h"

#include <cctype>
#include <cstring>

#include "platform/tables/byte_order.h"

namespace {
// Converts between the raw header bytes of a table file and a DbfLayout. For reading,
// dbf_parse_header works out the field offsets itself and accepts the header only when the stored
// lengths agree with them. For writing, dbf_complete_layout must run first, because
// dbf_build_header takes the lengths from the layout as they stand. dbf_expr_fields passes the
// same offsets on in the form the key expression parser takes.
constexpr int kMaxFields = 1024;
}  // namespace

bool dbf_parse_header(const uint8_t* bytes, size_t size, uint64_t file_size, DbfLayout& out) {
  out.fields.clear();
  if (size < kDbfHeaderBytes + 1) return false;
  if (bytes[0] != 0x03 && bytes[0] != 0x83) return false;
  out.record_count = le_get32(bytes + 4);
  out.header_length = le_get16(bytes + 8);
  out.record_length = le_get16(bytes + 10);
  size_t at = kDbfHeaderBytes;
  // Byte 0 of a record is the deletion flag, so widths 8 and 10 give offsets 1 and 9 and a record
  // length of 19.
  int offset = 1;
  while (true) {
    if (at >= size) return false;
    if (bytes[at] == kDbfHeaderEnd) break;
    if (at + kDbfDescriptorBytes > size || out.fields.size() >= kMaxFields) return false;
    const uint8_t* d = bytes + at;
    DbfField f;
    for (int i = 0; i < 11 && d[i] != 0; ++i) f.name[i] = static_cast<char>(d[i]);
    f.type = static_cast<char>(d[11]);
    f.width = d[16];
    f.decimals = d[17];
    if (f.type == 'C') {
      f.width |= d[17] << 8;  // long texts keep their high byte in the decimals
      f.decimals = 0;
    }
    if (f.width == 0) return false;
    if (f.type != 'C' && f.type != 'N' && f.type != 'D' && f.type != 'L') return false;
    f.offset = offset;
    offset += f.width;
    out.fields.push_back(f);
    at += kDbfDescriptorBytes;
  }
  if (out.fields.empty()) return false;
  // After two fields at is 96, so the stored length must be 97, counting the end mark.
  if (out.header_length != static_cast<int>(at) + 1) return false;
  if (out.record_length != offset) return false;
  if (file_size < static_cast<uint64_t>(out.header_length)) return false;
  // The divisor is at least 2, the flag plus one field of nonzero width. With a header of 97,
  // records of 20 and a file of 1000 bytes, 45 whole records fit, so a stored count of 50 becomes
  // 45.
  uint64_t whole = (file_size - out.header_length) / out.record_length;
  if (out.record_count > whole) out.record_count = static_cast<uint32_t>(whole);
  return true;
}

void dbf_complete_layout(DbfLayout& layout) {
  int offset = 1;
  for (DbfField& f : layout.fields) {
    f.offset = offset;
    offset += f.width;
  }
  layout.record_length = offset;
  layout.header_length =
      kDbfHeaderBytes + kDbfDescriptorBytes * static_cast<int>(layout.fields.size()) + 1;
}

// out must have room for header_length bytes, all of which are cleared first so that unused header
// bytes are zero.
void dbf_build_header(const DbfLayout& layout, int year, int month, int day, uint8_t* out) {
  std::memset(out, 0, layout.header_length);
  out[0] = kDbfVersion;
  out[1] = static_cast<uint8_t>(year - 1900);
  out[2] = static_cast<uint8_t>(month);
  out[3] = static_cast<uint8_t>(day);
  le_put32(out + 4, layout.record_count);
  le_put16(out + 8, static_cast<uint16_t>(layout.header_length));
  le_put16(out + 10, static_cast<uint16_t>(layout.record_length));
  out[29] = 0x01;  // code page 437: later readers decode the texts right
  uint8_t* d = out + kDbfHeaderBytes;
  for (const DbfField& f : layout.fields) {
    std::memcpy(d, f.name, std::strlen(f.name));
    d[11] = static_cast<uint8_t>(f.type);
    d[16] = static_cast<uint8_t>(f.width);
    // A C width of 300 is stored as 44 in byte 16 and 1 here; dbf_parse_header joins the two
    // again.
    d[17] = static_cast<uint8_t>(f.type == 'C' ? f.width >> 8 : f.decimals);
    d += kDbfDescriptorBytes;
  }
  *d = kDbfHeaderEnd;
}

TblVector<ExprField> dbf_expr_fields(const DbfLayout& layout) {
  TblVector<ExprField> out;
  for (const DbfField& f : layout.fields) {
    ExprField e;
    // The expression parser upper-cases the names it reads and compares them exactly, so the list
    // must be upper case too.
    for (int i = 0; i < 11 && f.name[i]; ++i)
      e.name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(f.name[i])));
    e.type = f.type;
    e.offset = f.offset;
    e.width = f.width;
    out.push_back(e);
  }
  return out;
}
