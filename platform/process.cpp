// Chain and spawn: programs of the working directory started with execv.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/runtime_state.h"
#include "platform/terminal.h"

namespace {

// "QRM.EXE" is found as QRM.EXE or QRM, in any case, in the working directory.
std::string find_program(std::string_view dos_name) {
  if (dos_name.empty() || !plat_name_is_plain(dos_name)) return {};
  std::string bare = plat_base_name(dos_name);
  DIR* d = opendir(".");
  if (!d) return {};
  std::string exact, without_ext;
  while (dirent* e = readdir(d)) {
    // An entry with the full name wins wherever it comes in the listing: with both QRM and QRM.EXE
    // present, "QRM.EXE" gives ./QRM.EXE.
    if (plat_same_name(e->d_name, dos_name)) exact = e->d_name;
    else if (plat_same_name(e->d_name, bare)) without_ext = e->d_name;
  }
  closedir(d);
  std::string found = !exact.empty() ? exact : without_ext;
  return found.empty() ? std::string() : "./" + found;
}

// kOther here means that no reason to refuse was found, and callers go on only with that value. A
// file that exists but cannot be opened for reading also gives it, except when descriptors ran
// out, so that execv decides.
ExecError check_program(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ExecError::kNotFound;
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return ExecError::kBadFormat;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE) return ExecError::kTooManyFiles;
    return ExecError::kOther;
  }
  unsigned char head[4] = {};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  bool elf = n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
  bool script = n >= 2 && head[0] == '#' && head[1] == '!';
  return elf || script ? ExecError::kOther : ExecError::kBadFormat;
}

ExecError error_of_errno(int e) {
  switch (e) {
    case ENOENT: return ExecError::kNotFound;
    case ENOEXEC:
    case EACCES: return ExecError::kBadFormat;
    case EMFILE:
    case ENFILE: return ExecError::kTooManyFiles;
    case ENOMEM:
    case E2BIG: return ExecError::kNoMemory;
    default: return ExecError::kOther;
  }
}

// The pointers refer into path and words, so both must outlive the exec call.
std::vector<char*> make_argv(const std::string& path, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int new_handover_fd() {
  int fd = memfd_create("orv-handover", MFD_CLOEXEC);
  if (fd < 0) {
    char tmpl[] = "/tmp/orv-handover-XXXXXX";
    fd = mkostemp(tmpl, O_CLOEXEC);
    // Unlinked at once, the temporary file lives only as long as its descriptors and leaves no
    // name behind.
    if (fd >= 0) unlink(tmpl);
  }
  return fd;
}

}  // namespace

ExecError plat_exec(std::string_view dos_program, const std::vector<std::string>& words) {
  std::string path = find_program(dos_program);
  if (path.empty()) return ExecError::kNotFound;
  ExecError pre = check_program(path);
  if (pre != ExecError::kOther) return pre;
  PlatformState& st = plat_state();
  // A program that was itself handed a descriptor reuses it, so along a chain the last program
  // writes its state where the first starter reads it.
  if (st.handover_fd < 0) st.handover_fd = new_handover_fd();
  if (st.handover_fd < 0) return ExecError::kTooManyFiles;
  plat_printer_flush();  // the next program prints after what this one printed
  // The snapshot comes before the handover, so that the next program receives the raised number
  // and counts on from it.
  plat_snapshot("chain " + plat_base_name(dos_program));
  if (st.terminal) plat_present();
  handover_write(st.handover_fd);
  int flags = fcntl(st.handover_fd, F_GETFD);
  // Only for this exec may the descriptor stay open; otherwise it is close-on-exec, so that a
  // spawned program does not inherit it.
  fcntl(st.handover_fd, F_SETFD, flags & ~FD_CLOEXEC);
  setenv(kHandoverEnv, std::to_string(st.handover_fd).c_str(), 1);
  if (st.terminal) term_suspend();
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<char*> argv = make_argv(path, words);
  execv(path.c_str(), argv.data());
  // Reached only when execv failed. The errno is saved before the calls below can change it; then
  // terminal, descriptor flag and environment are put back so that the program can run on.
  int e = errno;
  if (st.terminal) term_resume();
  fcntl(st.handover_fd, F_SETFD, flags | FD_CLOEXEC);
  unsetenv(kHandoverEnv);
  return error_of_errno(e);
}

int plat_spawn_wait(std::string_view dos_program, const std::vector<std::string>& words) {
  std::string path = find_program(dos_program);
  if (path.empty() || check_program(path) != ExecError::kOther) return -1;
  PlatformState& st = plat_state();
  // A separate descriptor, since st.handover_fd may be the one this program has to write back to
  // its own starter.
  int hv = new_handover_fd();
  if (hv < 0) return -1;
  handover_write(hv);
  plat_printer_flush();
  int report[2];
  // This pipe tells a failed start from a program that exits with 127: a successful exec closes
  // the write end, so the read below gets 0 bytes, while a failed one sends its errno.
  if (pipe2(report, O_CLOEXEC) != 0) {
    ::close(hv);
    return -1;
  }
  if (st.terminal) {
    plat_present();
    term_suspend();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<char*> argv = make_argv(path, words);
  pid_t pid = fork();
  if (pid == 0) {
    ::close(report[0]);
    int flags = fcntl(hv, F_GETFD);
    fcntl(hv, F_SETFD, flags & ~FD_CLOEXEC);
    setenv(kHandoverEnv, std::to_string(hv).c_str(), 1);
    execv(path.c_str(), argv.data());
    int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  ::close(report[1]);
  // Stays -1 when fork or exec failed or a signal ended the program; the steps at the end run all
  // the same, to bring the terminal back.
  int result = -1;
  if (pid > 0) {
    int e = 0;
    ssize_t n;
    do n = ::read(report[0], &e, sizeof e);
    while (n < 0 && errno == EINTR);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == 0 && WIFEXITED(status)) result = WEXITSTATUS(status);
  }
  ::close(report[0]);
  if (st.terminal) term_resume();
  // The child leaves its screen, script position and clock behind, as the
  // shared video memory and keyboard did.
  bool was_terminal = st.terminal;
  // If the program wrote nothing back, this reads the state stored before the fork.
  handover_read(hv);
  if (was_terminal && !st.pending_input.empty()) {
    term_put_pending(st.pending_input);
    st.pending_input.clear();
  }
  ::close(hv);
  plat_present();
  return result;
}
