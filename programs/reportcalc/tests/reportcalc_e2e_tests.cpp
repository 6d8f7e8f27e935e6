// QRMMOD3C end to end, headless, in generated working directories: the
// daily and weekly tables read back (also by dbfread), the weights against
// a checker, the summary counts, the chain and the failure roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "common/date_texts.h"
#include "common/market_calendar.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_fields.h"
#include "market/report_scaling.h"
#include "platform/tables/tables.h"
#include "programs/reportcalc/calc_routines.h"
#include "programs/reportcalc/stock_values.h"
#include "programs/stockreports/stock_report_tables.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_files.h"

namespace fs = std::filesystem;

namespace {

// Runs the report calculation program as a separate process in generated working directories and
// judges it by what it leaves behind: tables, the COMM.ER log, screen snapshots and the start
// lines of programs. generate creates the data and links a recorder under the name of each program
// that may be started next, so a chain ends in a logged command line. read_table then loads the
// results for the tests, and check_weights and check_with_dbfread verify them independently. Tests
// that damage their data build a directory of their own.
const std::string kRequest = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
const std::string kClock = "1995-01-05 10:00:00";  // the day after the data date, a Wednesday
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// The fixed seed makes each run produce the same data. An ASSERT in here ends only this function,
// so a caller carries on after a failed generation and fails on its own checks.
void generate(const std::string& dir, const std::string& stocks, const std::string& named) {
  const std::string command = "'" + built_programs_dir() + "/sampledata' --dir '" + dir +
                              "' --seed 11 --stocks " + stocks +
                              " --funds 2 --groups 3 --sectors 1 --days 400 --end 1995-01-04 " +
                              named + " --reports >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  link_program(dir, "QRMMOD3C");
  link_program(dir, "standin_recorder", "QRMMOD3D");
  link_program(dir, "standin_recorder", "QRMMOD3B");
  link_program(dir, "standin_recorder", "QRM");
}

// Keeps each field both as stored text, padding included, and as a number, because markers such as
// ** and the column widths show only in the text.
struct Record {
  std::map<std::string, std::string> text;
  std::map<std::string, double> number;
};

// Every field of every record, through our table layer.
std::vector<Record> read_table(const std::string& dir, const std::string& name) {
  // The platform is reset and the working directory switched first, since the table is opened by a
  // relative path. A table that cannot be opened gives an empty list, the same as one without
  // records.
  reset_platform();
  ScopedCwd cwd(dir);
  std::vector<Record> out;
  tbl_init(3, 1, 12, 3000, 0);
  if (tbl_open("REPORTS/" + name) >= 0) {
    const int n = tbl_field_count();
    std::vector<TableFieldRef> refs;
    for (int i = 0; i < n; ++i) refs.push_back(tbl_field_at(i));
    std::vector<std::string> names;
    // Summary tables have a C before QRM, as in DCQRMRPT against DQRMRPT. Names are matched to
    // columns by position, so the field lists must keep the order of the table.
    const FieldSpec* fields = name.find("CQRM") != std::string::npos ? kStockSummaryFields : kStockReportFields;
    for (int i = 0; i < n; ++i) names.push_back(fields[i].name);
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
      Record r;
      for (int i = 0; i < n; ++i) {
        r.text[names[i]] = tbl_text(refs[i]);
        r.number[names[i]] = tbl_number(refs[i]);
      }
      out.push_back(r);
    }
  }
  tbl_shutdown();
  return out;
}

// An all-blank string ends up empty: the first erase removes everything, and the second gets npos
// + 1, which is 0.
std::string trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The result points into rows, so it is valid only while that vector is alive and unchanged; null
// means the ticker has no record.
const Record* find(const std::vector<Record>& rows, const std::string& ticker) {
  for (const Record& r : rows)
    if (trim(r.text.at("TICKER")) == ticker) return &r;
  return nullptr;
}

