// The stock reports' test environment.
#include "programs/stockreports/tests/stockreports_test_env.h"

#include <filesystem>
#include <memory>

#include "analysis/report_criteria.h"
#include "market/params.h"
#include "platform/tables/tables.h"

namespace fs = std::filesystem;

namespace {

// Generated once for the test program, removed at its end.
std::unique_ptr<TempDir> g_template;

std::string template_dir() { return g_template->file("w"); }

}  // namespace

// Builds the 27-letter request in which a Y selects the report at that position: {1} gives "NY"
// followed by 25 Ns. Positions must lie in 0 to 26.
std::string request_with(std::initializer_list<int> positions) {
  std::string r(27, 'N');
  for (int p : positions) r[p] = 'Y';
  return r;
}

// Generating the data is done once and kept in g_template, so a later suite that uses this
// environment returns at once. The fixed seed and end date keep the data the same from run to run.
void StockReportsEnv::SetUpTestSuite() {
  if (g_template) return;
  g_template = std::make_unique<TempDir>();
  std::string command = "'";
  command += built_programs_dir() + "/sampledata' --dir '" + template_dir() +
             "' --seed 5 --stocks 60 --funds 2 --groups 0 --sectors 0"
             " --days 400 --end 1995-01-05 --named-tickers --report-codes --stock-report-cases"
             " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// Each test works on its own copy of the template, so it can rewrite parameters, criteria and sets
// without affecting other tests. The report programs are linked in, while QRM and QRMMOD3B are
// replaced by recorders.
void StockReportsEnv::SetUp() {
  dir = tmp.file("w");
  fs::copy(template_dir(), dir, fs::copy_options::recursive);
  for (const char* p : {"QRMMOD3", "QRMMOD3C", "QRMMOD3D"}) link_program(dir, p);
  recorders({"QRM", "QRMMOD3B"});
  options.clock = kClock;
  options.env["ORV_PRINTER"] = dir + "/printer.out";
}

void StockReportsEnv::recorders(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    // The entry is removed first, so the recorder can take a name that is already present in the
    // directory.
    fs::remove(dir + "/" + n);
    link_program(dir, "standin_recorder", n);
  }
}

// Writes the set from inside the test process. The working directory is switched to the test's own
// for the length of the call, and the tables are opened before the write and shut down after it.
void StockReportsEnv::write_set(int weekly, const std::vector<StockFieldTexts>& records,
                                const StockFieldTexts& summary, const std::string& code1,
                                const std::string& code2) {
  reset_platform();
  ScopedCwd cwd(dir);
  prm_read_params(0);
  ASSERT_EQ(tbl_init(3, 8, 12, 3000, 0), 0);
  EXPECT_EQ(write_stock_report_set(weekly, records, summary, code1, code2, ""), 0);
  tbl_shutdown();
}

void StockReportsEnv::write_set(int weekly, const std::vector<StockFieldTexts>& records) {
  write_set(weekly, records, stock_summary(weekly ? "19941230" : kDataDate));
}

// Writes a complete criteria file: a header line, then one CRLF line per criterion in index order.
// Indexes missing from the map get their defaults; an empty string in the map is kept as an empty
// line, which is how a test blanks a report code.
void StockReportsEnv::write_criteria(int weekly, const std::map<int, std::string>& changed) {
  std::string text = weekly ? "WRC\r\n" : "DRC\r\n";
  for (int i = 0; i < kCriteriaCount; ++i) {
    auto it = changed.find(i);
    text += (it == changed.end() ? std::string(rpt_criterion_default(i)) : it->second) + "\r\n";
  }
  write_file(report_file(weekly ? "WQRMRC.IDX" : "DQRMRC.IDX"), text);
}

void StockReportsEnv::set_printer(const std::string& type, bool check) {
  std::string params = read_file(dir + "/ORVPARMS.IDX");
  // Three bytes replace three, so later offsets in the file stay put. A shorter type is padded
  // with NULs, and the check flag follows at byte 195.
  params.replace(192, 3, (type + std::string(3, '\0')).substr(0, 3));
  params[195] = check ? 'Y' : 'N';
  write_file(dir + "/ORVPARMS.IDX", params);
}

