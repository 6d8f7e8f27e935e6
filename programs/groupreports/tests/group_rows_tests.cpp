// The group calculation over hand-made groups in a generated working
// directory: the values of lone rows, the range mark, member counts, the
// weights, the sort orders, the progress screen, failed writes, the market
// index fallback and closes not above 0.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "analysis/close_series.h"
#include "analysis/report_criteria.h"
#include "common/market_calendar.h"
#include "common/message_pager.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_paths.h"
#include "market/report_settings.h"
#include "market/price_history.h"
#include "platform/tables/tables.h"
#include "platform/video.h"
#include "programs/groupreports/group_calc.h"
#include "programs/groupreports/group_report_tables.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"
#include "tools/sampledata/sample_files.h"

namespace fs = std::filesystem;

namespace {

// Tests call start() first and make their groups after it, because the helpers use paths relative
// to W and the date range that start() sets. home is read at construction, before the working
// directory changes.
struct GroupRows : ::testing::Test {
  std::string home = fs::current_path();
  TempDir dir;
  std::string w = dir.file("W");
  ReportCriteria criteria;
  std::vector<std::string> stocks;
  DayNumber first = 0, last = 0;

  void SetUp() override {
    reset_platform({{"ORV_KEYS", "x x"}, {"ORV_SCREEN", dir.file("gen.log")}});
    SampleOptions o;
    o.dir = w;
    o.stocks = 6;
    o.funds = 0;
    o.all_current = true;
    o.days = 420;
    o.report_request = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    for (const auto& e : fs::directory_iterator(w + "/TICKERS")) {
      std::string t = e.path().stem().string();
      // The three index files share the directory with the stocks and would otherwise be taken for
      // members.
      if (e.path().extension() == ".DTA" && t != "INDU" && t != "NYA" && t != "SPX")
        stocks.push_back(t);
    }
    // Directory order is unspecified; sorting makes stocks[0], stocks[1] and so on the same stocks
    // in each run.
    std::sort(stocks.begin(), stocks.end());
  }
  // Order matters: the relative paths need the directory, the parameters must be read before
  // data_date is used, and criteria need their memory before they are loaded. With the default
  // clock of January 6 the data date is January 5, 1995. Group files then cover the 600 calendar
  // days before it.
  void start(const std::string& clock = "1995-01-06 10:00:00", const std::string& keys = "x x x") {
    fs::current_path(w);
    reset_platform({{"ORV_SCREEN", w + "/screen.log"}, {"ORV_CLOCK", clock}, {"ORV_KEYS", keys}});
    dt_holiday_year = 0;
    prm_read_params(0);
    // Both ends come from the parameters just read, so the group files end on the same day as the
    // generated stocks.
    last = prm_params.data_date;
    first = static_cast<DayNumber>(last - 600);
    ASSERT_EQ(tbl_init(2, 1, 12, 3000, 0), 0);
    rpt_alloc_criteria(criteria);
    rpt_load_criteria(0, criteria);
  }
  // Tables and keyed files are closed while W is still the working directory. Going home comes
  // last, before the temporary directory is destroyed along with the fixture's members.
  void TearDown() override {
    rpt_free_criteria(criteria);
    tbl_shutdown();
    kf_close_all();
    dt_holiday_year = 0;
    fs::current_path(home);
  }

