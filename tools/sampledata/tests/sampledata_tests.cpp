// The sample-data generator end to end: the program's output is
// reproducible, and everything it writes loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "common/market_calendar.h"
#include "market/block_growth.h"
#include "market/history_series.h"
#include "market/market_history.h"
#include "market/params.h"
#include "market/price_history.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"
#include "tools/sampledata/sample_random.h"

namespace fs = std::filesystem;

namespace {

// Maps each regular file's path relative to `root` to its full contents, so comparing two maps
// compares names and bytes at once. Directories are skipped, so an empty one does not show up in a
// comparison.
std::map<std::string, std::string> tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = read_file(e.path().string());
  return files;
}

// Runs the built program through the shell from `cwd`, so a relative `--dir` lands there. Words
// are wrapped in single quotes and must not contain one themselves. Error output is dropped,
// leaving the exit status as the only result.
int run_sampledata(const std::string& cwd, const std::vector<std::string>& words) {
  std::string command = "cd '" + cwd + "' && '" + built_programs_dir() + "/sampledata'";
  for (const std::string& w : words) command += " '" + w + "'";
  command += " 2>/dev/null";
  return WEXITSTATUS(std::system(command.c_str()));
}

// Only the directory and the seed vary, so two runs with the same seed must differ in nothing but
// where they write.
std::vector<std::string> args(const std::string& dir, const std::string& seed) {
  return {"--dir", dir, "--seed", seed, "--stocks", "50", "--funds", "5", "--groups", "0",
          "--sectors", "0", "--days", "400", "--end", "1995-01-05"};
}

// Sorted because directory iteration has no specified order.
std::vector<std::string> tickers_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".DTA") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Holds a copy of the series, since each load overwrites the global `ind_series`. The tests count
// type 'M' as funds and 'S' as stocks.
struct Loaded {
  IndicatorSeries series;
  char type;
};

// Loads every ticker of the working directory `w` in process.
std::map<std::string, Loaded> load_all(const std::string& w, std::map<std::string, int>& results) {
  std::map<std::string, Loaded> out;
  ScopedCwd cwd(w);
  // The calendar year is global; clearing it keeps the value left by an earlier directory out of
  // this load. Parameters are read before any price file.
  dt_holiday_year = 0;
  prm_read_params(0);
  for (const std::string& t : tickers_in("TICKERS")) {
    PriceFile f;
    // Copies at most eight characters and pads a shorter ticker with zeros.
    std::strncpy(f.ticker, t.c_str(), 8);
    results[t] = px_load_history(f, kSeriesDays, 0, 1);
    // The copy must be taken before the next turn of the loop loads another ticker into
    // `ind_series`.
    out[t] = {ind_series, f.security_type};
  }
  return out;
}

// Gives each test its own temporary directory and a reset platform, and clears the global holiday
// year again afterwards.
struct SampleDataTest : ::testing::Test {
  TempDir dir;
  void SetUp() override { reset_platform({{"ORV_KEYS", "x x x x"}}); }
  void TearDown() override { dt_holiday_year = 0; }
};

}  // namespace

TEST(SampleRandom, FixedSequence) {
  SampleRandom r;
  sr_seed(r, 1);
  // Pinned: any change of the engine changes every sample directory.
  EXPECT_EQ(sr_next(r), 0xB3F2AF6D0FC710C5ull);
  // The bound of `sr_below` is exclusive, while both ends of `sr_range` are inclusive.
  for (int i = 0; i < 1000; ++i) {
    uint32_t v = sr_below(r, 7);
    ASSERT_LT(v, 7u);
    int64_t x = sr_range(r, -3, 3);
    ASSERT_TRUE(x >= -3 && x <= 3);
  }
}

