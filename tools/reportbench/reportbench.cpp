// reportbench: times QRMMOD3C over generated directories of 1,000 and 10,000
// active, current stocks against a pass that only reads their price files;
// with --group, QRMMOD3A's daily group calculation over 10,000 stocks, 1,000
// groups and 50 sectors against reading the price and group files; with
// --batch the whole unattended report batch over 10,000 stocks (or the
// sizes given), run on a fresh directory and again, against reading the
// price files; with --stock-reports, QRMMOD3 printing the ten daily stock reports without
// line limits over 10,000 stocks against reading the tables and their indexes;
// with --group-index, QRMMOD2B recomputing every group and sector, then every
// portfolio group, over 10,000 stocks, 500 groups and 20 sectors against
// reading the group files and their members' price files; with --funds,
// QRMMOD3F's calculation over 1,000 funds of 346 weeks among 10,000 stocks
// against reading TICLIST, the funds' and the market index's price files;
// with --maintenance, QRMMOD2A setting every symbol inactive (624) and
// reducing every ticker and group file (580) over 10,000 stocks and 500
// groups, against reading and writing back the same headers, lists and
// files; with --threads, over 10,000 stocks of 420 days (or the sizes given),
// QRMMOD3C and QRMMOD3A's daily group calculation with one thread and with
// every core, against `cat` of the price files and reading them in process.
// Usage: reportbench [--sizes N,N...] [--keep DIR] | --group [--keep DIR]
//        | --batch [--sizes N,N...] [--keep DIR] | --stock-reports [--keep DIR]
//        | --group-index [--keep DIR] | --funds [--keep DIR] | --maintenance [--keep DIR]
//        | --threads [--sizes N,N...] [--keep DIR]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

std::vector<fs::path> price_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir / "TICKERS"))
    if (e.path().extension() == ".DTA") out.push_back(e.path());
  return out;
}

std::vector<fs::path> group_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir / "GROUPS"))
    if (e.path().extension() == ".IDD") out.push_back(e.path());
  return out;
}

// Opens and reads every price file whole, as the load would find them.
long read_all(const std::vector<fs::path>& files) {
  static char buffer[1 << 16];
  long bytes = 0;
  for (const fs::path& p : files) {
    const int fd = open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes += n;
    close(fd);
  }
  return bytes;
}