// The weights recomputed from the raw columns over the unmarked records.
void check_weights(const std::vector<Record>& rows) {
  // A row pairs a raw column with its weight column, the top of the weight scale and the way the
  // weight is written.
  struct Col { const char* value; const char* weight; double scale; int kind; };  // 0 hundredths, 1 integer, 2 percent, 3 signed
  const Col cols[] = {{"VT_DST_C", "VT_STWT", 100, 0}, {"VT_DLT_C", "VT_LTWT", 100, 1},
                      {"VT_VA_C", "VT_VAWT", 100, 0},  {"VT_OBV_C", "VT_OBVWT", 100, 1},
                      {"RSR", "WT_RSR", 99, 2},        {"MAC", "WT_MAC", 99, 3},
                      {"DMI", "WT_DMI", 99, 3},        {"PVI", "WT_PVI", 99, 3},
                      {"VA", "WT_VA", 99, 3},          {"VOLTY", "WT_VOL", 99, 1}};
  auto marked = [](const Record& r, const char* f) { return trim(r.text.at(f)) == "**"; };
  auto percent = [](double w) {
    // Rounds half away from zero, with a slight nudge so that a value just under the half still
    // goes up: 12.499995 becomes 13. Negatives are written in parentheses, -49.5 as (50).
    const long n = static_cast<long>(w >= 0 ? w + 0.50001 : w - 0.50001);
    std::string t = std::to_string(n < 0 ? -n : n);
    if (n < 0) t = "(" + t + ")";
    return trim(t);
  };
  for (const Col& c : cols) {
    // The limits start crossed, so the first unmarked record sets both. A ** record failed the
    // range check and must not stretch the scale for the others.
    double lo = 1111.1, hi = -1111.1;
    for (const Record& r : rows)
      if (!marked(r, c.weight)) lo = std::min(lo, r.number.at(c.value)), hi = std::max(hi, r.number.at(c.value));
    for (const Record& r : rows) {
      if (marked(r, c.weight)) continue;
      const double v = r.number.at(c.value);
      double q = 0;
      std::string expect;
      if (c.kind == 3) {
        // The two signs are scaled separately, each by its own extreme: with hi 4.95 and lo -9.9
        // the steps are 0.05 and 0.1. The best and the worst ticker can thus both reach 99.
        rpt_scale_clamp(std::fabs(v), 0, v >= 0 ? hi / 99 : -lo / 99, 99, q);
        expect = percent(v >= 0 ? q : -q);
      } else {
        const int w = rpt_scale_clamp(v, lo, (hi - lo) / c.scale, c.scale, q);
        expect = c.kind == 0 ? trim(rpt_format_hundredths(q * 0.01))
                 : c.kind == 1 ? std::to_string(w)
                               : percent(q);
      }
      EXPECT_EQ(trim(r.text.at(c.weight)), expect) << c.weight << " of " << r.text.at("TICKER");
    }
  }
  for (const Record& r : rows) {
    bool star = false;
    for (const char* f : {"WT_RSR", "WT_MAC", "WT_DMI", "WT_PVI", "WT_VA"}) {
      std::string t = trim(r.text.at(f));
      if (t == "**") continue;
      // Parentheses mean a negative weight, so (97) counts as -97; atoi stops at the closing one.
      // The star needs one of the five weights at 95 or beyond on either side.
      const int n = t[0] == '(' ? -std::atoi(t.c_str() + 1) : std::atoi(t.c_str());
      star = star || n >= 95 || n <= -95;
    }
    EXPECT_EQ(r.text.at("STAR"), star ? "*" : " ") << r.text.at("TICKER");
    if (trim(r.text.at("WAL_SIG")).empty()) {
      // A record without a signal in this list carries 101, one above the 0 to 100 scale.
      EXPECT_EQ(trim(r.text.at("WAL_PWT")), "101");
    }
  }
}

