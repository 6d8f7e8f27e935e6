// Block data files: records read and written by number through handles, the
// field codecs of a block buffer, and text lines written to streams.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// Most data files are arrays of 512-byte blocks numbered from 1.
constexpr int kBlockBytes = 512;

// Record n of `size` bytes starts at (n - 1) * size. A refused operation shows
// its file error dialog (some stay silent); errno is 0 on return.
// Read: bytes read (size, fewer at the end, 0 past it); 0 after a failed seek,
// -1 after a failed read. `size` is 0-32767.
int16_t blk_read_record(int handle, int16_t record, int size, uint8_t* buffer);
// Write: 0, or the error code of the failed seek or write (28 for a full disk).
int16_t blk_write_record(int handle, int16_t record, int size, const uint8_t* buffer);
int16_t blk_read_block(int handle, int16_t block, uint8_t* buffer);  // 512 bytes
int16_t blk_write_block(int handle, int16_t block, const uint8_t* buffer);
// 0 when closed; 1 after the close error dialog (handles below 5 are never closed).
int16_t blk_close_file(int handle);
// Writes the text, and a line end when asked, to a text stream; each line
// end goes out as CR LF. 0 when all was written; the error code after a
// stream error; 1 after a short write.
int16_t blk_write_line(int add_newline, std::FILE* stream, std::string_view text);
// Appends the bytes blk_write_line writes for the text to `out`.
void blk_append_line(std::string& out, int add_newline, std::string_view text);

// Field codecs: the buffer with its size and a byte offset. Bytes outside the
// buffer read as 0 and are never written.
uint32_t blk_get_u32(std::span<const uint8_t> buffer, int offset);
void blk_put_u32(std::span<uint8_t> buffer, int offset, uint32_t value);
// Plain 16-bit little-endian.
int16_t blk_get_i16(std::span<const uint8_t> buffer, int offset);
void blk_put_u16(std::span<uint8_t> buffer, int offset, uint16_t value);
// The data files' two-byte coded integer (CodedInt16).
int16_t blk_get_coded16(std::span<const uint8_t> buffer, int offset);
void blk_put_coded16(std::span<uint8_t> buffer, int offset, int16_t value);
// Copies up to the first zero byte or max_length bytes into `output` (which
// holds max_length + 1) and terminates it; the length copied.
int blk_get_text(std::span<const uint8_t> buffer, int offset, int max_length, char* output);
// The whole text, then zero bytes until `width` bytes from the offset.
void blk_put_text_padded(std::span<uint8_t> buffer, int offset, std::string_view text, int width);
// The text without a terminator.
void blk_put_text(std::span<uint8_t> buffer, int offset, std::string_view text);
