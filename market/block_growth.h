// Reading blocks of a data file that may be shorter than the block asked
// for, and the one growth function that lengthens such a file.
#pragma once
#include <cstdint>

// Makes the file hold blocks 1 to `block`. Growth starts at the physical end
// (the file size): a partial last block is completed keeping its bytes, then
// zero blocks are appended; no existing whole block is written. 0, or the
// error code of the first failed write (1 when the size cannot be taken).
int16_t blk_grow_file(int handle, int block);

// Reads block `block` (from 1) into a 512-byte buffer. The part of the block
// past the physical end reads as zeros; a writable file is then grown to
// hold it, a read-only one is left as it is. 0, 1 for a failed read (also a
// block below 1), or the error code of the growth.
int16_t blk_read_block_growing(int handle, int block, uint8_t* buffer, bool writable);

// One block of a file held for the next read.
struct BlockCache {
  uint8_t buffer[512];
  int fd = -1;
  long block = 0;
};
// blk_read_block_growing through the cache: the block is read only when the
// file or block differs or `reread` is set. A failure forgets the block.
int16_t blk_read_cached(BlockCache& cache, int handle, long block, bool writable, bool reread);
inline void blk_forget_cached(BlockCache& cache) {
  cache.fd = -1;
  cache.block = 0;
}

// Opens a data file for update, or for reading only when update is refused
// (a read-only copy). The handle or -1 with errno; `writable` tells which.
int blk_open_update_or_read(const char* dos_path, bool& writable);
// Test seam: every such open is read-only, as on a read-only copy (file
// modes do not stop a privileged user).
void blk_test_open_read_only(bool on);