std::string read_text(const fs::path& p) {
  std::string text;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

void write_text(const fs::path& p, const std::string& text) {
  if (FILE* f = std::fopen(p.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

fs::path self_dir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

}  // namespace

// A benchmark's working directory: a temporary one, or `name` under the
// directory kept for inspection.
fs::path bench_dir(const std::string& keep, const std::string& name) {
  if (keep.empty()) return fs::temp_directory_path() / ("reportbench_" + name + "_" + std::to_string(getpid()));
  return fs::path(keep) / name;
}

// Generates the sample directory; false (with the reason on stderr) when it fails.
bool generate(const SampleOptions& o) {
  std::string error;
  if (sd_generate(o, error) == 0) return true;
  std::fprintf(stderr, "reportbench: %s\n", error.c_str());
  return false;
}

double seconds_of(const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "reportbench: %s failed\n", command.c_str());
  return seconds_since(t0);
}

// The daily group calculation stage, its index rebuilder a no-op.
int group_bench(const fs::path& bin, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "group");
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = 10000;
  o.funds = 0;
  o.groups = 1000;
  o.sectors = 50;
  o.days = 400;
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  if (!generate(o)) return 1;
  fs::create_symlink(bin / "QRMMOD3A", dir / "QRMMOD3A");
  fs::create_symlink(bin / "standin_recorder", dir / "QRMMOD3E");
  std::vector<fs::path> files = price_files(dir);
  const std::vector<fs::path> groups = group_files(dir);
  files.insert(files.end(), groups.begin(), groups.end());
  read_all(files);  // warm the cache
  const double calc = seconds_of("cd '" + dir.string() +
                                 "' && ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='1995-01-05 10:00:00' "
                                 "./QRMMOD3A X 912 NNNNNNNNNYYYNNNNNNNNNNNNNNN 3 >/dev/null 2>&1");
  const auto t0 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t0);
  std::printf("%8s %8s %12s %12s %8s\n", "groups", "files", "s calc", "s read", "ratio");
  std::printf("%8zu %8zu %12.3f %12.3f %8.1f\n", groups.size(), files.size(), calc, read, calc / read);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

// The member tickers in a group file's header (50 slots of 8 bytes at 90).
std::vector<std::string> header_members(const fs::path& p) {
  std::vector<std::string> out;
  const std::string b = read_text(p);
  for (int slot = 0; slot < 50 && b.size() >= 490; ++slot) {
    const char* at = b.data() + 90 + 8 * slot;
    const std::string m(at, strnlen(at, 8));
    if (m.empty()) break;
    out.push_back(m);
  }
  return out;
}

// Compute Group/Sector Indices from its screen: all groups and sectors
// recomputed, then all portfolio groups.
int group_index_bench(const fs::path& bin, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "index");
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = 10000;
  o.funds = 0;
  o.groups = 500;
  o.sectors = 20;
  o.days = 400;
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  o.portfolios = true;
  if (!generate(o)) return 1;
  fs::create_symlink(bin / "QRMMOD2B", dir / "QRMMOD2B");
  fs::create_symlink(bin / "standin_recorder", dir / "QRM");
  // What the computation reads: every group file and its members' files.
  std::vector<fs::path> groups = group_files(dir), portfolios, files;
  std::vector<std::string> tickers;
  for (const fs::path& g : groups)
    for (const std::string& m : header_members(g)) tickers.push_back(m);
  std::sort(tickers.begin(), tickers.end());
  tickers.erase(std::unique(tickers.begin(), tickers.end()), tickers.end());
  for (const std::string& t : tickers)
    for (const char* sub : {"TICKERS", "GROUPS"})
      for (const char* ext : {".DTA", ".IDD"})
        if (fs::exists(dir / sub / (t + ext))) files.push_back(dir / sub / (t + ext));
  files.insert(files.end(), groups.begin(), groups.end());
  read_all(files);  // warm the cache
  const std::string run = "cd '" + dir.string() +
                          "' && ORV_SCREEN=/dev/null ORV_CLOCK='1995-01-04 17:00:00' ";
  const double calc = seconds_of(run + "ORV_KEYS='ENTER n y y ESC' ./QRMMOD2B T 672 >/dev/null 2>&1");
  const double portfolio =
      seconds_of(run + "ORV_KEYS='$ ENTER n y y ESC' ./QRMMOD2B T 672 >/dev/null 2>&1");
  const auto t0 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t0);
  for (const fs::path& g : group_files(dir))
    if (g.filename().string()[0] == '$') portfolios.push_back(g);
  const double listed = static_cast<double>(groups.size());
  std::printf("%8s %8s %12s %12s %12s %8s\n", "groups", "files", "s compute", "s/group", "s read",
              "ratio");
  std::printf("%8.0f %8zu %12.3f %12.6f %12.3f %8.1f\n", listed, files.size(), calc,
              calc / listed, read, calc / read);
  std::printf("%8zu %8s %12.3f %12.6f\n", portfolios.size(), "$", portfolio,
              portfolios.empty() ? 0.0 : portfolio / static_cast<double>(portfolios.size()));
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

// Programs of the batch that may not be built yet: the recording stand-in
// then answers the driver with the value the program resumes it with.
struct StandIn {
  const char* program;
  std::vector<std::pair<const char*, const char*>> stage_resumes;
};
const StandIn kStandIns[] = {
    {"QRMMOD3", {{"0", "1"}, {"1", "2"}}},
    {"QRMMOD3A", {{"3", "5"}, {"4", "5"}, {"5", "6"}, {"6", "6"}}},
    {"QRMMOD3F", {{"2", "3"}, {"3", "3"}}},
    {"QRMMOD3H", {{"6", "7"}, {"7", "7"}}},
};