// Reads both tables with dbfread: field and record counts and every value.
void check_with_dbfread(const std::string& dir, char prefix, const std::vector<Record>& rows,
                        const std::vector<Record>& control) {
  // A second, unrelated reader guards against a fault that our table layer would make alike in
  // writing and reading. Raw mode keeps the padding, and latin-1 maps each byte to one character,
  // so the comparison covers full field widths.
  const std::string out = dir + "/dbf.txt";
  const std::string script =
      "import sys\nfrom dbfread import DBF\n"
      "for n in sys.argv[1:]:\n"
      " t = DBF(n, raw=True)\n"
      " print(len(t.fields), t.header.recordlen, len(list(t)))\n"
      " for r in t:\n"
      "  print('|'.join(v.decode('latin-1') for v in r.values()))\n";
  write_file(dir + "/dump.py", script);
  const std::string p = dir + "/REPORTS/" + prefix;
  const std::string command = "/usr/bin/python3 '" + dir + "/dump.py' '" + p + "QRMRPT.DBF' '" + p +
                              "CQRMRPT.DBF' > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The detail table must have 56 fields in records of 368 bytes, and the summary further down 19
  // fields in 95 bytes. Changing a field list means changing these numbers too.
  std::string expected = "56 368 " + std::to_string(rows.size()) + "\n";
  for (const Record& r : rows) {
    std::string line;
    for (const auto& f : kStockReportFields) line += (line.empty() ? "" : "|") + r.text.at(f.name);
    expected += line + "\n";
  }
  expected += "19 95 " + std::to_string(control.size()) + "\n";
  for (const Record& r : control) {
    std::string line;
    for (const auto& f : kStockSummaryFields) line += (line.empty() ? "" : "|") + r.text.at(f.name);
    expected += line + "\n";
  }
  EXPECT_EQ(read_file(out), expected);
}

// The two directories are generated once for the whole suite because generation is slow to repeat
// for each test. daily has 60 extra stocks beside the named tickers, small has none.
struct CalcE2E : ::testing::Test {
  static inline std::unique_ptr<TempDir> daily, small;
  static void SetUpTestSuite() {
    daily = std::make_unique<TempDir>();
    generate(daily->path, "60", "--named-tickers");
    small = std::make_unique<TempDir>();
    generate(small->path, "0", "--named-tickers");
  }
  static void TearDownTestSuite() { daily.reset(), small.reset(); }
};

// Reads the data date from the directory's own parameters instead of repeating it here; the count
// is in calendar days.
std::string data_date_text(const std::string& dir, int days_back) {
  reset_platform();
  ScopedCwd cwd(dir);
  prm_read_params(0);
  return dt_serial_to_text(static_cast<DayNumber>(prm_params.data_date - days_back));
}

}  // namespace