TEST_F(SampleDataTest, OneSeedOneTree) {
  ASSERT_EQ(run_sampledata(dir.path, args("A", "1")), 0);
  ASSERT_EQ(run_sampledata(dir.path, args("B", "1")), 0);
  ASSERT_EQ(run_sampledata(dir.path, args("C", "2")), 0);
  auto a = tree(dir.file("A"));
  EXPECT_EQ(a, tree(dir.file("B")));
  EXPECT_NE(a, tree(dir.file("C")));
  for (const char* name : {"ORVPARMS.IDX", "QRMCOMM.IDX", "holiday.idx", "MARKET/MKTDATA.DAT",
                           "TICKERS/INDU.DTA", "TICKERS/NYA.DTA", "TICKERS/SPX.DTA"})
    EXPECT_TRUE(a.count(name)) << name;
  // 50 stocks, 5 funds and the three index files INDU, NYA and SPX make 58.
  EXPECT_EQ(tickers_in(dir.file("A/TICKERS")).size(), 58u);
  int messages = 0;
  for (const auto& [name, data] : a) messages += name.size() > 4 && name.substr(name.size() - 4) == ".MSG";
  EXPECT_EQ(messages, 4);
  // A non-empty target is refused and left as it was.
  EXPECT_EQ(run_sampledata(dir.path, args("A", "3")), 1);
  // Seed 3 would write other data, so an unchanged tree shows that nothing was overwritten.
  EXPECT_EQ(tree(dir.file("A")), a);
  // A bad argument exits with 2, distinct from the 1 for a refused target.
  EXPECT_EQ(run_sampledata(dir.path, {"--dir", "D", "--days", "x"}), 2);
}

TEST_F(SampleDataTest, EverythingLoads) {
  SampleOptions o;
  o.dir = dir.file("W");
  std::string error;
  ASSERT_EQ(sd_generate(o, error), 0) << error;
  std::map<std::string, int> results;
  auto loaded = load_all(o.dir, results);
  EXPECT_EQ(prm_params.data_date, 5484);
  const char* dirs[] = {"MARKET\\", "TICKERS\\", "PORTFOL\\", "GROUPS\\", "ACCOUNTS\\", "REPORTS\\"};
  for (int i = 0; i < kDirectories; ++i) {
    EXPECT_STREQ(prm_directory(i), dirs[i]);
    // The stored names end in a backslash, which is cut off for the check on disk: `MARKET\`
    // becomes `MARKET`.
    EXPECT_TRUE(fs::is_directory(o.dir + "/" + std::string(dirs[i]).substr(0, std::strlen(dirs[i]) - 1)));
  }
  int current = 0, funds = 0;
  {
    ScopedCwd cwd(o.dir);
    for (const auto& [ticker, l] : loaded) {
      ASSERT_EQ(results[ticker], 0) << ticker;
      const IndicatorSeries& s = l.series;
      // Slot 345 carries the data date only for a ticker whose prices run up to it; stale ones are
      // not counted.
      if (s.date[345] == 5484) ++current;
      for (int i = 0; i < kSeriesDays; ++i) {
        // A zero close marks a slot without a price, where the checks below would fail.
        if (s.close[i] == 0) continue;
        ASSERT_LE(dt_market_weekday(s.date[i]), 4) << ticker << " " << i;
        ASSERT_GT(s.low[i], 0);
        ASSERT_LE(s.low[i], std::min(s.open[i], s.close[i])) << ticker << " " << i;
        ASSERT_GE(s.high[i], std::max(s.open[i], s.close[i])) << ticker << " " << i;
        // A fund has a single price a day, so open and low equal the close and there is no volume.
        if (l.type == 'M') {
          ASSERT_EQ(s.open[i], s.close[i]);
          ASSERT_EQ(s.low[i], s.close[i]);
          ASSERT_EQ(s.volume[i], 0u);
        }
      }
      funds += l.type == 'M';
    }
    EXPECT_EQ(funds, 5);
    EXPECT_GT(current, 40);
    EXPECT_LT(current, 58);  // some stale ones
    // Overwrites `ind_series`, which is harmless here because `loaded` holds copies. It needs the
    // working directory set above.
    ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
    const IndicatorSeries& s = ind_series;
    int zero_v4 = 0;
    for (int i = 0; i < kSeriesDays; ++i) {
      for (int k = 0; k < kMarketIndices; ++k) ASSERT_GT(s.index_close[k][i], 0) << k << " " << i;
      ASSERT_GT(s.counts[0][i] + s.counts[1][i], 0) << i;
      ASSERT_GT(s.market_volume[i], 0u) << i;
      // Counts the days on which three volumes alone make up the total; at least one such day must
      // occur.
      zero_v4 += s.volume_total[i] == s.volume1[i] + s.volume2[i] + s.volume3[i];
    }
    EXPECT_EQ(s.market_date[345], 5484);
    EXPECT_GT(zero_v4, 0);
  }
}