  // A group file with a wave of closes; `jump` multiplies the last close.
  // `zero_at` (weekdays back from the last day) holds a close of 0.
  std::vector<double> group_file(const std::string& symbol, char type,
                                 const std::vector<std::string>& members, double trend = 0.05,
                                 double jump = 1.0, int zero_at = -1) {
    SampleGroup g{symbol, symbol + " Test Group", type, members};
    std::vector<SampleDay> days;
    int i = 0;
    for (int d = first; d <= last; ++d) {
      // Weekdays run from 0 to 4, so weekends get no record at all. A market holiday does get one,
      // with has_data false.
      if (dt_weekday(static_cast<DayNumber>(d)) > 4) continue;
      SampleDay day;
      day.day = static_cast<DayNumber>(d);
      day.has_data = dt_market_weekday(day.day) <= 4;
      // A wave of 10 around 100 with a period of about 44 weekdays, plus the trend. Some 430
      // weekdays at -0.08 take off about 34, so even the falling series stays well above 0 and a
      // close of 0 comes just from zero_at.
      double c = 100 + 10 * std::sin(i / 7.0) + trend * i;
      // Applied before the prices are built, so open, high and low move with the close and the
      // last day stays consistent.
      if (d == last) c *= jump;
      day.prices = PriceDay{c - 0.5, c + 1, c - 1, c, static_cast<uint32_t>(100000 + (i * 7919) % 50000), 0};
      // Ordinary volumes lie between 100000 and 149999, so the last day has at least six times as
      // much.
      if (d == last) day.prices.volume = 900000;
      days.push_back(day);
      ++i;
    }
    // 0 would be the last record and -1 means none. The count runs over records, holidays
    // included, so a caller who needs the 0 on a trading day has to check that it fell on one.
    if (zero_at >= 0) days[days.size() - 1 - zero_at].prices.close = 0;
    std::vector<double> closes;
    // The closes returned are oldest first, leave out holidays and include the 0 placed above.
    for (const SampleDay& day : days)
      if (day.has_data) closes.push_back(day.prices.close);
    EXPECT_TRUE(sd_write_new_file("GROUPS\\" + symbol + ".IDD", sd_group_file_image(g, first, last, days)));
    return closes;
  }
  // The list record (the file may be made apart).
  void list(const std::string& symbol, char type, const std::vector<std::string>& members,
            char status = 'A') {
    std::string path = ml_group_list_path();
    // The list is opened and closed within each call, so it is not left open when the calculation
    // runs.
    ASSERT_EQ(kf_call(0, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
    GroupListRecord rec{};
    std::strncpy(rec.symbol, symbol.c_str(), 5);
    std::strncpy(rec.name, (symbol + " Test Group").c_str(), 35);
    rec.type[0] = type;
    rec.status[0] = status;
    for (size_t i = 0; i < members.size(); ++i) ml_set_group_member(rec, static_cast<int>(i), members[i]);
    // The zeroed buffer ends the key after the symbol, whatever the symbol's length up to 5.
    char text[KF_TEXT_SIZE] = {};
    std::strncpy(text, symbol.c_str(), 5);
    ASSERT_GT(ml_call(0, 0, 'S', text, rec), 0);
    kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  void group(const std::string& symbol, char type, const std::vector<std::string>& members,
             double trend = 0.05, double jump = 1.0) {
    group_file(symbol, type, members, trend, jump);
    list(symbol, type, members);
  }
  // The table's rows by ticker, fields by name.
  std::map<std::string, std::map<std::string, std::string>> rows(int weekly = 0) {
    std::map<std::string, std::map<std::string, std::string>> out;
    int t = tbl_open(rpt_group_file_path(weekly, GROUP_FILE_TABLE));
    // The inner key is the field's number as text, matching the enum below: rows()["GA"]["17"] is
    // NUMBER. Values keep their padding, which the expected strings include. Asking for an absent
    // ticker quietly adds an empty row, so tests check the size or compare with text that is not
    // empty.
    EXPECT_GE(t, 0);
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
      std::map<std::string, std::string> r;
      for (int i = 0; i < tbl_field_count(); ++i) {
        TableFieldRef ref = tbl_field_at(i);
        r[std::to_string(i)] = tbl_text(ref);
      }
      std::string ticker = r["0"];
      // Trailing blanks go so that tickers can be looked up by name. For an all-blank ticker npos
      // + 1 wraps to 0 and the key becomes empty.
      ticker.erase(ticker.find_last_not_of(' ') + 1);
      out[ticker] = r;
    }
    // Closed at once, since tests run the calculation again over the same table.
    tbl_close(t);
    return out;
  }
  // A table's path on the host.
  static std::string host(int type) {
    // Table paths use backslashes, which the std::filesystem calls here would take as part of a
    // file name.
    std::string path = rpt_group_file_path(0, type);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  // Joins fields 0, 1 and 8 of each control record as stored: "19950105 T     1" is the date, the
  // intraday mark and the total. A vector keeps equal records apart, so two kinds with one row
  // each give two equal lines.
  std::vector<std::string> summary_totals() {
    std::vector<std::string> out;
    int t = tbl_open(rpt_group_file_path(0, GROUP_FILE_CONTROL));
    EXPECT_GE(t, 0);
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1))
      out.push_back(tbl_text(tbl_field_at(0)) + " " + tbl_text(tbl_field_at(1)) + " " +
                    tbl_text(tbl_field_at(8)));
    tbl_close(t);
    return out;
  }
};

// Zero-based field numbers in the table. PUP_VR to MFOSC must stay consecutive, because the tests
// loop over 18 to 22 and index an array by the distance from PUP_VR.
enum { RSR = 3, MAC = 4, WT_RSR = 8, WT_MAC = 9, WT_PVI = 11, NUMBER = 17, PUP_VR = 18, MFOSC = 22, STAR = 23 };

}  // namespace

// The groups have no members, so NUMBER is 0 and the percentages are blank instead of "  0". A
// lone row of its kind is its own extreme: its MAC weight is 99, in parentheses if MAC is
// negative.
TEST_F(GroupRows, LoneGroupAndSector) {
  start("1995-01-05 11:00:00");
  group("GONE", 'G', {}, 0.05);
  group("SONE", 'S', {}, -0.08);
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  auto got = rows();
  ASSERT_EQ(got.size(), 2u);
  for (auto& [ticker, r] : got) {
    EXPECT_EQ(r[std::to_string(NUMBER)], " 0") << ticker;
    for (int f = PUP_VR; f <= MFOSC; ++f) EXPECT_EQ(r[std::to_string(f)], "   ") << ticker << f;
    EXPECT_EQ(r[std::to_string(WT_RSR)], "   0 ") << ticker;
    double mac = std::stod(r[std::to_string(MAC)]);
    EXPECT_EQ(r[std::to_string(WT_MAC)], mac >= 0 ? "  99 " : " (99)") << ticker;
    EXPECT_EQ(r[std::to_string(STAR)], "*") << ticker;
  }
  // Today within market hours: intraday; one row of each kind.
  EXPECT_EQ(summary_totals(), (std::vector<std::string>{"19950105 T     1", "19950105 T     1"}));
  // start() initialises the table layer again, so tables of the first pass are closed first.
  tbl_close_all();
  start("1995-01-06 11:00:00");
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  // The same data seen a day later is no longer intraday, so T becomes F. Still having two lines
  // shows that the second pass replaced the control records and did not add to them.
  EXPECT_EQ(summary_totals(), (std::vector<std::string>{"19950105 F     1", "19950105 F     1"}));
}

TEST_F(GroupRows, RangeErrorMarksTheWeightAndKeepsTheRow) {
  start();
  // The last close is 30 times its normal value on the day with the raised volume, which drives
  // PVI out of range.
  group("BIG", 'G', {}, 0.05, 30.0);
  group("GONE", 'G', {});
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  auto got = rows();
  // The size is asserted first because the check on GONE below would also pass on a row that does
  // not exist.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got["BIG"][std::to_string(WT_PVI)], " **  ");
  EXPECT_NE(got["GONE"][std::to_string(WT_PVI)], " **  ");
  std::string log = read_file("COMM.ER");
  // The log may end its lines with CR LF or LF, so both are tried. The ten blanks belong to the
  // message's second line.
  size_t at = log.find("Reports:  BIG 01/05/95 \r\n          " " Range error (PVI) - Check price/volume data for validity");
  if (at == std::string::npos)
    at = log.find("Reports:  BIG 01/05/95 \n          " " Range error (PVI) - Check price/volume data for validity");
  EXPECT_NE(at, std::string::npos) << log;
}

TEST_F(GroupRows, MemberCounts) {
  start();
  ASSERT_GE(stocks.size(), 6u);
  // An inactive stock.
  std::string dta = read_file("TICKERS/" + stocks[1] + ".DTA");
  dta[55] = 'I';
  write_file("TICKERS/" + stocks[1] + ".DTA", dta);
  // Of three members one counts: stocks[1] is inactive and NOSUCH has no file.
  group("GMIX", 'G', {stocks[0], stocks[1], "NOSUCH"});
  group("USER", 'U', {"1" + stocks[0].substr(0, 3), "9ABC"});
  // GA and GB get files but no list record, so they have no rows of their own and serve as
  // members. Both hold stocks[3], and AALL still expects 3 + 3 = 6, so a stock in two member
  // groups counts twice.
  group_file("GA", 'G', {stocks[0], stocks[2], stocks[3]});
  group_file("GB", 'G', {stocks[3], stocks[4], stocks[5]});
  group("AALL", 'A', {"GA", "GB"});
  // 50 slots of the same member group, itself of 50 slots.
  std::vector<std::string> fifty(50, stocks[0]), fifty_groups(50, "GF");
  group_file("GF", 'G', fifty);
  group("AFIF", 'A', fifty_groups);
  // Cycles: a sector listing itself, two 'A' groups listing each other.
  group("SELF", 'S', {"SELF", "GA"});
  group("AX", 'A', {"AY"});
  group("AY", 'A', {"AX"});
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  auto got = rows();
  EXPECT_EQ(got["GMIX"][std::to_string(NUMBER)], " 1");
  EXPECT_EQ(got["USER"][std::to_string(NUMBER)], " 0");
  EXPECT_EQ(got["USER"][std::to_string(PUP_VR)], "   ");
  EXPECT_EQ(got["AALL"][std::to_string(NUMBER)], " 6");
  // 50 times 50 is 2500, too wide for the two places of NUMBER.
  EXPECT_EQ(got["AFIF"][std::to_string(NUMBER)], "**");
  // Every one of the 2500 is the same stock: all or none of each kind.
  for (int f = PUP_VR; f <= MFOSC; ++f) {
    const std::string p = got["AFIF"][std::to_string(f)];
    // A percentage in between would mean that the sum or its divisor had been cut short: 2500 *
    // 100 is 250000, well beyond 16 bits.
    EXPECT_TRUE(p == "100" || p == "  0") << f << " '" << p << "'";
  }
  EXPECT_EQ(got["SELF"][std::to_string(NUMBER)], " 2");
  EXPECT_EQ(got["AX"][std::to_string(NUMBER)], " 1");
  EXPECT_EQ(got["AY"][std::to_string(NUMBER)], " 1");
}

TEST_F(GroupRows, FiftyGroupsOfFiftyMembersCountFromTheWholeNumber) {
  start();
  ASSERT_GE(stocks.size(), 6u);
  // Each stock's own signals, as a lone member.
  std::vector<MemberCounts> alone(6);
  for (int k = 0; k < 6; ++k) {
    // Declared inside the loop so that no stock starts with the period set of the one before.
    int set = kNoPeriodSet;
    IndicatorPeriods periods;
    rpt_count_member_signals(stocks[k], criteria, 0, PX_STOCK_FIRST, set, periods, alone[k]);
    ASSERT_EQ(alone[k].count, 1) << stocks[k];
  }
  // Member group Mk holds stock k 50 times; the 'A' group lists M0..M5 in turn.
  std::vector<std::string> slots;
  for (int k = 0; k < 6; ++k)
    group_file("M" + std::to_string(k), 'G', std::vector<std::string>(50, stocks[k]));
  // 50 slots over six groups give M0 and M1 nine places and M2 to M5 eight.
  for (int j = 0; j < 50; ++j) slots.push_back(numbered("M", j % 6));
  group("AFIF", 'A', slots);
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  auto got = rows();
  EXPECT_EQ(got["AFIF"][std::to_string(NUMBER)], "**");

  // The order must follow fields 18 to 22, since the loop picks the counter by f - PUP_VR.
  int MemberCounts::*kinds[] = {&MemberCounts::up_rating, &MemberCounts::down_rating,
                                &MemberCounts::macd, &MemberCounts::di,
                                &MemberCounts::accumulation};
  int between = 0;
  for (int f = PUP_VR; f <= MFOSC; ++f) {
    long n = 0;
    // One slot adds 50 to the sum, or exactly 2 percent of 2500. A signal shown by stock 0 alone
    // gives 9 * 50 = 450 and 18 percent; by stock 2 alone, 400 and 16 percent. Integer division
    // therefore loses nothing.
    for (int j = 0; j < 50; ++j) n += 50L * (alone[j % 6].*kinds[f - PUP_VR]);
    const long percent = n * 100 / 2500;
    if (percent > 0 && percent < 100) ++between;
    std::string text = std::to_string(percent);
    text.insert(0, 3 - text.size(), ' ');
    EXPECT_EQ(got["AFIF"][std::to_string(f)], text) << f;
  }
  // Values of 0 or 100 would come out right under many wrong divisors, so at least three of the
  // five must lie strictly between.
  EXPECT_GE(between, 3);  // the fixture mixes the members' signals
}

TEST_F(GroupRows, FailedCreateOrAppendLeavesNoControlTable) {
  start();
  for (const char* g : {"GA", "GB", "GC", "GD"}) group(g, 'G', {});
  // A good run comes first so that a control table exists; its absence later then shows that the
  // failed run removed it.
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  const std::string control = host(GROUP_FILE_CONTROL);
  const std::string table = host(GROUP_FILE_TABLE);
  ASSERT_TRUE(fs::exists(control));

  // A disk that takes the header and two records: the third append fails.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the calculation can return.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The header takes 833 bytes and a record 173, so the limit is 1180. Two records end at 1179 and
  // fit; the third would end at 1352.
  small.rlim_cur = 833 + 2 * 173 + 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t short_disk = rpt_run_group_calc_stage(0, criteria);
  // The limit holds for the whole process, so it is lifted before the first check, which may write
  // output of its own. Just the soft limit was lowered, so it may be raised again.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(short_disk, 0);
  EXPECT_NE(short_disk, 3);
  EXPECT_FALSE(fs::exists(control));
  EXPECT_EQ(rows().size(), 2u);  // it failed at the third append

  // A table that cannot be created, after a good run.
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  ASSERT_TRUE(fs::exists(control));
  fs::remove(table);
  // A directory under the table's name makes creating the file fail. The table has to be removed
  // first, as the name must be free.
  fs::create_directory(table);
  EXPECT_NE(rpt_run_group_calc_stage(0, criteria), 0);
  EXPECT_FALSE(fs::exists(control));
}

TEST_F(GroupRows, MarketIndexOutsideItsDirectoryFallsBackToSpx) {
  start();
  group("GONE", 'G', {}, 0.05);
  group("SONE", 'S', {}, -0.08);
  auto rsr_with = [&](std::string index) {
    // Stores the name as the market index setting, then computes. Joining the RSR of both rows
    // lets one comparison cover a rising and a falling group.
    EXPECT_EQ(rpt_settings_text(SETTINGS_MARKET_INDEX, 1, index), 0);
    EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 0) << index;
    auto got = rows();
    return got["GONE"][std::to_string(RSR)] + got["SONE"][std::to_string(RSR)];
  };
  const std::string spx = rsr_with("SPX");
  // Shows that the setting has an effect; without this, equal results for a refused name would
  // prove nothing.
  EXPECT_NE(rsr_with("INDU"), spx);
  // A price file where the refused name would lead.
  fs::copy_file("TICKERS/INDU.DTA", "x.DTA");
  // From TICKERS this name leads to x.DTA in W, which exists and is a copy of INDU. Had it been
  // followed, the result would be INDU's, which differs from SPX's, so equality means that the
  // name was refused and not merely missing.
  EXPECT_EQ(rsr_with("../x"), spx);

