// File access on mapped DOS paths.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

#include "platform/paths.h"

namespace {

// DOS knew one right, the read-only attribute: a file nobody may write, or
// that we may not.
bool host_read_only(const std::string& path, const struct stat& st) {
  // The mode bits are tested as well because access lets the superuser write a file that has no
  // write bit.
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// DOS wildcard match of one 8.3 name: '*' fills the rest of its part, '?' one
// character; base and extension are matched apart.
bool part_matches(std::string_view pat, std::string_view name) {
  size_t i = 0;
  for (; i < pat.size(); ++i) {
    // Whatever follows the star in this part is ignored, so AB*CD matches like AB*.
    if (pat[i] == '*') return true;
    if (i >= name.size()) {
      // '?' matches the blanks DOS padded a short part with.
      for (size_t j = i; j < pat.size(); ++j)
        if (pat[j] != '?' && pat[j] != '*') return false;
      return true;
    }
    if (pat[i] != '?' && plat_ascii_upper(pat[i]) != plat_ascii_upper(name[i])) return false;
  }
  // A name longer than its pattern does not match: AB refuses ABC.
  return i >= name.size();
}

bool dos_match(std::string_view pattern, std::string_view name) {
  if (name == "." || name == "..") return false;
  auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
    // The last dot splits the name, so A.B.TXT has the base A.B.
    size_t dot = s.rfind('.');
    if (dot == std::string_view::npos) {
      base = s;
      ext = {};
    } else {
      base = s.substr(0, dot);
      ext = s.substr(dot + 1);
    }
  };
  std::string_view pb, pe, nb, ne;
  split(pattern, pb, pe);
  split(name, nb, ne);
  // This also hides the temporaries of plat_replace_file, whose extension is a tilde and six
  // characters.
  if (nb.size() > 8 || ne.size() > 3) return false;  // not a name DOS could see
  // Without this a lone star would have an empty extension pattern and miss every name that has an
  // extension.
  if (pattern == "*" || pattern == "*.*") return true;
  return part_matches(pb, nb) && part_matches(pe, ne);
}

void dos_stamp(time_t t, uint16_t& time, uint16_t& date) {
  tm lt;
  localtime_r(&t, &lt);
  // Five bits of hours, six of minutes, five of two-second steps: 10:30:20 gives 20480 + 960 + 10
  // = 21450.
  time = static_cast<uint16_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
  int y = lt.tm_year + 1900 - 1980;
  // The date word counts years from 1980, so earlier files are stamped with that year.
  if (y < 0) y = 0;
  date = static_cast<uint16_t>((y << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
}

}  // namespace

// Folds host errors into the few that callers tell apart. Mapping a value twice changes nothing,
// so helpers and their callers may both apply it.
int plat_dos_errno(int e) {
  switch (e) {
    case EROFS: return EACCES;
    case ENFILE: return EMFILE;
    case EDQUOT: return ENOSPC;
    default: return e;
  }
}

namespace {

bool not_found(int e) { return e == ENOENT || e == ENOTDIR; }

// Runs `use` on the host path of a DOS path; when it fails as not found
// through a cached name that has gone, once more on the confirmed path.
// `creates` keeps the name cache in step with a name the call may add.
template <typename Use>
auto on_host_path(std::string_view dos_path, bool creates, Use use) {
  // The callback returns its result and a success flag, and leaves errno set on failure. It may
  // run twice, the second time only after a not-found failure.
  std::string host = plat_host_path(dos_path);
  NameChange change;
  if (creates) change = plat_names_before_change(host);
  auto result = use(host);
  if (!result.second && not_found(errno)) {
    std::string again = plat_host_path_confirmed(dos_path);
    // The same path would just fail again, so only a different one is worth a second try.
    if (again != host) {
      host = std::move(again);
      // The first note was taken for the old path; the name that may now be added is another one.
      if (creates) change = plat_names_before_change(host);
      result = use(host);
    }
  }
  // The cache update below may disturb errno, so its value is held across that call.
  const int e = errno;
  if (creates && result.second) plat_names_after_change(change, true);
  errno = e;
  return result.first;
}

}  // namespace

int plat_open(std::string_view dos_path, int flags, int mode) {
  // Only O_CREAT can add a name, so plain opens skip the name-cache work.
  int fd = on_host_path(dos_path, (flags & O_CREAT) != 0, [&](const std::string& host) {
    const int got = ::open(host.c_str(), flags | O_CLOEXEC, mode);
    return std::pair{got, got >= 0};
  });
  if (fd < 0) errno = plat_dos_errno(errno);
  return fd;
}

std::FILE* plat_fopen(std::string_view dos_path, const char* mode) {
  std::string m = mode;
  // The modes w and a can create a file; r and r+ cannot.
  const bool creates = m.find_first_of("wa") != std::string::npos;
  m += 'e';  // close on exec
  std::FILE* f = on_host_path(dos_path, creates, [&](const std::string& host) {
    std::FILE* got = std::fopen(host.c_str(), m.c_str());
    return std::pair{got, got != nullptr};
  });
  if (!f) errno = plat_dos_errno(errno);
  return f;
}

namespace {

// Reads until all bytes are in, the end, or an error; `read_at(p, n, done)`
// reads up to n bytes to p, `done` bytes into the transfer.
template <typename ReadAt>
long read_full(void* buffer, size_t size, ReadAt read_at) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = read_at(p + done, size - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      errno = plat_dos_errno(errno);
      // An error after some bytes gives the short count, and -1 means nothing was read. Callers
      // compare the result with the size they asked for.
      return done ? static_cast<long>(done) : -1;
    }
    // End of file: the count so far is returned, 0 when there was nothing to read.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace

long plat_read_full(int fd, void* buffer, size_t size) {
  // Each read moves the file position itself, so the bytes already done are not needed here.
  return read_full(buffer, size, [fd](char* p, size_t n, size_t) { return ::read(fd, p, n); });
}

long plat_pread_full(int fd, void* buffer, size_t size, long long offset) {
  return read_full(buffer, size, [fd, offset](char* p, size_t n, size_t done) {
    // pread leaves the file position alone, so each round must add the bytes already read to the
    // offset.
    return ::pread(fd, p, n, static_cast<off_t>(offset + static_cast<long long>(done)));
  });
}

namespace {
// No open descriptor is -1, so by default no write is limited.
int g_limited_fd = -1;
long g_write_budget = 0;
long g_write_piece = 0;

ssize_t write_some(int fd, const char* p, size_t size) {
  if (fd != g_limited_fd) return ::write(fd, p, size);
  size_t n = size;
  if (static_cast<long>(n) > g_write_piece) n = static_cast<size_t>(g_write_piece);
  if (static_cast<long>(n) > g_write_budget) n = static_cast<size_t>(g_write_budget);
  // A spent budget looks like a write without progress, which plat_write_full reports as a full
  // disk.
  if (n == 0) return 0;
  ssize_t done = ::write(fd, p, n);
  if (done > 0) g_write_budget -= done;
  return done;
}
}  // namespace

void plat_test_limit_writes(int fd, long budget, long piece) {
  g_limited_fd = fd;
  g_write_budget = budget < 0 ? 0 : budget;
  // At least one byte a piece, so that writes get on until the budget is spent. With budget 10 and
  // piece 4, a write of 12 goes as 4, 4 and 2, then returns 10 with ENOSPC.
  g_write_piece = piece < 1 ? 1 : piece;
}

long long plat_seek(int fd, long long offset) {
  off_t at = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
  if (at < 0) errno = plat_dos_errno(errno);
  return at;
}

int plat_close(int fd) {
  if (::close(fd) == 0) return 0;
  errno = plat_dos_errno(errno);
  return -1;
}

long plat_write_full(int fd, const void* buffer, size_t size) {
  size_t done = 0;
  auto* p = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = write_some(fd, p + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      errno = plat_dos_errno(errno);
      // As with reads, -1 means that nothing was written; a short count comes with errno set.
      return done ? static_cast<long>(done) : -1;
    }
    if (n == 0) {
      errno = ENOSPC;  // no progress without an error: the disk is full
      return done ? static_cast<long>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

// Several host errors share a DOS code: an existing target, a directory and a missing right are
// all 5, access denied.
int plat_dos_error_of_errno(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    default: return 31;  // general failure
  }
}

int plat_delete(std::string_view dos_path) {
  std::string host = plat_host_path_confirmed(dos_path);
  struct stat st;
  // lstat does not follow links, so a link to a directory is removed as a link while a real
  // directory is refused.
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 5;
  const NameChange change = plat_names_before_change(host);
  if (::unlink(host.c_str()) == 0) {
    plat_names_after_change(change, false);
    return 0;
  }
  // Saved at once, since the access call below can change errno.
  int e = errno;
  if (e == ENOENT) {
    // Missing directory on the way: path not found.
    std::string dir = host.substr(0, host.find_last_of('/') == std::string::npos ? 0 : host.find_last_of('/'));
    if (!dir.empty() && access(dir.c_str(), F_OK) != 0) return 3;
  }
  return plat_dos_error_of_errno(e);
}

namespace {
std::function<void()> g_rename_between;
bool g_rename_without_noreplace = false;
int g_rename_untouched = -1;  // below 0: no failure seam

// Moves without ever replacing an existing target: 0 or an errno value.
int move_no_replace(const std::string& from, const std::string& to) {
  if (!g_rename_without_noreplace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These three mean that the flag or the call is not supported, and the link method follows.
    // Other errors, an existing target among them, are final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  }
  // The file system has no RENAME_NOREPLACE: link refuses an existing target.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // Both names exist at this point. If the old one cannot be removed, the new one is taken back
  // and the file keeps its old name.
  if (::unlink(from.c_str()) != 0) {
    const int e = errno;
    ::unlink(to.c_str());
    return e;
  }
  return 0;
}
}  // namespace

void plat_test_rename_seam(std::function<void()> between, bool without_noreplace) {
  g_rename_between = std::move(between);
  g_rename_without_noreplace = without_noreplace;
}

void plat_test_fail_rename(int after) { g_rename_untouched = after; }

int plat_rename(std::string_view dos_old, std::string_view dos_new) {
  std::string from = plat_host_path_confirmed(dos_old);
  std::string to = plat_host_path_confirmed(dos_new);
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return plat_dos_error_of_errno(errno);
  if (lstat(to.c_str(), &st) == 0) return 5;
  // A count of 2 lets two renames pass, fails the third with 5 and then stands at -1, which turns
  // the seam off. Renames refused by the checks above do not count.
  if (g_rename_untouched >= 0 && g_rename_untouched-- == 0) return 5;
  // Runs after the check for an existing target, so a test can create one in the gap; the move
  // itself must then refuse it.
  if (g_rename_between) g_rename_between();
  // Both names are noted before the move, but the cache hears of the change only when it succeeds.
  const NameChange gone = plat_names_before_change(from);
  const NameChange came = plat_names_before_change(to);
  const int e = move_no_replace(from, to);
  if (e == 0) {
    plat_names_after_change(gone, false);
    plat_names_after_change(came, true);
  }
  return plat_dos_error_of_errno(e);
}

int plat_find_files(std::string_view dos_pattern, int attributes, std::vector<DosFileInfo>& out) {
  // Cleared first, so a failed search returns no entries from an earlier one.
  out.clear();
  std::string p(dos_pattern);
  for (char& c : p)
    if (c == '\\') c = '/';
  size_t slash = p.find_last_of('/');
  std::string dir_part, name_part;
  if (slash == std::string::npos) {
    // A drive without a slash: C:*.DTA splits into C: and *.DTA.
    if (p.size() >= 2 && p[1] == ':') {
      dir_part = p.substr(0, 2);
      name_part = p.substr(2);
    } else {
      name_part = p;
    }
  } else {
    // The slash stays with the directory, so a pattern in the root keeps / and does not turn into
    // an empty part.
    dir_part = p.substr(0, slash + 1);
    name_part = p.substr(slash + 1);
  }
  std::string dir = dir_part.empty() ? "." : plat_host_dir(dir_part);
  DIR* d = opendir(dir.c_str());
  if (!d && not_found(errno) && !dir_part.empty()) {
    const std::string again = plat_host_dir_confirmed(dir_part);
    if (again != dir) d = opendir((dir = again).c_str());
  }
  if (!d) return not_found(errno) ? 3 : plat_dos_error_of_errno(errno);
  while (dirent* e = readdir(d)) {
    if (!dos_match(name_part, e->d_name)) continue;
    std::string full = dir + "/" + e->d_name;
    struct stat st;
    // An entry that vanished since it was listed, or a link without a target, is passed over.
    if (stat(full.c_str(), &st) != 0) continue;
    DosFileInfo info;
    info.name = e->d_name;
    // 0x10 marks a directory and 0x20 a file with the archive bit; 0x01 is added for read-only.
    info.attributes = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
    if (!S_ISDIR(st.st_mode) && host_read_only(full, st)) info.attributes |= 0x01;
    // Directories are found only when the mask asks for them.
    if ((info.attributes & 0x10) && !(attributes & 0x10)) continue;
    // The DOS size field has 32 bits, so larger files show its highest value.
    info.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    dos_stamp(st.st_mtime, info.dos_time, info.dos_date);
    out.push_back(info);
  }
  closedir(d);
  // 18 is the DOS code for no more files; a directory that is not there gave 3 above.
  return out.empty() ? 18 : 0;
}

int plat_disk_free(std::string_view dos_path, uint64_t& bytes) {
  if (const char* fake = std::getenv("ORV_DISK_FREE")) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(fake, &end, 10);
    // Text without leading digits is ignored and the real disk is asked.
    if (end != fake) {
      bytes = v;
      return 0;
    }
  }
  const std::string_view dir = dos_path.empty() ? std::string_view(".") : dos_path;
  struct statvfs sv;
  if (statvfs(plat_host_dir(dir).c_str(), &sv) != 0 &&
      statvfs(plat_host_dir_confirmed(dir).c_str(), &sv) != 0)
    return 15;  // invalid drive
  // Blocks open to ordinary users, in units of the fragment size; widened before multiplying so
  // that the product has 64 bits.
  bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
  return 0;
}

namespace {
// Guards the fault, its countdown and the fixed names below, which tests set while other threads
// may be replacing files.
std::mutex g_replace_seam_mutex;
ReplaceFault g_replace_fault = ReplaceFault::none;
int g_replace_untouched = 0;
std::vector<std::string> g_replace_names;

ReplaceFault replace_fault_of_this_call() {
  std::lock_guard lock(g_replace_seam_mutex);
  if (g_replace_fault == ReplaceFault::none) return ReplaceFault::none;
  // Counts down the calls let through. Unlike the rename seam, the fault then stays on for each
  // later call until it is set anew.
  if (g_replace_untouched > 0) {
    --g_replace_untouched;
    return ReplaceFault::none;
  }
  return g_replace_fault;
}

constexpr int kTempAttempts = 100;

// The candidate temporary names of one call: random ones beside the target,
// "<name>.~" and six letters or digits, never an 8.3 name.
std::vector<std::string> temp_names(const std::string& base) {
  {
    std::lock_guard lock(g_replace_seam_mutex);
    // Names set by a test replace the random ones, which lets it force a clash.
    if (!g_replace_names.empty()) return g_replace_names;
  }
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> names;
  for (int i = 0; i < kTempAttempts; ++i) {
    unsigned char bytes[6];
    // GRND_NONBLOCK returns at once when the system has no randomness ready; random_device then
    // fills the bytes.
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
      std::random_device device;
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string name = base + ".~";
    for (unsigned char b : bytes) name += kChars[b % 62];
    names.push_back(std::move(name));
  }
  return names;
}

// Creates a temporary that is new and ours (no planted link is followed);
// -1 with errno when none could be made.
int create_temp(const std::string& dir, const std::string& base, std::string& path) {
  for (const std::string& name : temp_names(base)) {
    path = dir + "/" + name;
    // O_EXCL makes the open fail on any existing name, links included. The file lies in the
    // target's directory because rename cannot cross file systems.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name is worth another attempt; other errors would meet the next name too.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes and flushes the temporary; 0 or an errno value. Closes fd.
int fill_temp(int fd, const void* data, size_t size, ReplaceFault fault, const mode_t* keep_mode) {
  int e = 0;
  // The umask trims the mode given to open but not this one, so the old permissions come back
  // exactly.
  if (keep_mode && ::fchmod(fd, *keep_mode) != 0) e = errno;
  if (e == 0 && fault == ReplaceFault::write) {
    // Leaves half the data behind, as a disk that fills up midway would.
    plat_write_full(fd, data, size / 2);
    e = ENOSPC;
  }
  if (e == 0 && plat_write_full(fd, data, size) != static_cast<long>(size)) e = errno ? errno : ENOSPC;
  if (e == 0 && fault == ReplaceFault::fsync) e = EIO;
  // Flushed before the caller renames, so that after a crash the target's name does not stand for
  // data that never reached the disk.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  // Closes after a failure too, and keeps the first error.
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

// Flushes the directory entry of a rename; 0 or an errno value.
int sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int e = 0;
  // Some file systems cannot flush a directory at all (EINVAL): nothing to wait for.
  if (::fsync(fd) != 0 && errno != EINVAL) e = errno;
  ::close(fd);
  return e;
}
}  // namespace

void plat_test_fail_replace(ReplaceFault fault, int after) {
  std::lock_guard lock(g_replace_seam_mutex);
  g_replace_fault = fault;
  g_replace_untouched = after < 0 ? 0 : after;
}

void plat_test_replace_temp_names(std::vector<std::string> names) {
  std::lock_guard lock(g_replace_seam_mutex);
  g_replace_names = std::move(names);
}

int plat_replace_file(std::string_view dos_path, const void* data, size_t size) {
  const std::string host = plat_host_path_confirmed(dos_path);
  const size_t slash = host.find_last_of('/');
  // For /A the slash is at 0 and the directory is /; for a/b it is a.
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
  struct stat st;
  mode_t old_mode = 0;
  const mode_t* keep_mode = nullptr;
  if (::stat(host.c_str(), &st) == 0) {
    // DOS refused to overwrite a read-only file; a directory is no file to replace.
    if (S_ISDIR(st.st_mode) || host_read_only(host, st)) return EACCES;
    // The rename puts a new file in place of the old, so the permissions have to be carried over.
    old_mode = st.st_mode & 0777;
    // Left null for a new file, which gets 0666 less the umask.
    keep_mode = &old_mode;
  } else if (errno != ENOENT) {
    return plat_dos_errno(errno);
  }
  const ReplaceFault fault = replace_fault_of_this_call();
  const NameChange change = plat_names_before_change(host);
  std::string temp;
  int fd = create_temp(dir, base, temp);
  if (fd < 0) return plat_dos_errno(errno);
  int e = fill_temp(fd, data, size, fault, keep_mode);
  if (e == 0 && fault == ReplaceFault::rename) e = EIO;
  // The rename swaps the name in one step: a reader finds the old content or the new, not a
  // mixture.
  if (e == 0 && ::rename(temp.c_str(), host.c_str()) != 0) e = errno;
  // Up to here the target is untouched, so removing the temporary undoes everything.
  if (e != 0) {
    ::unlink(temp.c_str());
    return plat_dos_errno(e);
  }
  plat_names_after_change(change, true);
  // An error from this flush comes when the new content already stands under its name.
  return plat_dos_errno(sync_dir(dir));
}