TEST_F(SampleDataTest, ReadOnlyCopyLoadsTheSameAndStaysUnchanged) {
  SampleOptions o;
  o.dir = dir.file("W");
  o.mixed_formats = true;
  std::string error;
  ASSERT_EQ(sd_generate(o, error), 0) << error;
  // Copied before either load, so both loads start from the same bytes even if the writable one
  // changes its files.
  fs::copy(o.dir, dir.file("R"), fs::copy_options::recursive);
  auto before = tree(dir.file("R"));
  std::map<std::string, int> rw_results, ro_results;
  auto rw = load_all(o.dir, rw_results);
  blk_test_open_read_only(true);
  auto ro = load_all(dir.file("R"), ro_results);
  // The switch is global and must be turned off again before later tests run.
  blk_test_open_read_only(false);
  EXPECT_EQ(tree(dir.file("R")), before);
  ASSERT_EQ(rw.size(), ro.size());
  for (const auto& [ticker, l] : rw) {
    EXPECT_EQ(ro_results[ticker], rw_results[ticker]) << ticker;
    const IndicatorSeries& a = l.series;
    const IndicatorSeries& b = ro[ticker].series;
    // Compares whole arrays bit for bit, including the slots without prices.
    EXPECT_EQ(std::memcmp(a.close, b.close, sizeof a.close), 0) << ticker;
    EXPECT_EQ(std::memcmp(a.date, b.date, sizeof a.date), 0) << ticker;
    EXPECT_EQ(std::memcmp(a.volume, b.volume, sizeof a.volume), 0) << ticker;
  }
}

TEST_F(SampleDataTest, AllCurrentHasNoLateOrStaleStocks) {
  SampleOptions o;
  o.dir = dir.file("W");
  o.all_current = true;
  o.days = 346;
  o.end_year = 2003;
  o.end_month = 7;
  o.end_day = 5;  // a Saturday after Independence Day (observed Friday)
  std::string error;
  ASSERT_EQ(sd_generate(o, error), 0) << error;
  std::map<std::string, int> results;
  auto loaded = load_all(o.dir, results);
  // Arguments run day, month, year. With Friday the 4th a holiday and the 5th a Saturday, the last
  // trading day is Thursday the 3rd.
  DayNumber thursday = dt_serial_of_date(3, 7, 2003);
  EXPECT_EQ(prm_params.data_date, thursday);
  for (const auto& [ticker, l] : loaded) {
    ASSERT_EQ(results[ticker], 0) << ticker;
    EXPECT_EQ(l.series.date[345], thursday) << ticker;
    EXPECT_GT(l.series.close[345], 0) << ticker;
  }
}

