// File access on mapped DOS paths, in the standard library's terms (handles,
// streams and errno), as the callers of the system opened files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Linux errors that DOS programs knew under other numbers are given the
// DOS C library's: EROFS -> EACCES, ENFILE -> EMFILE, EDQUOT -> ENOSPC.
int plat_dos_errno(int linux_errno);

// open(2)/creat(2) on a DOS path; -1 with errno set (DOS numbering) on failure.
int plat_open(std::string_view dos_path, int flags, int mode = 0666);
std::FILE* plat_fopen(std::string_view dos_path, const char* mode);

// Full-length transfers: loop until all bytes moved, the end, or an error.
// Results as read(2)/write(2): bytes moved, -1 with errno on an error before any.
long plat_read_full(int fd, void* buffer, size_t size);
long plat_write_full(int fd, const void* buffer, size_t size);
// Test seam: writes to `fd` through plat_write_full move at most `piece`
// bytes a call and `budget` bytes in all, then make no progress without an
// error, as a full disk did under DOS. fd -1 lifts it.
void plat_test_limit_writes(int fd, long budget, long piece);

// Seek from the file's start: the new offset, or -1 with errno (DOS numbering).
long long plat_seek(int fd, long long offset);
// close(2): 0, or -1 with errno (DOS numbering).
int plat_close(int fd);

// DOS services on mapped paths; results are DOS error codes (0 = done):
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 18 no more files.
int plat_dos_error_of_errno(int linux_errno);
int plat_delete(std::string_view dos_path);
// Refuses an existing target (5), as DOS did; never replaces a file.
int plat_rename(std::string_view dos_old, std::string_view dos_new);

struct DosFileInfo {
  std::string name;  // as on disk
  uint8_t attributes = 0x20;
  uint32_t size = 0;
  uint16_t dos_time = 0, dos_date = 0;
};
// All entries of the pattern's directory matching its DOS wildcard name
// (case ignored) and the attribute mask, in directory order; DOS error code.
int plat_find_files(std::string_view dos_pattern, int attributes,
                    std::vector<DosFileInfo>& out);

// Free bytes on the disk holding the path (ORV_DISK_FREE when set); DOS code.
int plat_disk_free(std::string_view dos_path, uint64_t& bytes);

// Rewrites a whole file in one step: temporary file beside it, flushed,
// renamed over the old one. Returns 0 or an errno value.
int plat_replace_file(std::string_view dos_path, const void* data, size_t size);
