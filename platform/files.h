// File access on mapped DOS paths, in the standard library's terms (handles,
// streams and errno), as the callers of the system opened files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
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
// The same for a read at a file offset, leaving the file position alone.
long plat_pread_full(int fd, void* buffer, size_t size, long long offset);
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
// Refuses an existing target (5), as DOS did; never replaces a file, not even
// one that appears after the check (the move itself refuses an existing name).
int plat_rename(std::string_view dos_old, std::string_view dos_new);
// Test seam: `between` (when set) runs after plat_rename's check of the target
// and before the move, as a rival creating the target would; with
// `without_noreplace` the move takes the link + unlink path of file systems
// lacking RENAME_NOREPLACE. plat_test_rename_seam({}, false) lifts it.
void plat_test_rename_seam(std::function<void()> between, bool without_noreplace);
// Test seam: the first `after` calls of plat_rename from now go through, the
// next one fails with 5 (access denied) and moves nothing, as a denied rename
// did under DOS, and later ones go through again. -1 lifts it unused.
void plat_test_fail_rename(int after);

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

// Rewrites a whole file in one step, so that it is always either the old or
// the new one: a new temporary file of a unique name beside it (never an 8.3
// name, so one that a crash left behind is never read), written, flushed,
// renamed over the old one, then the directory flushed. The new file keeps the
// old one's permission bits (a new file: 0666 less the umask).
// Returns 0 or an errno value (DOS numbering): EACCES for a read-only target
// or a directory (DOS error 5 through plat_dos_error_of_errno), which stays as
// it was; any failure up to the rename leaves the old file untouched and no
// temporary. A failed flush of the directory is reported though the new
// content is already in place.
int plat_replace_file(std::string_view dos_path, const void* data, size_t size);

// Test seams of plat_replace_file. Each holds until lifted.
enum class ReplaceFault { none, write, fsync, rename };
// Makes plat_replace_file fail at that step as a real failure would: write
// stores half the bytes then fails with ENOSPC (a full disk), fsync and rename
// fail with EIO. The first `after` calls from now go through untouched, every
// later one fails. plat_test_fail_replace(ReplaceFault::none) lifts it.
void plat_test_fail_replace(ReplaceFault fault, int after = 0);
// The temporary names plat_replace_file tries, in order, in place of its
// random ones: plain file names in the target's directory. When every one is
// taken the call fails with EEXIST. An empty list lifts it.
void plat_test_replace_temp_names(std::vector<std::string> names);
