// Keyed file transfers on plain handles until the block file layer is in.
#include "market/keyed_file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

int kfio_read_record(int handle, int number, int size, uint8_t* buffer) {
  off_t at = static_cast<off_t>(number - 1) * size;
  if (lseek(handle, at, SEEK_SET) < 0) return 0;
  long got = plat_read_full(handle, buffer, static_cast<size_t>(size));
  return got < 0 ? -1 : static_cast<int>(got);
}

int kfio_write_record(int handle, int number, int size, const uint8_t* buffer) {
  off_t at = static_cast<off_t>(number - 1) * size;
  errno = 0;
  if (lseek(handle, at, SEEK_SET) < 0) return errno ? errno : 1;
  long put = plat_write_full(handle, buffer, static_cast<size_t>(size));
  if (put != size) return errno ? errno : 28;
  return 0;
}

int kfio_check_open(int handle, const std::string&) { return handle >= 0 ? 0 : 1; }

int kfio_close(int handle) { return close(handle) == 0 ? 0 : 1; }

long kfio_file_size(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}