TEST_F(CalcE2E, DailyTableSummaryWeightsAndChain) {
  const std::string& dir = daily->path;
  RunOptions opt;
  opt.clock = kClock;
  RunResult r = run_program(dir, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  // The program logs its own start and then passes its arguments unchanged to QRMMOD3D.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3C X 912 " + kRequest + " 0",
                                                          "QRMMOD3D X 912 " + kRequest + " 0"}));
  const auto rows = read_table(dir, "DQRMRPT.DBF");
  const auto control = read_table(dir, "DCQRMRPT.DBF");
  ASSERT_EQ(control.size(), 1u);
  ASSERT_GT(rows.size(), 40u);

  std::vector<std::string> tickers;
  for (const Record& row : rows) tickers.push_back(trim(row.text.at("TICKER")));
  EXPECT_TRUE(std::is_sorted(tickers.begin(), tickers.end()));
  // ST8 was last updated 8 days before the data date and is left out with a log line, checked
  // below, while ST7 gets a record and no such line.
  for (const char* absent : {"ST8", "INACT", "FUND", "NOFILE"}) EXPECT_EQ(find(rows, absent), nullptr) << absent;
  ASSERT_NE(find(rows, "ST7"), nullptr);

  const Record& lin = *find(rows, "LIN");
  EXPECT_EQ(trim(lin.text.at("PRICE")), "96.25");
  EXPECT_EQ(trim(lin.text.at("FURC")), "123AB");
  EXPECT_EQ(trim(lin.text.at("GROUP")), "ZTECH");
  // The figure is the change from 91.25 to 96.25, 5 / 91.25 = 5.47945 percent. The next one is the
  // same sum from 36.50: 59.75 / 36.50 = 163.69863 percent.
  EXPECT_EQ(trim(lin.text.at("VT_DST_C")), "5.47945");
  EXPECT_EQ(trim(lin.text.at("VT_DLT_C")), "163.69863");
  // High 96.50 against low 90.25: 6.25 / 90.25 = 6.92521 percent.
  EXPECT_EQ(trim(lin.text.at("VOLTY")), "6.92521");
  EXPECT_EQ(find(rows, "UPX")->text.at("MV_ST"), "X");
  EXPECT_EQ(find(rows, "UPX")->text.at("XO_STDIR"), "U");
  EXPECT_EQ(find(rows, "DNX")->text.at("MV_ST"), "X");
  // Both tickers cross their average, but a crossing downwards leaves the direction column blank.
  EXPECT_EQ(find(rows, "DNX")->text.at("XO_STDIR"), " ");
  EXPECT_EQ(find(rows, "TRL")->text.at("BKOUT"), "X");
  // A value outside the accepted range keeps its record and only loses its weight, with the reason
  // logged.
  EXPECT_EQ(find(rows, "JUMP")->text.at("VT_STWT"), "  **  ");

  const std::string log = read_file(dir + "/COMM.ER");
  EXPECT_NE(log.find("Reports:  ST8 " + data_date_text(dir, 8) + " last updated - Ignored"), std::string::npos);
  EXPECT_EQ(log.find("Reports:  ST7 "), std::string::npos);
  EXPECT_NE(log.find("Reports:  JUMP " + data_date_text(dir, 0) + " \r\n" + std::string(10, ' ') +
                     " Range error (ST delta) - Check price/volume data for validity"),
            std::string::npos);

  const Record& s = control[0];
  int wal = 0, sig = 0, confirmed_up = 0, confirmed_dn = 0;
  for (const Record& row : rows) {
    if (!trim(row.text.at("WAL_SIG")).empty()) ++wal;
    const std::string ss = trim(row.text.at("S_SIG"));
    if (ss.empty()) continue;
    ++sig;
    // A confirmation date is what separates confirmed from unconfirmed signals, and S_SIG gives
    // the side.
    if (!trim(row.text.at("S_CDATE")).empty()) (ss == "UP" ? confirmed_up : confirmed_dn)++;
  }
  EXPECT_EQ(s.number.at("DB_SIZE"), rows.size());
  EXPECT_EQ(s.number.at("WAL_UP") + s.number.at("WAL_DN"), s.number.at("WAL_TOT"));
  EXPECT_EQ(s.number.at("WAL_TOT"), wal);
  EXPECT_EQ(s.number.at("TOT_SIG"), sig);
  EXPECT_EQ(s.number.at("C_UP"), confirmed_up);
  EXPECT_EQ(s.number.at("C_DN"), confirmed_dn);
  // Confirmed and unconfirmed signals of both directions must add up to the records that carry a
  // signal, so none is counted twice or dropped.
  EXPECT_EQ(s.number.at("C_UP") + s.number.at("C_DN") + s.number.at("U_UP") + s.number.at("U_DN"), sig);
  EXPECT_EQ(s.text.at("RPT_DATE"), "19950104");
  EXPECT_EQ(s.text.at("INTRADAY"), "F");
  check_weights(rows);
  check_with_dbfread(dir, 'D', rows, control);

  const auto shots = parse_snapshots(r.log);
  ASSERT_FALSE(shots.empty());
  const Snapshot& chain = shots.front();
  EXPECT_EQ(chain.event, "chain QRMMOD3D");
  EXPECT_NE(chain.rows[1].find(" Generating Daily Reports "), std::string::npos);
  EXPECT_NE(chain.rows[2].find(" ticker "), std::string::npos);
  // The records come in ticker order, so the last ticker of the table is also the last one on
  // screen when the chain starts.
  EXPECT_NE(chain.rows[22].find(" " + tickers.back() + " "), std::string::npos);
}

