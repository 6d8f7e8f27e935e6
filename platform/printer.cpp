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

constexpr uint8_t kReady = 0x90;
constexpr uint8_t kNotReady = 0x28;

std::deque<uint8_t> g_scripted;
int g_fd = -1;
pid_t g_child = -1;
bool g_failed = false;
bool g_exit_hooked = false;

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
  while (start <= p.size()) {
    size_t colon = p.find(':', start);
    if (colon == std::string::npos) colon = p.size();
    std::string dir = p.substr(start, colon - start);
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    start = colon + 1;
  }
  return "";
}

void close_printer() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  if (g_child > 0) {
    int status;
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

uint8_t plat_printer_status() {
  if (!g_scripted.empty()) {
    uint8_t s = g_scripted.front();
    g_scripted.pop_front();
    return s;
  }
  return sink_available() ? kReady : kNotReady;
}

uint8_t plat_printer_put(uint8_t byte) {
  if (!open_printer()) return kNotReady;
  ssize_t n;
  do n = ::write(g_fd, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? kReady : kNotReady;
}

void plat_printer_reset() {
  close_printer();
  g_failed = false;
  g_scripted.clear();
}
