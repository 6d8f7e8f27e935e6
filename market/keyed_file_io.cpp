// Keyed file transfers through the block file layer and its open check.
#include "market/keyed_file_io.h"

#include <sys/stat.h>

#include "common/block_file.h"
#include "common/file_error.h"

// Passes transfers to the block layer, which takes 16-bit record numbers: anything outside 1 to
// 32767 is stopped before the cast, as 0 bytes read or write error 22.
int kfio_read_record(int handle, int number, int size, uint8_t* buffer) {
  if (number < 1 || number > 32767) return 0;
  return blk_read_record(handle, static_cast<int16_t>(number), size, buffer);
}

int kfio_write_record(int handle, int number, int size, const uint8_t* buffer) {
  if (number < 1 || number > 32767) return 22;
  return blk_write_record(handle, static_cast<int16_t>(number), size, buffer);
}

int kfio_check_open(int handle, const std::string& path) {
  return ferr_check_open_handle(handle, path, 0);
}

int kfio_close(int handle) { return blk_close_file(handle); }

long kfio_file_size(int handle) {
  struct stat st;
  // With size 0, KfTxn::record_valid accepts no record from the file.
  if (fstat(handle, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}
