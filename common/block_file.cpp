// Record access, field codecs and text line writes of the block data files.
#include "common/block_file.h"

#include <cerrno>
#include <string>

#include "common/file_error.h"
#include "platform/files.h"
#include "platform/workers.h"

namespace {

// Reads and writes numbered records, packs fields into block buffers and writes text lines with
// DOS line ends. A record call seeks first and then transfers the record; failures come back as
// the return value, and some also show a dialog. Finished calls return through done(), which
// clears errno so that a handled error does not leak into later code. Writes first ask whether
// they run on a worker thread, and if so hand the job back. The number codecs go through byte_at()
// and set_byte(), which keep them inside the buffer.
constexpr const char* kAccessTitle = "FILE ACCESS ERROR";

int16_t done(int16_t result) {
  errno = 0;
  return result;
}

// Positions the handle at the record; the DOS error code of a failure, else 0.
int seek_record(int handle, int16_t record, int size) {
  // The byte count is later returned as int16_t, so a record cannot be larger than 32767 bytes.
  if (size < 0 || size > 32767) return EINVAL;
  // Records count from 1: record 2 of 512 bytes starts at 512, and record 0 would start at -512
  // and is refused.
  long long offset = (static_cast<long long>(record) - 1) * size;
  if (offset < 0) return EINVAL;
  // A failure that left errno at 0 still has to return a nonzero code.
  if (plat_seek(handle, offset) < 0) return errno ? errno : EINVAL;
  return 0;
}

// The index is long long, so that an offset near the limit of int plus a few bytes cannot overflow
// before the range test.
uint8_t byte_at(std::span<const uint8_t> buffer, long long index) {
  return index >= 0 && index < static_cast<long long>(buffer.size()) ? buffer[index] : 0;
}

void set_byte(std::span<uint8_t> buffer, long long index, uint8_t value) {
  if (index >= 0 && index < static_cast<long long>(buffer.size())) buffer[index] = value;
}

}  // namespace

int16_t blk_read_record(int handle, int16_t record, int size, uint8_t* buffer) {
  errno = 0;
  if (int e = seek_record(handle, record, size)) {
    if (e == EBADF || e == EINVAL) ferr_show_dialog(FERR_SEEK, kAccessTitle);
    // A failed seek looks like a read past the end to the caller; -1 is kept for a failed read.
    return done(0);
  }
  long got = plat_read_full(handle, buffer, static_cast<size_t>(size));
  if (got < 0) {
    if (errno == EBADF) ferr_show_dialog(FERR_READ, kAccessTitle);
    return done(-1);
  }
  return done(static_cast<int16_t>(got));
}

int16_t blk_write_record(int handle, int16_t record, int size, const uint8_t* buffer) {
  errno = 0;
  // A worker's computation writes nothing: the main thread does it in order.
  if (plat_on_worker()) {
    plat_hand_back();
    return EACCES;
  }
  if (int e = seek_record(handle, record, size)) {
    if (e == EBADF || e == EINVAL) ferr_show_dialog(FERR_SEEK, kAccessTitle);
    // Unlike the read, a write returns the seek's error code, since 0 means success here.
    return done(static_cast<int16_t>(e));
  }
  long put = plat_write_full(handle, buffer, static_cast<size_t>(size));
  if (put == size) return done(0);
  // A short count with no error is a full disk.
  int e = errno ? errno : ENOSPC;
  if (e == ENOSPC)
    ferr_show_dialog(FERR_DISK_FULL, "FILE ACCESS ERROR - OUT OF DISK SPACE");
  else if (e == EBADF)
    ferr_show_dialog(FERR_WRITE, kAccessTitle);
  return done(static_cast<int16_t>(e));
}

int16_t blk_read_block(int handle, int16_t block, uint8_t* buffer) {
  return blk_read_record(handle, block, kBlockBytes, buffer);
}

int16_t blk_write_block(int handle, int16_t block, const uint8_t* buffer) {
  return blk_write_record(handle, block, kBlockBytes, buffer);
}

int16_t blk_close_file(int handle) {
  errno = 0;
  // The handle is tested first, so the standard DOS handles 0 to 4 do not reach plat_close and
  // take the error path instead.
  if (handle >= kFirstFileHandle && plat_close(handle) == 0) return done(0);
  ferr_show_dialog(FERR_CLOSE, "File close error - File handle = " + std::to_string(handle));
  return done(1);
}

void blk_append_line(std::string& out, int add_newline, std::string_view text) {
  // COMM.ER and the other text files are shared with DOS programs: CR LF.
  for (char c : text) {
    // A CR goes before every LF, so text must come in with plain LF; one that already has CR LF
    // would get a second CR.
    if (c == '\n') out += '\r';
    out += c;
  }
  if (add_newline) out += "\r\n";
}