// The unattended batch with every family stale, then again with what it computed.
int batch_bench(const fs::path& bin, int n, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "batch" + std::to_string(n));
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = n;
  o.days = 400;
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  o.report_batch = true;
  o.report_flags = "NNNNN";
  if (!generate(o)) return 1;
  std::string env = "ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='1995-01-05 10:00:00' "
                    "ORV_PRINTER='" + (dir / "PRINTER.TXT").string() + "' ";
  std::string stand_ins;
  for (const char* p : {"QRMMOD3B", "QRMMOD3C", "QRMMOD3D", "QRMMOD3E", "QRMMOD3G", "QRMMOD6A"})
    fs::create_symlink(bin / p, dir / p);
  for (const StandIn& s : kStandIns) {
    if (fs::exists(bin / s.program)) {
      fs::create_symlink(bin / s.program, dir / s.program);
      continue;
    }
    fs::create_symlink(bin / "standin_recorder", dir / s.program);
    stand_ins += std::string(" ") + s.program;
    for (const auto& [stage, resume] : s.stage_resumes)
      env += std::string("ORV_STANDIN_") + s.program + "_" + stage + "='QRMMOD3B.EXE X 914 " +
             resume + "' ";
  }
  const std::vector<fs::path> files = price_files(dir);
  read_all(files);  // warm the cache
  const auto t0 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t0);
  const std::string command = "cd '" + dir.string() + "' && " + env +
                              "./QRMMOD3B X 913 a b c >/dev/null 2>&1";
  std::printf("stocks %d, stand-ins:%s\n", n, stand_ins.empty() ? " none" : stand_ins.c_str());
  std::printf("%8s %12s %12s %8s\n", "run", "s batch", "s read", "ratio");
  for (const char* run : {"fresh", "again"}) {
    const double batch = seconds_of(command);
    std::printf("%8s %12.3f %12.3f %8.1f\n", run, batch, read, batch / read);
    std::fflush(stdout);
  }
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

// The stock reports program printing the ten daily reports from a computed set.
int stock_reports_bench(const fs::path& bin, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "stockreports");
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = 10000;
  o.funds = 0;
  o.days = 400;
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  o.report_codes = true;
  o.stock_report_cases = true;  // breakouts for report 10
  o.report_request = "YYYYYYYYYNNYNNNNNNNNNNNNNNN";
  if (!generate(o)) return 1;
  // No line limit in any section or list.
  const fs::path criteria = dir / "REPORTS" / "DQRMRC.IDX";
  std::string text = read_text(criteria);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  for (int position : {0, 5, 11, 17, 22, 27, 50})
    if (static_cast<size_t>(position + 1) < lines.size()) lines[position + 1] = "999";
  text.clear();
  for (const std::string& l : lines) text += l + "\r\n";
  write_text(criteria, text);

  for (const char* p : {"QRMMOD3", "QRMMOD3C", "QRMMOD3D"}) fs::create_symlink(bin / p, dir / p);
  fs::create_symlink(bin / "standin_recorder", dir / "QRMMOD3B");
  const std::string env = "cd '" + dir.string() +
                          "' && ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='1995-01-05 10:00:00' "
                          "ORV_PRINTER=/dev/null ";
  // The set computed and indexed once; the run starts the reports and is not timed.
  seconds_of(env + "./QRMMOD3C X 912 " + o.report_request + " 0 >/dev/null 2>&1");
  // The table, its control table and every index one of the reports opens.
  std::vector<fs::path> files = {dir / "REPORTS" / "DQRMRPT.DBF", dir / "REPORTS" / "DCQRMRPT.DBF"};
  for (const char* base : {"QRMRPT0", "QRMRPT1", "QRMRPTH", "QRMRPTI", "QRMRPT2", "QRMRPT3",
                           "QRMRPT4", "QRMRPT5", "QRMRPT6", "QRMRPT7", "QRMRPTA", "QRMRPTB",
                           "QRMRPTC", "QRMRPTD", "QRMRPTE", "QRMRPTF", "QRMRPTG"})
    files.push_back(dir / "REPORTS" / (std::string("D") + base + ".NDX"));
  read_all(files);  // warm the cache
  const double print = seconds_of(env + "./QRMMOD3 X 912 " + o.report_request + " 0 >/dev/null 2>&1");
  const auto t0 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t0);
  std::printf("%8s %12s %12s %8s\n", "stocks", "s print", "s read", "ratio");
  std::printf("%8d %12.3f %12.3f %8.1f\n", o.stocks, print, read, print / read);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

