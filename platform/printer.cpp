// The printer port stand-in.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace {

// Collects printer bytes in one buffer and sends them to a sink chosen by ORV_PRINTER: a file
// opened for appending, or a command fed through a pipe. A put opens the sink when needed and
// fills the buffer; a full buffer, a flush or a status call writes it out. Failures stay in flags,
// so a byte that was answered with ready can still show up as not ready at a later call. Closing
// sends the rest and waits for the command; a reset also clears the flags, so that a sink can be
// opened again.
constexpr uint8_t kReady = 0x90;
constexpr uint8_t kNotReady = 0x28;

constexpr size_t kBufferBytes = 4096;

std::deque<uint8_t> g_scripted;
int g_fd = -1;
pid_t g_child = -1;
bool g_failed = false;        // the sink could not be opened
bool g_write_failed = false;  // a write of the open sink failed
bool g_exit_hooked = false;
uint8_t g_buffer[kBufferBytes];
size_t g_buffered = 0;
long g_write_calls = 0;

// Sends the buffer; a failure drops it and marks the sink failed.
bool send_buffer() {
  size_t done = 0;
  while (done < g_buffered && !g_write_failed) {
    ++g_write_calls;
    ssize_t n = ::write(g_fd, g_buffer + done, g_buffered - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) g_write_failed = true;
    else done += static_cast<size_t>(n);
  }
  g_buffered = 0;
  return !g_write_failed;
}

// A command that ended before its input did printed nothing more.
void check_child() {
  if (g_child <= 0) return;
  int status;
  if (waitpid(g_child, &status, WNOHANG) == g_child) {
    // waitpid has reaped the process, so close_printer must not wait for this id again.
    g_child = -1;
    g_write_failed = true;
  }
}

// Splits on spaces alone, with no quotes or escapes: "lp  -d x" gives three words, and a text of
// nothing but spaces gives none.
std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string find_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= makes a trailing colon count: "/bin:" has size 5, and the turn with start 5 finds an
  // empty entry, which stands for the working directory.
  while (start <= p.size()) {
    size_t colon = p.find(':', start);
    if (colon == std::string::npos) colon = p.size();
    std::string dir = p.substr(start, colon - start);
    if (dir.empty()) dir.push_back('.');
    std::string full = dir;
    full += '/';
    full += name;
    if (access(full.c_str(), X_OK) == 0) return full;
    start = colon + 1;
  }
  return "";
}

// May run again, from plat_exit, atexit and a reset: a second call finds g_fd and g_child at -1
// and has nothing left to send or wait for.
void close_printer() {
  if (g_fd >= 0) {
    send_buffer();
    ::close(g_fd);
  }
  g_buffered = 0;
  g_fd = -1;
  if (g_child > 0) {
    int status;
    // The pipe was closed first; a command that reads to the end of its input would otherwise not
    // finish, and this wait would hang.
    waitpid(g_child, &status, 0);
    g_child = -1;
  }
}

// Opens the sink on first use: a file, or a command fed through a pipe.
bool open_printer() {
  if (g_fd >= 0) return true;
  if (g_failed) return false;
  if (!g_exit_hooked) {
    plat_at_exit(close_printer);
    std::atexit(close_printer);  // a main that returns
    // Without this, a write to a command that has ended would kill the program; now write returns
    // an error and send_buffer notes it.
    signal(SIGPIPE, SIG_IGN);
    g_exit_hooked = true;
  }
  const char* setting = std::getenv("ORV_PRINTER");
  std::vector<std::string> command;
  if (setting && *setting && setting[0] != '|') {
    g_fd = ::open(setting, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    g_failed = g_fd < 0;
    return !g_failed;
  }
  command = split_words(setting && *setting ? std::string(setting + 1) : std::string("lp"));
  if (command.empty()) {
    g_failed = true;
    return false;
  }
  std::string exe = find_on_path(command[0]);
  if (exe.empty()) {
    g_failed = true;
    return false;
  }
  int fds[2];
  // Close-on-exec keeps the write end out of the command and of programs started later; a copy
  // held there would keep the command from seeing the end of its input.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    g_failed = true;
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], 0);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 1);
    std::vector<char*> argv;
    for (std::string& w : command) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    g_failed = true;
    return false;
  }
  g_fd = fds[1];
  g_child = pid;
  return true;
}

// Looks without opening, so that asking for the status neither creates the file nor starts the
// command.
bool sink_available() {
  const char* setting = std::getenv("ORV_PRINTER");
  if (setting && *setting && setting[0] != '|') return true;
  if (g_fd >= 0) return true;
  std::vector<std::string> command =
      split_words(setting && *setting ? std::string(setting + 1) : std::string("lp"));
  return !command.empty() && !find_on_path(command[0]).empty();
}

}  // namespace

void plat_printer_script_status(const uint8_t* statuses, int count) {
  g_scripted.assign(statuses, statuses + count);
}

bool plat_printer_flush() {
  if (g_fd < 0) return true;
  send_buffer();
  check_child();
  return !g_write_failed;
}

long plat_printer_write_calls() { return g_write_calls; }

uint8_t plat_printer_status() {
  const bool sent = plat_printer_flush();
  if (!g_scripted.empty()) {
    uint8_t s = g_scripted.front();
    g_scripted.pop_front();
    return s;
  }
  return sent && sink_available() ? kReady : kNotReady;
}

uint8_t plat_printer_put(uint8_t byte) {
  if (g_write_failed || !open_printer()) return kNotReady;
  // The index stays in range because send_buffer sets g_buffered to 0 as soon as the buffer is
  // full, even when the write fails.
  g_buffer[g_buffered++] = byte;
  if (g_buffered == kBufferBytes && !send_buffer()) return kNotReady;
  return kReady;
}

void plat_printer_reset() {
  close_printer();
  g_failed = false;
  g_write_failed = false;
  g_write_calls = 0;
  g_scripted.clear();
}
