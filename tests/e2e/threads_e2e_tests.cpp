// End to end: the stock and group report computations and Compute Access
// leave the same files, logs and screens byte for byte with one thread and
// with eight, over a generated directory with damaged price files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/dialog_wait.h"
#include "common/market_calendar.h"
#include "market/access_index.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_day.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kClock = "1995-01-05 10:00:00";
const std::string kRequest(27, 'N');

// Every regular file under `dir` by its relative path (the program links left out).
std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && !e.is_symlink())
      out[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
  return out;
}

// Where two texts part: the line number and both lines, or "" when equal.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t line = 1, at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    if (a[at++] == '\n') ++line;
  auto line_at = [&](const std::string& s) {
    const size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos || at == 0 ? 0 : from + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": [" + line_at(a) + "] / [" + line_at(b) + "]";
}

void expect_same_files(const std::string& one, const std::string& eight, const std::string& what) {
  const auto a = files_under(one), b = files_under(eight);
  std::vector<std::string> names_a, names_b;
  for (const auto& [name, bytes] : a) names_a.push_back(name);
  for (const auto& [name, bytes] : b) names_b.push_back(name);
  ASSERT_EQ(names_a, names_b) << what;
  for (const auto& [name, bytes] : a)
    EXPECT_TRUE(bytes == b.at(name)) << what << ": " << name << " " << first_difference(bytes, b.at(name));
}

// Zeroes the whole record of the weekday `w` of a price file: a zero close.
void zero_day_record(std::string& file, int w) {
  const int size = px_record_size(file[43], file[44]), per = 512 / size;
  const size_t at = static_cast<size_t>(w / per + 2) * 512 + static_cast<size_t>(w % per) * size;
  ASSERT_LE(at + size, file.size());
  std::memset(file.data() + at, 0, static_cast<size_t>(size));
}

// A generated directory with the damage of daily life: a price file cut
// inside its days, one that will not open, one not updated for weeks, a
// zero close inside the data, and a listed ticker that names a path outside
// the ticker directory.
void make_damaged_directory(const std::string& w) {
  std::string command(1, '\'');
  command += built_programs_dir();
  command += "/sampledata' --dir '";
  command += w;
  command += "' --seed 11 --stocks 40 --funds 2 --groups 6 --sectors 2 --days 420"
             " --end 1995-01-04 --named-tickers --mixed-formats --reports"
             " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string t = w + "/TICKERS/";
  const std::string cut = read_file(t + "AFNJ.DTA");
  write_file(t + "AFNJ.DTA", cut.substr(0, cut.size() / 2 + 100));
  fs::remove(t + "BDY.DTA");
  fs::create_directory(t + "BDY.DTA");
  std::string zero = read_file(t + "CEHO.DTA");
  zero_day_record(zero, 200);
  write_file(t + "CEHO.DTA", zero);
  std::string stale = read_file(t + "CXAD.DTA");
  std::span<uint8_t> header(reinterpret_cast<uint8_t*>(stale.data()), 512);
  blk_put_coded16(header, 74, static_cast<int16_t>(blk_get_coded16(header, 74) - 40));
  blk_put_coded16(header, 76, static_cast<int16_t>(blk_get_coded16(header, 74) - 1));
  write_file(t + "CXAD.DTA", stale);

  reset_platform();
  ScopedCwd cwd(w);
  prm_read_params(0);
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
  ASSERT_EQ(kf_call(0, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0), 0);
  TickerListRecord rec{};
  std::strcpy(rec.ticker, "..\\LIN");
  std::strcpy(rec.name, "Outside");
  rec.type[0] = 'S';
  rec.status[0] = 'A';
  std::memset(text, 0, sizeof text);
  std::strcpy(text, rec.ticker);
  EXPECT_GT(ml_call(0, 0, 'S', text, rec), 0);
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
}

struct Runs {
  std::vector<std::string> logs;
  std::vector<int> exit_codes;
};

