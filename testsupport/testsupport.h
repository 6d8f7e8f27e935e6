// Test helpers: temporary working directories, headless program runs and
// the screen log read back.
#pragma once
#include <map>
#include <string>
#include <vector>

struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// Makes `dir` the working directory for the scope. File names of the system
// are DOS paths, taken from the working directory (a leading slash is the
// drive root, which is the working directory too), so in-process tests work
// inside their temporary directory.
struct ScopedCwd {
  std::string old;
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;
};

// Directory of the built programs (ORV_BIN_DIR set by CTest).
std::string built_programs_dir();

// Links a built program into `dir`, under its own name or `as_name`.
void link_program(const std::string& dir, const std::string& built_name,
                  const std::string& as_name = "");

struct RunOptions {
  std::string keys;                        // ORV_KEYS
  std::string clock;                       // ORV_CLOCK
  std::map<std::string, std::string> env;  // further variables
  // At most this many "=== start" lines (0: no bound): a chain that loops
  // is killed past it instead of running on.
  int max_starts = 0;
};

struct RunResult {
  int exit_code = -1;
  std::string log;     // the screen log of the run
  std::string output;  // standard output
  bool start_bound_hit = false;  // killed past RunOptions::max_starts
};

// Runs `program` (in `dir`) headless with the words, in `dir` as working
// directory, and waits for it and every program it chains to (or kills the
// run past the start bound).
RunResult run_program(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& words, const RunOptions& options = {});

struct Snapshot {
  int number = 0;
  std::string event;
  std::vector<std::string> rows;  // 25 rows, trailing blanks removed
};

std::vector<Snapshot> parse_snapshots(const std::string& log);
// n screen cells of a snapshot row (UTF-8) from a column; blanks past its end.
std::string row_cells(const std::string& row, int column, int n);
// The screen column where a text starts in a snapshot row (UTF-8), or -1.
int column_of(const std::string& row, const std::string& text);
// The "=== start" lines without the prefix ("QRM T 1719 1").
std::vector<std::string> start_lines(const std::string& log);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& data);
// The prefix followed by n in decimal ("T1000"); built by appending, where
// "T" + std::to_string(n) draws a false -Wrestrict from g++ 12 in Release.
std::string numbered(const std::string& prefix, long n);

// Sets up an in-process headless platform for unit tests from the given
// environment (ORV_KEYS, ORV_CLOCK, ORV_SCREEN ...); variables not named
// are unset.
void reset_platform(const std::map<std::string, std::string>& env = {});