RunResult StockReportsEnv::run(const std::vector<std::string>& words, const std::string& keys,
                               const char* program) {
  // Changes go into a copy, so the keys of one run do not carry over to the next. The limit of 12
  // starts applies only if the test has not set its own.
  RunOptions o = options;
  o.keys = keys;
  if (!o.max_starts) o.max_starts = 12;
  return run_program(dir, program, words, o);
}

std::string StockReportsEnv::printed() const {
  return fs::exists(dir + "/printer.out") ? read_file(dir + "/printer.out") : "";
}

// Runs one report through the print request and checks that the chain ended in QRMMOD3B. The
// weekly flag goes in as 0 or 1 but is expected there as 1 or 2. The result is the whole printer
// file, so call clear_printer between runs that are compared separately.
std::string StockReportsEnv::print_report(int position, int weekly) {
  const RunResult r = run({"X", "912", request_with({position}), weekly ? "1" : "0"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log).back(), weekly ? "QRMMOD3B X 912 2" : "QRMMOD3B X 912 1");
  return printed();
}

// Keeps only the snapshots taken while waiting for a key, so their count equals the number of keys
// consumed.
std::vector<Snapshot> StockReportsEnv::waits(const RunResult& r) {
  std::vector<Snapshot> out;
  for (const Snapshot& s : parse_snapshots(r.log))
    if (s.event == "key") out.push_back(s);
  return out;
}

int StockReportsEnv::beeps(const RunResult& r) { return count_of(r.log, "=== beep 500 4\n"); }

// Removing a file that does not exist is not an error, so this may be called before anything was
// printed.
void StockReportsEnv::clear_printer() const { fs::remove(dir + "/printer.out"); }

// Text overwrites what is already in the line and is cut at column 79. Nothing reaches bytes until
// end() is called.
Paper& Paper::put(int column, const std::string& text) {
  for (size_t i = 0; i < text.size() && column + i < 79; ++i) line[column + i] = text[i];
  return *this;
}

// Lines go out at their full 79 columns with trailing blanks, then the buffer is cleared for the
// next one.
Paper& Paper::end() {
  bytes += line + "\r\n";
  line.assign(79, ' ');
  return *this;
}

Paper& Paper::centred(const std::string& text) {
  // Centring assumes 80 columns although lines hold 79: 27 characters start at (80 - 27) / 2 = 26.
  // Text of 80 or more starts at column 0 and is cut by put.
  return put(text.size() < 80 ? static_cast<int>((80 - text.size()) / 2) : 0, text).end();
}

Paper& Paper::title(int page) {
  const std::string n = std::to_string(page);
  put(33, "ORV Lodestock");
  // Both positions move left as the number grows, so its last digit stays in column 76: page 2
  // starts there, page 10 at 75.
  put(72 - static_cast<int>(n.size()), "Page");
  return put(77 - static_cast<int>(n.size()), n).end();
}

// Turns a UTF-8 row into one byte per character, with '#' for anything outside ASCII, so that an
// index into the result is a screen column. The lead byte gives the length to skip.
std::string cells_of(const std::string& row) {
  std::string cells;
  for (size_t i = 0; i < row.size();) {
    const auto c = static_cast<unsigned char>(row[i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cells.push_back(c < 0x80 ? static_cast<char>(c) : '#');
    i += length;
  }
  return cells;
}

// Splits printer output at form feeds. Bytes after the last one, such as a closing reset, are
// dropped, while setup bytes before the first page remain part of its first line.
std::vector<std::vector<std::string>> pages_of(const std::string& printed) {
  std::vector<std::vector<std::string>> pages;
  size_t at = 0;
  for (size_t ff = printed.find('\f'); ff != std::string::npos; ff = printed.find('\f', at)) {
    std::vector<std::string> lines;
    const std::string page = printed.substr(at, ff - at);
    for (size_t l = 0; l < page.size();) {
      const size_t e = page.find("\r\n", l);
      // A last line without CRLF is still kept.
      if (e == std::string::npos) {
        lines.push_back(page.substr(l));
        break;
      }
      lines.push_back(page.substr(l, e - l));
      l = e + 2;
    }
    pages.push_back(lines);
    at = ff + 1;
  }
  return pages;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one byte after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