// The mutual fund calculation stage over 1,000 funds of 346 weeks among
// 10,000 stocks, its index rebuilder a no-op, against reading TICLIST and
// the price files it reads: the funds' and the market index's.
int fund_bench(const fs::path& bin, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "funds");
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = 10000;
  o.funds = 1000;
  o.days = 1800;
  o.end_year = 2021, o.end_month = 12, o.end_day = 31;
  o.all_current = true;
  if (!generate(o)) return 1;
  fs::create_symlink(bin / "QRMMOD3F", dir / "QRMMOD3F");
  for (const char* p : {"QRMMOD3G", "QRMMOD3B"}) fs::create_symlink(bin / "standin_recorder", dir / p);
  std::vector<fs::path> files;
  for (const fs::path& p : price_files(dir)) {
    const std::string header = read_text(p).substr(0, 44);
    if ((header.size() == 44 && header[43] == 'M') || p.filename() == "SPX.DTA") files.push_back(p);
  }
  for (const char* list : {"TICLIST.DAT", "TICLIST.IDX"}) files.push_back(dir / "TICKERS" / list);
  read_all(files);  // warm the cache
  const double calc = seconds_of("cd '" + dir.string() +
                                 "' && ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='2022-01-03 08:00:00' "
                                 "./QRMMOD3F X 912 NNNNNNNNNNNNNNNNNNNNNNNNNNN 2 >/dev/null 2>&1");
  const auto t0 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t0);
  std::printf("%8s %8s %12s %12s %8s\n", "funds", "files", "s calc", "s read", "ratio");
  std::printf("%8d %8zu %12.3f %12.3f %8.1f\n", o.funds, files.size(), calc, read, calc / read);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

// Reads and writes back block 1 of each file (the header a status change
// rewrites), or each file whole into a new file beside it (a reduction).
double rewrite_seconds(const std::vector<fs::path>& files, bool whole) {
  static char buffer[512];
  const auto t0 = std::chrono::steady_clock::now();
  for (const fs::path& p : files) {
    if (!whole) {
      const int fd = open(p.c_str(), O_RDWR);
      if (fd < 0) continue;
      if (pread(fd, buffer, sizeof buffer, 0) == static_cast<ssize_t>(sizeof buffer) &&
          pwrite(fd, buffer, sizeof buffer, 0) != static_cast<ssize_t>(sizeof buffer))
        std::fprintf(stderr, "reportbench: cannot write %s\n", p.c_str());
      close(fd);
      continue;
    }
    const fs::path copy = p.string() + ".bench";
    write_text(copy, read_text(p));
    fs::remove(copy);
  }
  return seconds_since(t0);
}