int16_t blk_write_line(int add_newline, std::FILE* stream, std::string_view text) {
  if (plat_on_worker()) {
    plat_hand_back();
    return EACCES;
  }
  std::string line;
  line.reserve(text.size() + 2);
  blk_append_line(line, add_newline, text);
  errno = 0;
  if (!stream) {
    ferr_show_dialog(FERR_SEEK, "FILE WRITE ERROR");
    return done(EBADF);
  }
  // An error flag left by an earlier write would otherwise be taken for a failure of this one.
  std::clearerr(stream);
  size_t written = std::fwrite(line.data(), 1, line.size(), stream);
  // Flushed at once, so a full disk shows at the line that met it.
  int flushed = std::fflush(stream);
  // errno counts just when the stream reports an error. If it is 0 even then, the test for a short
  // write below catches the failure.
  int e = std::ferror(stream) ? errno : 0;
  std::clearerr(stream);
  if (e != 0) {
    ferr_show_text_write_error(e);
    return done(static_cast<int16_t>(e));
  }
  if (written < line.size() || flushed != 0) {
    ferr_show_dialog(FERR_DISK_FULL, "FILE WRITE ERROR - INCOMPLETE WRITE");
    return done(1);
  }
  return done(0);
}

uint32_t blk_get_u32(std::span<const uint8_t> buffer, int offset) {
  uint32_t v = 0;
  // Runs from the highest byte down: bytes 78 56 34 12 give 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | byte_at(buffer, static_cast<long long>(offset) + i);
  return v;
}

void blk_put_u32(std::span<uint8_t> buffer, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    set_byte(buffer, static_cast<long long>(offset) + i, static_cast<uint8_t>(value >> (8 * i)));
}

int16_t blk_get_i16(std::span<const uint8_t> buffer, int offset) {
  long long at = offset;
  return static_cast<int16_t>(byte_at(buffer, at) | (byte_at(buffer, at + 1) << 8));
}

void blk_put_u16(std::span<uint8_t> buffer, int offset, uint16_t value) {
  long long at = offset;
  set_byte(buffer, at, static_cast<uint8_t>(value));
  set_byte(buffer, at + 1, static_cast<uint8_t>(value >> 8));
}

// Non-negative values are plain little-endian. A high byte of 0x80 stands for -256 to -1, and
// higher ones are one more than in two's complement: FF 80 reads as -1, FF FF as -257.
int16_t blk_get_coded16(std::span<const uint8_t> buffer, int offset) {
  long long at = offset;
  int low = byte_at(buffer, at);
  int high = byte_at(buffer, at + 1);
  if (high < 0x80) return static_cast<int16_t>(high * 256 + low);
  if (high == 0x80) return static_cast<int16_t>(low - 256);
  return static_cast<int16_t>(static_cast<uint16_t>((high - 1) * 256 + low));
}

// The inverse of blk_get_coded16 over the whole 16-bit range: -1 becomes FF 80, -257 (0xFEFF)
// becomes FF FF, and -32768 becomes 00 81.
void blk_put_coded16(std::span<uint8_t> buffer, int offset, int16_t value) {
  long long at = offset;
  const uint16_t bits = static_cast<uint16_t>(value);
  uint8_t low = static_cast<uint8_t>(bits);
  uint8_t high;
  if (value >= 0)
    high = static_cast<uint8_t>(bits >> 8);
  else if (value >= -256) {
    low = static_cast<uint8_t>(value + 256);
    high = 0x80;
  } else
    high = static_cast<uint8_t>((bits >> 8) + 1);
  set_byte(buffer, at, low);
  set_byte(buffer, at + 1, high);
}

int blk_get_text(std::span<const uint8_t> buffer, int offset, int max_length, char* output) {
  int n = 0;
  for (; n < max_length; ++n) {
    long long at = static_cast<long long>(offset) + n;
    // The end of the buffer also ends the text, so a field without a zero byte is not read past
    // it.
    if (at < 0 || at >= static_cast<long long>(buffer.size()) || buffer[at] == 0) break;
    output[n] = static_cast<char>(buffer[at]);
  }
  // n can equal max_length here, which is why the output needs one byte more.
  output[n] = '\0';
  return n;
}

void blk_put_text_padded(std::span<uint8_t> buffer, int offset, std::string_view text, int width) {
  blk_put_text(buffer, offset, text);
  // Text longer than the width is written in full and gets no padding.
  for (long long i = static_cast<long long>(text.size()); i < width; ++i)
    set_byte(buffer, offset + i, 0);
}

void blk_put_text(std::span<uint8_t> buffer, int offset, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    set_byte(buffer, static_cast<long long>(offset) + static_cast<long long>(i),
             static_cast<uint8_t>(text[i]));
}
