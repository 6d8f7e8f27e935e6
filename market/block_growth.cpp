// Block reads past a file's end and the file growth behind them.
#include "market/block_growth.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/block_file.h"
#include "platform/files.h"

namespace {

// Reads and extends files in whole blocks, taking the physical size from fstat as the truth about
// what exists. A read first works out how many bytes of the block the file holds, checks that the
// read returned just that many, and only then lets a writable file grow. The one-block cache sits
// on top of that read, and the open at the end supplies the writable flag that decides about
// growth.
bool file_size(int handle, long long& size) {
  struct stat st;
  if (fstat(handle, &st) != 0) return false;
  size = st.st_size;
  return true;
}

}  // namespace

int16_t blk_grow_file(int handle, int block) {
  long long size = 0;
  if (!file_size(handle, size)) return 1;
  // With 512-byte blocks, a 1300-byte file has 2 whole blocks and 276 bytes over. Growing it to
  // block 5 rewrites block 3 with those 276 bytes and zeros, then appends blocks 4 and 5.
  long long whole = size / kBlockBytes;
  int partial = static_cast<int>(size % kBlockBytes);
  if (block <= whole) return 0;
  uint8_t buffer[kBlockBytes];
  long long next = whole + 1;
  if (partial > 0) {
    std::memset(buffer, 0, sizeof buffer);
    // A read of any other length stops here, before the write could replace file bytes with zeros.
    if (blk_read_block(handle, static_cast<int16_t>(next), buffer) != partial) return 1;
    if (int16_t rc = blk_write_block(handle, static_cast<int16_t>(next), buffer)) return rc;
    ++next;
  }
  std::memset(buffer, 0, sizeof buffer);
  for (; next <= block; ++next)
    if (int16_t rc = blk_write_block(handle, static_cast<int16_t>(next), buffer)) return rc;
  return 0;
}

int16_t blk_read_block_growing(int handle, int block, uint8_t* buffer, bool writable) {
  std::memset(buffer, 0, kBlockBytes);
  long long size = 0;
  if (block < 1 || !file_size(handle, size)) return 1;
  // For a 1300-byte file, block 3 gives 276 and block 5 gives -748, which becomes 0.
  long long present = size - static_cast<long long>(block - 1) * kBlockBytes;
  if (present < 0) present = 0;
  if (present > kBlockBytes) present = kBlockBytes;
  int16_t got = blk_read_block(handle, static_cast<int16_t>(block), buffer);
  // Anything but the bytes the file holds is a read error, never "past the end".
  if (got != present) {
    std::memset(buffer, 0, kBlockBytes);
    return 1;
  }
  if (present == kBlockBytes || !writable) return 0;
  return blk_grow_file(handle, block);
}

int16_t blk_read_cached(BlockCache& cache, int handle, long block, bool writable, bool reread) {
  if (!reread && cache.fd == handle && cache.block == block) return 0;
  // The block number is narrowed to 16 bits for the read, so 32767 is the highest accepted.
  if (block < 1 || block > 32767) {
    blk_forget_cached(cache);
    return 1;
  }
  int16_t rc = blk_read_block_growing(handle, static_cast<int>(block), cache.buffer, writable);
  if (rc) {
    // The failed read has already overwritten the buffer, so the old block must not count as held.
    blk_forget_cached(cache);
    return rc;
  }
  cache.fd = handle;
  cache.block = block;
  return 0;
}

namespace {
bool g_read_only_seam = false;
}

void blk_test_open_read_only(bool on) { g_read_only_seam = on; }

int blk_open_update_or_read(const char* dos_path, bool& writable) {
  writable = true;
  int fd = g_read_only_seam ? -1 : plat_open(dos_path, O_RDWR);
  if (g_read_only_seam) errno = EACCES;
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
  // The second open may change errno; the caller gets the reason the update was refused.
  int refused = errno;
  int ro = plat_open(dos_path, O_RDONLY);
  if (ro < 0) {
    errno = refused;
    return -1;
  }
  writable = false;
  return ro;
}