TEST_F(CalcE2E, WeeklyTableOnTheReportDate) {
  TempDir dir;
  generate(dir.path, "20", "--named-weekly");
  RunOptions opt;
  opt.clock = kClock;
  RunResult r = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, "1"}, opt);
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3D X 912 " + kRequest + " 1");
  const auto rows = read_table(dir.path, "WQRMRPT.DBF");
  const auto control = read_table(dir.path, "WCQRMRPT.DBF");
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].number.at("DB_SIZE"), rows.size());
  // The weekly report carries Friday, 30 December 1994, the last one before the Wednesday data
  // date.
  EXPECT_EQ(control[0].text.at("RPT_DATE"), "19941230");
  EXPECT_NE(find(rows, "ST7"), nullptr);
  // The weekly pass draws the same line between ST7 and ST8 as the daily one.
  EXPECT_EQ(find(rows, "ST8"), nullptr);
  EXPECT_EQ(trim(find(rows, "LIN")->text.at("GROUP")), "ZTECH");
  check_weights(rows);
  check_with_dbfread(dir.path, 'W', rows, control);
}

TEST_F(CalcE2E, FewCurrentStocksMarkIntraday) {
  RunOptions opt;
  opt.clock = kClock;
  run_program(small->path, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  const auto control = read_table(small->path, "DCQRMRPT.DBF");
  ASSERT_EQ(control.size(), 1u);
  // The same request gives F in the daily test, where 60 more stocks are present.
  EXPECT_EQ(control[0].text.at("INTRADAY"), "T");
}

TEST_F(CalcE2E, RefusedCommandLinesTouchNothing) {
  TempDir dir;
  link_program(dir.path, "QRMMOD3C");
  // Covers no arguments, a T without its code, a lower-case t, unsupported codes, a missing
  // request or stage, and a stage other than 0 or 1.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"T"}, {"t", "17"}, {"T", "26"}, {"T", "32"}, {"X", "912"}, {"X", "912", kRequest},
      {"X", "912", kRequest, "2"}, {"X", "915", kRequest, "0"}};
  for (const auto& words : refused) {
    RunResult r = run_program(dir.path, "QRMMOD3C", words);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal) << words.size();
  }
  int files = 0;
  // The directory held nothing but the program link, so whatever else turns up was created by the
  // refused runs.
  for (const auto& e : fs::directory_iterator(dir.path)) files += e.path().filename() != "QRMMOD3C";
  EXPECT_LE(files, 1);  // the screen log at most
}

