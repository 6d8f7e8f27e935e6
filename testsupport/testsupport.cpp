// Test helpers.
#include "testsupport/testsupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/paths.h"
#include "platform/runtime.h"

namespace fs = std::filesystem;

// Gives tests a temporary directory, links to built programs, a way to run one as a child process
// and readers for the log it leaves. run_program forks, sets the child's environment from the
// options and collects exit code, log and output; parse_snapshots and start_lines then split that
// log into screens and program starts. ScopedCwd and reset_platform instead change the test
// process itself, for tests that call library code directly.
TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "orvtest-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

ScopedCwd::ScopedCwd(const std::string& dir) : old(fs::current_path().string()) {
  fs::current_path(dir);
  plat_forget_names();
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  fs::current_path(old, ec);
  plat_forget_names();
}

std::string built_programs_dir() {
  const char* dir = std::getenv("ORV_BIN_DIR");
  return dir ? dir : "bin";
}

void link_program(const std::string& dir, const std::string& built_name, const std::string& as_name) {
  fs::path target = fs::path(built_programs_dir()) / built_name;
  fs::path link = fs::path(dir) / (as_name.empty() ? built_name : as_name);
  std::error_code ec;
  fs::remove(link, ec);
  // Made absolute because a symlink's relative target is resolved from the link's own directory,
  // so bin/QRM would be sought under dir. The target need not exist: a dangling link shows up
  // later as exit code 127.
  fs::create_symlink(fs::absolute(target), link);
}

// Cuts by screen cell, not by byte: UTF-8 continuation bytes (10xxxxxx) do not advance the cell.
// For ║ab with column 1 and n 3, the three bytes of the frame character are cell 0, a and b are
// cells 1 and 2, and one blank pads the result to three cells.
std::string row_cells(const std::string& row, int column, int n) {
  std::string out;
  int cell = -1;
  for (size_t i = 0; i < row.size(); ++i) {
    if ((static_cast<uint8_t>(row[i]) & 0xC0) != 0x80) ++cell;
    if (cell >= column + n) break;
    if (cell >= column) out += row[i];
  }
  for (int c = std::max(cell + 1, column); c < column + n; ++c) out += ' ';
  return out;
}

int column_of(const std::string& row, const std::string& text) {
  const size_t at = row.find(text);
  if (at == std::string::npos) return -1;
  int column = 0;
  for (size_t i = 0; i < at; ++i) column += (static_cast<uint8_t>(row[i]) & 0xC0) != 0x80;
  return column;
}

// A file that cannot be opened reads as empty text, so a run that wrote no log yields no snapshots
// and no starts.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string numbered(const std::string& prefix, long n) {
  std::string text = prefix;
  text += std::to_string(n);
  return text;
}

void write_file(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

namespace {

// Waits for the run while counting the start lines of its screen log; kills
// it once they pass the bound. True when it was killed.
bool wait_within_start_bound(pid_t pid, const std::string& log_path, int max_starts, int& status) {
  std::string pending;
  off_t offset = 0;
  int starts = 0;
  for (;;) {
    // Asked before the log is read: once the child has ended, the read below sees its final lines.
    // Asking afterwards could miss starts written in between.
    bool done = waitpid(pid, &status, WNOHANG) == pid;
    int fd = open(log_path.c_str(), O_RDONLY);
    if (fd >= 0) {
      char buf[65536];
      ssize_t n;
      while ((n = pread(fd, buf, sizeof buf, offset)) > 0) {
        offset += n;
        pending.append(buf, static_cast<size_t>(n));
      }
      close(fd);
    }
    size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      if (pending.compare(0, 10, "=== start ") == 0) ++starts;
      pending.erase(0, eol + 1);
    }
    if (starts > max_starts) {
      if (!done) {
        // The minus sign addresses the process group that the child made for itself in
        // run_program, so programs it spawned die too. A run already reaped is not signalled, yet
        // passing the bound still returns true.
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      return true;
    }
    if (done) return false;
    usleep(2000);
  }
}

}  // namespace

RunResult run_program(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& words, const RunOptions& options) {
  static int counter = 0;
  std::string log_path = dir + "/screen-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log";
  std::string out_path = log_path + ".out";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (options.max_starts > 0) setpgid(0, 0);  // so a kill reaches what it spawned
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(in, 0);
    dup2(out, 1);
    // Cleared first so that the caller's own settings do not leak in; options.env is applied last
    // and so overrides the values set here.
    for (const char* v : {"ORV_KEYS", "ORV_CLOCK", "ORV_PRINTER", "ORV_DISK_FREE", "ORV_QRMCOMM_EXIT",
                          "ORV_HANDOVER_FD"})
      unsetenv(v);
    setenv("ORV_SCREEN", log_path.c_str(), 1);
    if (!options.keys.empty()) setenv("ORV_KEYS", options.keys.c_str(), 1);
    if (!options.clock.empty()) setenv("ORV_CLOCK", options.clock.c_str(), 1);
    for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    std::string path = "./" + program;
    argv.push_back(path.data());
    std::vector<std::string> copy = words;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  if (options.max_starts > 0)
    r.start_bound_hit = wait_within_start_bound(pid, log_path, options.max_starts, status);
  else
    waitpid(pid, &status, 0);
  // Death by a signal maps to 128 plus its number, so SIGKILL (9) gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.log = read_file(log_path);
  r.output = read_file(out_path);
  std::error_code ec;
  // The log lies in the run's directory, where a test that compares whole directories would
  // otherwise find it.
  fs::remove(log_path, ec);
  fs::remove(out_path, ec);
  return r;
}

std::vector<Snapshot> parse_snapshots(const std::string& log) {
  std::vector<Snapshot> shots;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("=== screen ", 0) != 0) continue;
    Snapshot s;
    std::istringstream head(line.substr(11));
    head >> s.number;
    std::getline(head, s.event);
    if (!s.event.empty() && s.event[0] == ' ') s.event.erase(0, 1);
    // The rows are consumed here, so screen text is not scanned for headers; a log cut short
    // leaves fewer than 25.
    for (int i = 0; i < 25 && std::getline(in, line); ++i) s.rows.push_back(line);
    shots.push_back(s);
  }
  return shots;
}

std::vector<std::string> start_lines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("=== start ", 0) == 0) out.push_back(line.substr(10));
  return out;
}

void reset_platform(const std::map<std::string, std::string>& env) {
  // Names outside this list, such as ORV_THREADS, keep their value until set again.
  for (const char* v : {"ORV_KEYS", "ORV_CLOCK", "ORV_SCREEN", "ORV_PRINTER", "ORV_DISK_FREE"})
    unsetenv(v);
  for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
  plat_test_reset();
}