  // Neither: the pass stops before any record.
  fs::rename("TICKERS/SPX.DTA", "TICKERS/SPX.OLD");
  // The setting still holds the refused name and SPX is now gone, so there is no index left to
  // compare with.
  EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 1);
  EXPECT_FALSE(fs::exists(host(GROUP_FILE_CONTROL)));
  // The table itself was created and opens, but holds no record.
  EXPECT_TRUE(rows().empty());
}

TEST_F(GroupRows, CloseNotAboveZeroInsideTheDataIsSkipped) {
  start();
  const std::vector<double> closes = group_file("ZERO", 'G', {}, 0.05, 1.0, 20);
  list("ZERO", 'G', {});
  std::vector<double> kept;
  for (double c : closes)
    if (c > 0) kept.push_back(c);
  // Exactly one close was dropped, so the 0 fell on a day with data and not on a holiday.
  ASSERT_EQ(kept.size() + 1, closes.size());
  ASSERT_GE(kept.size(), static_cast<size_t>(IND_SLOTS));
  float out[IND_SLOTS];
  ASSERT_EQ(px_load_close_series(IND_SLOTS, 0, 0, "ZERO", out), 0);
  // The loader fills the slots oldest first and ends with the latest close, so slot i matches the
  // tail of kept. A skipped day must not leave a gap: older closes move up to fill the slots.
  for (int i = 0; i < IND_SLOTS; ++i)
    EXPECT_NEAR(out[i], kept[kept.size() - IND_SLOTS + i], 0.01) << i;

  // The same series as the market index: every value of the table a number.
  std::string index = "ZERO";
  ASSERT_EQ(rpt_settings_text(SETTINGS_MARKET_INDEX, 1, index), 0);
  group("GONE", 'G', {});
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  auto got = rows();
  ASSERT_EQ(got.size(), 2u);
  // The values, their weights, TS and DTS.
  for (auto& [ticker, r] : got)
    for (int f : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
      const std::string text = r[std::to_string(f)];
      // These letters catch "nan" and "inf" in either case, whatever padding surrounds them.
      EXPECT_EQ(text.find_first_of("nNiI"), std::string::npos) << ticker << " " << f << " " << text;
      if (f < 8 || f > 12) {
        // Fields 8 to 12 are weights and may read " (99)", which stod cannot parse and would
        // answer with an exception; they get the letter check alone.
        EXPECT_TRUE(std::isfinite(std::stod(text))) << ticker << " " << f;
      }
    }
}