TEST_F(CalcE2E, AllStaleAndStopped) {
  TempDir dir;
  generate(dir.path, "0", "--named-tickers");
  // A data date two months on: every ticker is stale.
  {
    reset_platform();
    ScopedCwd cwd(dir.path);
    prm_read_params(0);
    DayNumber holidays[10] = {};
    // Called for the holiday table, whose days are read on the next line; the result itself is not
    // needed.
    dt_market_weekday(prm_params.data_date);
    for (int i = 0; i < 10; ++i) holidays[i] = dt_holidays.days[i];
    fs::remove(dir.file("ORVPARMS.IDX"));
    // 56 days are eight whole weeks, so the data date stays a Wednesday: 4 January becomes 1 March
    // 1995, the day before the clock set below. The holidays are carried over unchanged.
    ASSERT_TRUE(sd_write_new_file("ORVPARMS.IDX", sd_params_image(static_cast<DayNumber>(prm_params.data_date + 56), holidays)));
  }
  RunOptions opt;
  opt.clock = "1995-03-02 10:00:00";
  // The menu run shows a message and waits, so it needs one key to get past it; the key event
  // checked below proves that it did wait.
  opt.keys = "ESC";
  RunResult menu = run_program(dir.path, "QRMMOD3C", {"T", "17"}, opt);
  EXPECT_EQ(start_lines(menu.log).back(), "QRM T 17");
  EXPECT_NE(read_file(dir.file("COMM.ER")).find("No data for Daily Reports"), std::string::npos);
  // With no usable ticker there is no summary, even though the run itself ends in order.
  EXPECT_FALSE(fs::exists(dir.file("REPORTS/DCQRMRPT.DBF")));
  bool message = false;
  for (const Snapshot& s : parse_snapshots(menu.log)) message = message || s.event == "key";
  EXPECT_TRUE(message);

  // In batch mode the program moves on to QRMMOD3B with the number of the next step, stage 0
  // giving 1 and stage 1 giving 2, instead of returning to the menu.
  for (const auto& [stage, resume] : {std::pair{"0", "1"}, std::pair{"1", "2"}}) {
    RunResult batch = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, stage}, {"", opt.clock, {}});
    EXPECT_EQ(start_lines(batch.log).back(), std::string("QRMMOD3B X 912 ") + resume);
  }
  EXPECT_FALSE(fs::exists(dir.file("REPORTS/WCQRMRPT.DBF")));
}

TEST_F(CalcE2E, EscapeStopsAfterTheFirstRecord) {
  TempDir dir;
  generate(dir.path, "0", "--named-tickers");
  RunOptions opt;
  opt.clock = kClock;
  opt.keys = "!ESC";
  RunResult r = run_program(dir.path, "QRMMOD3C", {"T", "17"}, opt);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 17");
  EXPECT_FALSE(fs::exists(dir.file("REPORTS/DCQRMRPT.DBF")));
  // The record already written stays in the table, but the summary, which belongs to a finished
  // pass, is absent.
  EXPECT_EQ(read_table(dir.path, "DQRMRPT.DBF").size(), 1u);
}

TEST_F(CalcE2E, ShortDiskLeavesTheOldSetWhole) {
  RunOptions opt;
  opt.clock = kClock;
  const std::string& dir = small->path;
  run_program(dir, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  // The index gets recognisable contents of its own, so that a rebuild or removal would show in
  // the comparison.
  write_file(dir + "/REPORTS/DQRMRPT0.NDX", "old order");
  std::map<std::string, std::string> before;
  for (const char* f : {"DQRMRPT.DBF", "DCQRMRPT.DBF", "DQRMRPT0.NDX"}) before[f] = read_file(dir + "/REPORTS/" + f);
  // An empty read here would let the later comparison pass with nothing to compare.
  ASSERT_FALSE(before["DCQRMRPT.DBF"].empty());
  opt.env["ORV_DISK_FREE"] = "0";
  RunResult r = run_program(dir, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  // Only the program's own start is logged: without disk space it must stop before the chain as
  // well as before touching the old files.
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  for (const auto& [f, bytes] : before) EXPECT_EQ(read_file(dir + "/REPORTS/" + f), bytes) << f;
}

TEST_F(CalcE2E, BatchWithoutSystemParametersNeverWaitsForAKey) {
  TempDir dir;
  generate(dir.path, "0", "--named-tickers");
  fs::remove(dir.file("ORVPARMS.IDX"));
  // No keys are supplied, so a run that stopped for one could not go on. The open error has to
  // appear in the log instead.
  RunResult r = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, "0"}, {"", kClock, {}});
  EXPECT_NE(r.exit_code, 3);
  EXPECT_NE(r.log.find("FILE OPEN ERROR - ORVPARMS.IDX"), std::string::npos);
}