// Change Status Codes (all inactive) and Reduce Data File Size (all files).
int maintenance_bench(const fs::path& bin, const std::string& keep) {
  const fs::path base = bench_dir(keep, "maintenance");
  const fs::path dir = base / "status", reduce = base / "reduce";
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = 10000;
  o.funds = 0;
  o.groups = 500;
  o.sectors = 20;
  o.days = 400;
  o.end_year = 1995, o.end_month = 3, o.end_day = 31;
  o.all_current = true;
  if (!generate(o)) return 1;
  fs::create_symlink(bin / "QRMMOD2A", dir / "QRMMOD2A");
  fs::create_symlink(bin / "standin_recorder", dir / "QRM");
  fs::copy(dir, reduce, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::vector<fs::path> stocks = price_files(dir), lists;
  for (const auto& e : fs::directory_iterator(dir / "PORTFOL")) lists.push_back(e.path());
  for (const char* list : {"TICLIST.DAT", "TICLIST.IDX"}) lists.push_back(dir / "TICKERS" / list);
  for (const char* list : {"GRPLIST.DAT", "GRPLIST.IDX"}) lists.push_back(dir / "GROUPS" / list);
  std::vector<fs::path> headers = stocks;
  for (const fs::path& g : group_files(dir)) headers.push_back(g);
  read_all(headers);  // warm the cache
  const std::string env = "ORV_SCREEN=/dev/null ORV_CLOCK='1995-03-31 17:00:00' ";
  const double status = seconds_of("cd '" + dir.string() + "' && " + env +
                                   "ORV_KEYS='ENTER I I I Y ESC' ./QRMMOD2A T 624 >/dev/null 2>&1");
  const double status_base = rewrite_seconds(headers, false) + rewrite_seconds(lists, true);
  std::vector<fs::path> files = price_files(reduce);
  for (const fs::path& g : group_files(reduce)) files.push_back(g);
  read_all(files);
  const double reduced = seconds_of("cd '" + reduce.string() + "' && " + env +
                                    "ORV_KEYS='ENTER \"010394\" Y Y Y ESC' ./QRMMOD2A T 580 >/dev/null 2>&1");
  const double reduce_base = rewrite_seconds(files, true);
  std::printf("stocks %d, groups and sectors %zu\n", o.stocks, files.size() - stocks.size());
  std::printf("%10s %8s %12s %12s %8s\n", "function", "files", "s run", "s rewrite", "ratio");
  std::printf("%10s %8zu %12.3f %12.3f %8.1f\n", "624", headers.size(), status, status_base, status / status_base);
  std::printf("%10s %8zu %12.3f %12.3f %8.1f\n", "580", files.size(), reduced, reduce_base, reduced / reduce_base);
  if (keep.empty()) fs::remove_all(base);
  return 0;
}

// The stock and group passes on one thread and on all, against the floors.
int threads_bench(const fs::path& bin, int n, const std::string& keep) {
  const fs::path dir = bench_dir(keep, "threads" + std::to_string(n));
  SampleOptions o;
  o.dir = dir.string();
  o.seed = 7;
  o.stocks = n;
  o.funds = 0;
  o.groups = std::max(1, n / 10);
  o.sectors = std::max(1, n / 200);
  o.days = 420;
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  const auto t0 = std::chrono::steady_clock::now();
  if (!generate(o)) return 1;
  const double generated = seconds_since(t0);
  for (const char* p : {"QRMMOD3C", "QRMMOD3A"}) fs::create_symlink(bin / p, dir / p);
  for (const char* p : {"QRMMOD3D", "QRMMOD3E"}) fs::create_symlink(bin / "standin_recorder", dir / p);
  const std::vector<fs::path> files = price_files(dir);
  read_all(files);  // warm the cache
  read_all(files);
  const std::string in_dir = "cd '" + dir.string() + "' && ";
  const double cat = std::min(seconds_of(in_dir + "cat TICKERS/*.DTA >/dev/null"),
                              seconds_of(in_dir + "cat TICKERS/*.DTA >/dev/null"));
  const auto t1 = std::chrono::steady_clock::now();
  read_all(files);
  const double read = seconds_since(t1);
  const std::string env = "ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='1995-01-05 10:00:00' ";
  double calc[2], group[2];
  for (int all = 0; all < 2; ++all) {
    const std::string threads = all ? "" : "ORV_THREADS=1 ";
    calc[all] = seconds_of(in_dir + env + threads +
                           "./QRMMOD3C X 912 YYYYYYYYYYYYNNNNNNNNNNNNNNN 0 >/dev/null 2>&1");
    group[all] = seconds_of(in_dir + env + threads +
                            "./QRMMOD3A X 912 NNNNNNNNNYYYNNNNNNNNNNNNNNN 3 >/dev/null 2>&1");
  }
  std::printf("%7d %7.2f %6.3f %6.3f %7.3f %7.3f %5.1f %5.1f %7.3f %7.3f\n", n, generated, cat,
              read, calc[0], calc[1], calc[0] / cat, calc[1] / cat, group[0], group[1]);
  std::fflush(stdout);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

int main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 10000};
  std::string keep;
  bool group = false, batch = false, sized = false, stock_reports = false, group_index = false,
       funds = false, maintenance = false, threads = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--group") {
      group = true;
    } else if (flag == "--batch") {
      batch = true;
    } else if (flag == "--funds") {
      funds = true;
    } else if (flag == "--maintenance") {
      maintenance = true;
    } else if (flag == "--threads") {
      threads = true;
    } else if (flag == "--group-index") {
      group_index = true;
    } else if (flag == "--stock-reports") {
      stock_reports = true;
    } else if (flag == "--sizes" && i + 1 < argc) {
      sized = true;
      sizes.clear();
      for (const char* s = argv[++i]; *s;) {
        sizes.push_back(std::atoi(s));
        while (*s && *s != ',') ++s;
        if (*s) ++s;
      }
    } else if (flag == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    }
  }
  const fs::path bin = self_dir();
  if (group) return group_bench(bin, keep);
  if (group_index) return group_index_bench(bin, keep);
  if (funds) return fund_bench(bin, keep);
  if (maintenance) return maintenance_bench(bin, keep);
  if (stock_reports) return stock_reports_bench(bin, keep);
  if (threads) {
    if (!sized) sizes = {10000};
    std::printf("%7s %7s %6s %6s %7s %7s %5s %5s %7s %7s\n", "stocks", "s gen", "s cat", "s read",
                "s 3C/1", "s 3C/all", "x cat", "x cat", "s 3A/1", "s 3A/all");
    for (int n : sizes)
      if (threads_bench(bin, n, keep) != 0) return 1;
    return 0;
  }
  if (batch) {
    if (!sized) sizes = {10000};
    for (int n : sizes)
      if (batch_bench(bin, n, keep) != 0) return 1;
    return 0;
  }
  std::printf("%8s %14s %14s %8s\n", "stocks", "s/ticker calc", "s/ticker read", "ratio");
  for (int n : sizes) {
    const fs::path dir = bench_dir(keep, std::to_string(n));
    SampleOptions o;
    o.dir = dir.string();
    o.seed = 7;
    o.stocks = n;
    o.funds = 0;
    o.days = 400;
    o.end_year = 1995, o.end_month = 1, o.end_day = 4;
    o.all_current = true;
    o.report_request = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
    if (!generate(o)) return 1;
    fs::create_symlink(bin / "QRMMOD3C", dir / "QRMMOD3C");
    fs::create_symlink(bin / "standin_recorder", dir / "QRMMOD3D");
    const std::vector<fs::path> files = price_files(dir);
    read_all(files);  // warm the cache
    const std::string command = "cd '" + dir.string() +
                                "' && ORV_SCREEN=/dev/null ORV_KEYS= ORV_CLOCK='1995-01-05 10:00:00' "
                                "./QRMMOD3C X 912 YYYYYYYYYYYYNNNNNNNNNNNNNNN 0 >/dev/null 2>&1";
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "reportbench: QRMMOD3C failed\n");
    const double calc = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    read_all(files);
    const double read = seconds_since(t0);
    const double count = static_cast<double>(files.size());
    std::printf("%8d %14.6f %14.6f %8.1f\n", n, calc / count, read / count, calc / read);
    std::fflush(stdout);
    if (keep.empty()) fs::remove_all(dir);
  }
  return 0;
}