TEST_F(SampleDataTest, PrinterSettingsAndReportCodes) {
  ASSERT_EQ(run_sampledata(dir.path, args("A", "4")), 0);
  // Same seed as A, so any difference between the trees comes from the added flags.
  std::vector<std::string> flagged = args("B", "4");
  for (const char* w : {"--printer-type", "HPD", "--printer-check", "--report-codes"})
    flagged.push_back(w);
  ASSERT_EQ(run_sampledata(dir.path, flagged), 0);
  EXPECT_EQ(run_sampledata(dir.path, {"--dir", "C", "--printer-type", "HPLX"}), 2);

  // Three characters of printer type are followed by the check flag as N or Y: `HPDY` loads as
  // "HPD" with a check of 1.
  EXPECT_EQ(read_file(dir.file("A/ORVPARMS.IDX")).substr(192, 4), "STDN");
  EXPECT_EQ(read_file(dir.file("B/ORVPARMS.IDX")).substr(192, 4), "HPDY");
  {
    ScopedCwd cwd(dir.file("B"));
    prm_read_params(0);
    EXPECT_STREQ(prm_params.printer_type, "HPD");
    EXPECT_EQ(prm_params.printer_check, 1);
  }

  // The codes change the header's code field and nothing else of a price file.
  const auto plain = tree(dir.file("A")), coded = tree(dir.file("B"));
  std::map<std::string, int> codes;
  for (const auto& [name, data] : coded) {
    if (name.rfind("TICKERS/", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".DTA")
      continue;
    std::string before = plain.at(name), after = data;
    ASSERT_EQ(before.size(), after.size()) << name;
    EXPECT_EQ(before.substr(48, 6), std::string(6, '\0')) << name;
    std::string code = after.substr(48, 6);
    // Cuts the field at its first zero byte; a code filling all six bytes is kept whole.
    code = code.substr(0, code.find('\0'));
    // With the code field zeroed in both copies, the rest of the two files must match exactly.
    before.replace(48, 6, 6, '\0');
    after.replace(48, 6, 6, '\0');
    EXPECT_EQ(before, after) << name;
    if (data[43] == 'S') ++codes[code];
  }
  // The counts add up to the 50 stocks: ten each of SP, SPX, DJ and blank, plus ten different AB
  // codes in steps of 7.
  EXPECT_EQ(codes, (std::map<std::string, int>{
                       {"SP", 10}, {"SPX", 10}, {"DJ", 10}, {"AB100", 1}, {"AB107", 1},
                       {"AB114", 1}, {"AB121", 1}, {"AB128", 1}, {"AB135", 1}, {"AB142", 1},
                       {"AB149", 1}, {"AB156", 1}, {"AB163", 1}, {"", 10}}));
  EXPECT_EQ(sd_report_code(0), "SP");
  EXPECT_EQ(sd_report_code(8), "AB107");
  EXPECT_EQ(sd_report_code(9), "");
}

TEST_F(SampleDataTest, NamedFundsFillTheirWeeks) {
  SampleOptions o;
  o.dir = dir.file("W");
  o.stocks = 0;
  o.funds = 2;
  // Filling slots 0 to 345 with weeks takes 346 times 5, or 1730 weekdays, so 1800 leaves some
  // room.
  o.days = 1800;
  o.end_year = 2021, o.end_month = 12, o.end_day = 31;
  o.named_funds = true;
  std::string error;
  ASSERT_EQ(sd_generate(o, error), 0) << error;
  ScopedCwd cwd(o.dir);
  dt_holiday_year = 0;
  prm_read_params(0);
  // Loads one ticker as weekly data and returns a copy of the global series, so several results
  // can be held at once. `last` receives the file's own last day, which may lie before the data
  // date.
  auto weekly = [](const char* ticker, DayNumber& last) {
    PriceFile f;
    std::strncpy(f.ticker, ticker, 8);
    EXPECT_EQ(px_load_history(f, kSeriesDays, 1, 1), 0) << ticker;
    last = f.last_day;
    return ind_series;
  };
  const DayNumber data_date = dt_serial_of_date(31, 12, 2021);
  DayNumber last = 0;
  for (const char* full : {"ALT", "FA", "FB", "FNONE", "FFLAT", "FGAP"}) {
    const IndicatorSeries s = weekly(full, last);
    EXPECT_GT(s.close[0], 0) << full;
    EXPECT_EQ(s.date[kSeriesDays - 1], data_date) << full;
  }
  IndicatorSeries s = weekly("ALT", last);
  // 10 and 12.5 are exact in binary floating point, so plain equality works.
  EXPECT_EQ(s.close[345], 10.0f);
  EXPECT_EQ(s.close[344], 12.5f);
  EXPECT_EQ(s.close[343], 10.0f);
  const IndicatorSeries fa = weekly("FA", last), fb = weekly("FB", last);
  // Doubling a float is exact, so no tolerance is needed.
  for (int i = 0; i < kSeriesDays; ++i) ASSERT_EQ(fb.close[i], 2 * fa.close[i]) << i;
  s = weekly("FYOUNG", last);
  // This fund's history begins somewhere after slot 300 and no later than slot 340.
  EXPECT_EQ(s.close[300], 0.0f);
  EXPECT_GT(s.close[340], 0.0f);
  s = weekly("FGAP", last);
  // Going back 52 weeks from Friday 31 December 2021 gives the week of 1 January 2021. Its slot is
  // dated Wednesday the 30th, not Thursday the 31st.
  EXPECT_EQ(s.date[kSeriesDays - 1 - 52], dt_serial_of_date(30, 12, 2020));
  weekly("FSTALE", last);
  EXPECT_EQ(last, dt_serial_of_date(13, 12, 2021));
  // The generated funds compare themselves with each other.
  std::vector<std::string> generated;
  for (const std::string& t : tickers_in("TICKERS"))
    if (t.size() == 5 && t.back() == 'X' && t != "FNONE") generated.push_back(t);
  // Stops here unless there are exactly two, since both entries are indexed below.
  ASSERT_EQ(generated.size(), 2u);
  const std::string header = read_file("TICKERS/" + generated[0] + ".DTA").substr(0, 96);
  EXPECT_EQ(header.substr(80, 3), "SPX");
  // The first generated fund's header names SPX at byte 80 and the other generated fund at byte
  // 88.
  EXPECT_EQ(header.substr(88, 5), generated[1]);
}