TEST_F(CalcE2E, MissingIndexRebuilderShowsTheFunctionError) {
  TempDir dir;
  generate(dir.path, "0", "--named-tickers");
  // Removing the link makes the start of the next program fail, after a calculation that
  // succeeded.
  fs::remove(dir.file("QRMMOD3D"));
  RunOptions opt;
  opt.clock = kClock;
  RunResult r = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  const auto shots = parse_snapshots(r.log);
  ASSERT_FALSE(shots.empty());
  bool shown = false;
  // The message may appear on whichever row and in whichever snapshot, so all of them are
  // searched; the last event must still be a normal exit.
  for (const Snapshot& s : shots)
    for (const std::string& row : s.rows)
      shown = shown || row.find("Function not installed.") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(shots.back().event, "exit 0");
}

TEST_F(CalcE2E, BadPriceFilesAndMarketIndexSymbols) {
  TempDir dir;
  generate(dir.path, "0", "--named-tickers");
  const std::string tickers = dir.file("TICKERS/");
  std::string cut = read_file(tickers + "UPX.DTA");
  write_file(tickers + "UPX.DTA", cut.substr(0, 700));                    // cut inside the days
  // The length is kept and only the contents are zeroed, so a check of the file size alone would
  // not catch it.
  write_file(tickers + "DNX.DTA", std::string(read_file(tickers + "DNX.DTA").size(), '\0'));
  std::string swapped = read_file(tickers + "TRL.DTA");
  // Bytes 72-73 and 74-75 are two 16-bit day numbers; both bytes of each are exchanged.
  std::swap(swapped[72], swapped[74]);  // first day after the last
  std::swap(swapped[73], swapped[75]);
  write_file(tickers + "TRL.DTA", swapped);
  // The index name is a path here, not a plain symbol. The run below must still complete, with
  // SPX.DTA present.
  write_file(dir.file("REPORTS/MARKET.IDX"), "..\\TICKERS\\LIN\r\n");
  {
    // A listed ticker that names a path outside the ticker directory.
    reset_platform();
    ScopedCwd cwd(dir.path);
    prm_read_params(0);
    char text[KF_TEXT_SIZE] = {};
    // The buffer starts zeroed and one byte is held back, so the path stays terminated even when
    // it fills the rest.
    std::strncpy(text, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
    ASSERT_EQ(kf_call(0, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0), 0);
    TickerListRecord rec{};
    std::strcpy(rec.ticker, "..\\LIN");
    std::strcpy(rec.name, "Outside");
    rec.type[0] = 'S';
    rec.status[0] = 'A';
    // The same buffer now serves as the key, so the old path is cleared out first; otherwise its
    // tail would remain behind the shorter ticker.
    std::memset(text, 0, sizeof text);
    std::strcpy(text, rec.ticker);
    EXPECT_GT(ml_call(0, 0, 'S', text, rec), 0);
    // Closed before the program runs, since it opens the same list from another process.
    kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  RunOptions opt;
  opt.clock = kClock;
  RunResult r = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3D X 912 " + kRequest + " 0");
  const auto rows = read_table(dir.path, "DQRMRPT.DBF");
  EXPECT_NE(find(rows, "LIN"), nullptr);
  for (const char* gone : {"DNX", "TRL", "..\\LIN"}) EXPECT_EQ(find(rows, gone), nullptr) << gone;
  // A division by a zero price would surface as nan in a text column, so each field of each record
  // is searched for it.
  for (const Record& row : rows)
    for (const auto& [name, text] : row.text) EXPECT_EQ(text.find("nan"), std::string::npos) << name;
  check_weights(rows);

  // Neither the named index nor SPX: the pass ends before any record.
  fs::remove(tickers + "SPX.DTA");
  write_file(dir.file("REPORTS/MARKET.IDX"), "NOSUCH\r\n");
  r = run_program(dir.path, "QRMMOD3C", {"X", "912", kRequest, "0"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  // The first run left records in this table, so the second must have cleared them before it gave
  // up on the index.
  EXPECT_TRUE(read_table(dir.path, "DQRMRPT.DBF").empty());
  EXPECT_FALSE(fs::exists(dir.file("REPORTS/DCQRMRPT.DBF")));
}