// The program runs of one thread count in its own copy of the directory.
Runs run_all(const std::string& w, int threads, const std::string& keys,
             const std::map<std::string, std::string>& env) {
  RunOptions o;
  o.clock = kClock;
  o.keys = keys;
  o.env = env;
  o.env["ORV_THREADS"] = std::to_string(threads);
  o.env["ORV_PRINTER"] = w + "/PRINTER.TXT";
  o.max_starts = 6;
  Runs out;
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"QRMMOD3C", {"X", "912", kRequest, "0"}},
      {"QRMMOD3C", {"X", "912", kRequest, "1"}},
      {"QRMMOD3A", {"X", "912", kRequest, "3"}},
      {"QRMMOD3A", {"X", "912", kRequest, "5"}}};
  for (const auto& [program, words] : runs) {
    const RunResult r = run_program(w, program, words, o);
    out.logs.push_back(r.log);
    out.exit_codes.push_back(r.exit_code);
  }
  return out;
}

// Compute Access in this process, backward over the whole history (several
// windows) as the batch runs it; its screen log lands in the directory.
void compute_access(const std::string& w, int threads, const std::string& keys) {
  reset_platform({{"ORV_SCREEN", w + "/ACCESS.LOG"}, {"ORV_CLOCK", kClock}, {"ORV_KEYS", keys},
                  {"ORV_THREADS", std::to_string(threads)}});
  ScopedCwd cwd(w);
  dt_holiday_year = 0;
  sys_batch_run = 1;
  prm_read_params(0);
  const DayNumber day = prm_params.data_date;
  const int rc = acc_compute_access_index(1, day, 0, day, 0, 20, 10, 21, 10, 5);
  sys_batch_run = 0;
  write_file(w + "/ACCESS.RC", std::to_string(rc));
  reset_platform();
}

struct ThreadsE2E : ::testing::Test {
  static inline std::unique_ptr<TempDir> base;
  static void SetUpTestSuite() {
    base = std::make_unique<TempDir>();
    make_damaged_directory(base->file("W"));
    for (const char* p : {"QRMMOD3C", "QRMMOD3D", "QRMMOD3A", "QRMMOD3E"}) link_program(base->file("W"), p);
    for (const char* p : {"QRMMOD3", "QRMMOD3B", "QRM"}) link_program(base->file("W"), "standin_recorder", p);
  }
  static void TearDownTestSuite() { base.reset(); }

  TempDir dir;
  int copies = 0;
  std::string copy(const std::string& name) {
    const std::string to = dir.file(name + std::to_string(++copies));
    fs::copy(base->file("W"), to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return to;
  }
  void compare(const std::string& keys, const std::map<std::string, std::string>& env) {
    const std::string one = copy("one"), eight = copy("eight");
    const Runs a = run_all(one, 1, keys, env), b = run_all(eight, 8, keys, env);
    if (env.empty()) {
      compute_access(one, 1, keys);
      compute_access(eight, 8, keys);
    }
    ASSERT_EQ(a.logs.size(), b.logs.size());
    EXPECT_EQ(a.exit_codes, b.exit_codes);
    for (size_t i = 0; i < a.logs.size(); ++i)
      EXPECT_EQ(first_difference(a.logs[i], b.logs[i]), "") << "screen log of run " << i;
    expect_same_files(one, eight, keys);
  }
};

TEST_F(ThreadsE2E, StockAndGroupPassesAndComputeAccessGiveTheSameBytes) {
  compare("", {});
  // The damage was met: the log names the stale ticker, the cut file grew.
  const std::string log = read_file(dir.file("eight2/COMM.ER"));
  EXPECT_NE(log.find("CXAD"), std::string::npos);
  EXPECT_GT(read_file(dir.file("eight2/TICKERS/AFNJ.DTA")).size(),
            read_file(base->file("W/TICKERS/AFNJ.DTA")).size());
  EXPECT_EQ(read_file(dir.file("eight2/ACCESS.RC")), "0");
  EXPECT_NE(log.find("has not been updated since"), std::string::npos);
  EXPECT_GT(read_file(dir.file("eight2/TICKERS/ACCESS.DAT")).size(), 3u * 512);
}

TEST_F(ThreadsE2E, EscapeStopAndShortDiskLeaveTheSameFiles) {
  compare("!ESC", {});
  compare("", {{"ORV_DISK_FREE", "0"}});
}

}  // namespace
