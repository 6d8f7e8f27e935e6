// The generation in-process over generated data: the strong signal rule,
// the master sector's lines and counts, the texts and percentages from the
// report tables, the codes against the evaluators they name, and the
// roads that end without lines or leave the old file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/memory.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/indicators/access_series.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/market_timing.h"
#include "market/indicators/signal_eval.h"
#include "market/market_history.h"
#include "market/price_history.h"
#include "platform/files.h"
#include "programs/marketlog/generation.h"
#include "programs/marketlog/indicator_codes.h"
#include "programs/marketlog/tests/log_fixture.h"

using namespace mlog_test;

namespace {

// Runs mlog_generate inside the test process over a generated directory and compares the log
// file's bytes, or the header and lines it filled, with expected values. Each test of the
// Generation fixture generates its data first, and start then sets up the platform and table layer
// before a run. Tests that run several times call TearDown between runs, so every start begins
// with the tables shut down. The strong signal test needs none of this and calls its functions
// directly. The sample data ends on 4 January 1995, the day before kToday.
const DayNumber kToday = dt_serial_of_date(5, 1, 1995);
const char kNotFound[] = "Market Log - Master Sector Symbol not found in Group/Sector List.";

struct Generation : LogDir {
  MarketLogHeader header;
  std::vector<MarketLogSectorLine> lines;
  void generate_with(int master_sector, bool access = false) {
    SampleOptions o = options(w);
    o.master_sector = master_sector;
    o.access = access;
    generate(o);
  }
  int16_t run(const std::map<std::string, std::string>& env = {}) {
    start(env);
    return mlog_generate(kToday, header, lines);
  }
  std::string line_bytes(int i) { return log_bytes().substr(512 * (1 + i / 10) + 50 * (i % 10), 50); }
  int line_of(const std::string& symbol) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].symbol == symbol) return static_cast<int>(i);
    return -1;
  }
};

// Words are stored low byte first. The casts to uint8_t stop a byte such as FF from being
// sign-extended before the two are joined; FF FF then reads as -1.
int16_t word(const std::string& bytes, int offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

}  // namespace

TEST(StrongSignal, MostRecentStrongestScore) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> up, down;  // (age, score)
    int16_t signal_up, signal_down, age;
  };
  // The side whose strong score is more recent wins and the other side is written as 0: up 0.93 at
  // age 4 beats down 0.95 at age 9. Both are kept when the ages match. The limit of 0.9 itself
  // counts as strong, and with nothing that high all three words are -1.
  const Case cases[] = {
      {"up at 4 beats an older down", {{4, 0.93f}}, {{9, 0.95f}}, 93, 0, 4},
      {"down more recent", {{9, 0.97f}}, {{2, 0.91f}}, 0, 91, 2},
      {"both on one day", {{6, 0.92f}}, {{6, 0.94f}}, 92, 94, 6},
      {"only down strong", {{3, 0.85f}}, {{12, 0.9f}}, 0, 90, 12},
      {"the first of two equal highs", {{5, 0.95f}, {15, 0.95f}}, {}, 95, 0, 5},
      {"none at 0.9", {{1, 0.89f}}, {{20, 0.899f}}, -1, -1, -1},
      {"age 20 counts", {{20, 1.0f}}, {}, 100, 0, 20},
  };
  for (const Case& c : cases) {
    float up[kSignalDays] = {}, down[kSignalDays] = {};
    // Age 1 is the first element, so age 20 lands at index 19. Days not listed keep a score of 0.
    for (auto [age, score] : c.up) up[age - 1] = score;
    for (auto [age, score] : c.down) down[age - 1] = score;
    MarketLogHeader h;
    mlog_strong_signal(up, down, h);
    EXPECT_EQ(h.signal_up, c.signal_up) << c.what;
    EXPECT_EQ(h.signal_down, c.signal_down) << c.what;
    EXPECT_EQ(h.signal_age, c.age) << c.what;
  }
  // Percents round to the nearest whole with halves upward, so these two scores fall on either
  // side of the step from 69 to 70.
  EXPECT_EQ(mlog_score_percent(0.694999f), 69);
  EXPECT_EQ(mlog_score_percent(0.695f), 70);
}

TEST_F(Generation, MasterSectorOfTwelveGroups) {
  // Twelve groups without the inactive ZG02 and ZG03, plus ZALL, make eleven lines. That is one
  // more than a block holds, so the step to a second line block is covered.
  generate_with(12);
  ASSERT_EQ(run(), 0);
  const std::string b = log_bytes();
  // One header block and two line blocks: 3 * 512 = 1536.
  ASSERT_EQ(b.size(), 1536u);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(b.substr(512, 5), std::string("ZALL\0", 5));
  EXPECT_EQ(word(b, 30), 11);
  EXPECT_EQ(word(b, 32) + word(b, 34), 9);
  EXPECT_EQ(b.substr(1024, 5), std::string("ZG12\0", 5));
  const int short_one = line_of("ZG04");
  ASSERT_GE(short_one, 0);
  // Bytes 10 to 17 are the line's four codes as 16-bit words. All FF means each is -1, yet the
  // group still has its line.
  EXPECT_EQ(line_bytes(short_one).substr(10, 8), std::string(8, '\xff'));
  for (const char* inactive : {"ZG02", "ZG03"}) EXPECT_EQ(line_of(inactive), -1) << inactive;
  // Bytes 18 to 49 hold TS and DTS in 6 bytes each and five texts in 4 bytes each: 12 + 20 = 32.
  // They are zero bytes, not spaces, when no text was filled.
  EXPECT_EQ(line_bytes(0).substr(18, 32), std::string(32, '\0')) << "no group report table";
  EXPECT_EQ(word(b, 0), dt_serial_of_date(4, 1, 1995));
  EXPECT_EQ(word(b, 2), 0) << "the data date is before today";
  // Without ACCESS.DAT: count 0, every Access code -1.
  EXPECT_EQ(word(b, 36), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(word(b, 70 + 2 * i), -1);

  // Loads the market history again, so that the comparison below does not depend on which series
  // the generation loaded last into the shared ind_series.
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  double close = 0;
  // The double starts at byte 102, which is not a multiple of 8, so it is copied out rather than
  // read through a pointer.
  std::memcpy(&close, b.data() + 102, 8);
  EXPECT_EQ(close, static_cast<double>(ind_series.index_close[MKT_DJIA][kSeriesDays - 1]));
  EXPECT_GT(close, 0);
}

TEST_F(Generation, TextsFromTheDailyGroupReport) {
  generate_with(6);
  struct Case { const char* what; double sector_total; bool texts; };
  // The two cases differ only in the TOTAL of the sector record. With 0 there,
  // mlog_group_summary_pcts returns 1 and no line gets texts, although the rows for them exist.
  for (const Case& c : {Case{"sector total 1", 1, true}, Case{"sector total 0", 0, false}}) {
    start();
    // In the order TS_UP, TS_DN, DTS_UP, DTS_DN, TOTAL: 6 of 10 gives the score_up of 60 checked
    // below, and 7 of 10 the delta_down of 70.
    const double groups[5] = {6, 4, 3, 7, 10};
    const double sectors[5] = {1, 0, 1, 0, c.sector_total};
    write_group_tables(kDataDate, groups, sectors,
                       {{"ZALL", 45.67, -12.3, {" 12", " 34", "100", "  0", " 99"}},
                        {"ZG01", 99999.9, -9999.9, {"  1", "  2", "  3", "  4", "  5"}},
                        {"ZG06", 0, 0, {"", "", "", "", ""}}});
    ASSERT_EQ(mlog_generate(kToday, header, lines), 0) << c.what;
    const std::string zall = line_bytes(0);
    if (!c.texts) {
      for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        EXPECT_EQ(line_bytes(i).substr(18, 32), std::string(32, '\0')) << c.what;
      // The next pass calls start again, so this pass has to shut the tables down itself before it
      // moves on.
      TearDown();
      continue;
    }
    // 45.67 rounds to 46, right-aligned in four columns, and zero bytes fill the rest of the
    // 6-byte field.
    EXPECT_EQ(zall.substr(18, 6), std::string("  46\0\0", 6));
    EXPECT_EQ(zall.substr(24, 6), std::string(" (12)\0", 6));
    // Each text takes three characters and a zero byte. The literal is split before 100 because
    // "\0100" would be read as the octal escape \010 followed by a 0.
    EXPECT_EQ(zall.substr(30, 20), std::string(" 12\0 34\0" "100\0  0\0 99\0", 20));
    const std::string zg01 = line_bytes(line_of("ZG01"));
    // 99999.9 and -9999.9 both give texts longer than five characters, so five asterisks and the
    // terminator fill each field.
    EXPECT_EQ(zg01.substr(18, 12), std::string("*****\0*****\0", 12)) << "damaged scores";
    // A row with empty texts gives three spaces, because the stored field is padded. ZG05 below
    // has no row at all, and its bytes stay zero.
    EXPECT_EQ(lines[line_of("ZG06")].texts[0], "   ");
    EXPECT_EQ(line_bytes(line_of("ZG05")).substr(18, 32), std::string(32, '\0')) << "no row";
    EXPECT_EQ(header.score_up, 60);
    EXPECT_EQ(header.delta_down, 70);
    TearDown();
  }
}

TEST_F(Generation, PercentagesOfTheControlTables) {
  generate_with(1);
  struct Case {
    const char* what;
    std::string date;
    double wal_up, wal_dn, wal_tot, u_up, u_dn;
    double group_total;
    int16_t expect[4];  // WAL up, down, US up, down
    int16_t score_up, delta_down;
  };
  // 57 and 143 of 200 are 28.5 and 71.5 percent, and both round up, so the pair 29 and 72 adds to
  // 101. The US pair has its own sum as the whole: 30 of 40 is 75. A whole of 0 or a table of
  // another day gives -1, which keeps "not known" apart from 0 percent.
  const Case cases[] = {
      {"data day", kDataDate, 57, 143, 200, 30, 10, 4, {29, 72, 75, 25}, 75, 100},
      {"no US signals", kDataDate, 1, 2, 3, 0, 0, 4, {33, 67, -1, -1}, 75, 100},
      {"no WAL total, no groups", kDataDate, 5, 5, 0, 1, 2, 0, {-1, -1, 33, 67}, -1, -1},
      {"another day", "19950103", 57, 143, 200, 30, 10, 4, {-1, -1, -1, -1}, -1, -1},
      {"no date", "", 57, 143, 200, 30, 10, 4, {-1, -1, -1, -1}, -1, -1},
  };
  for (const Case& c : cases) {
    start();
    write_stock_control(c.date, c.wal_up, c.wal_dn, c.wal_tot, c.u_up, c.u_dn);
    // Score up is 3 of the total and delta down 4 of it, so a total of 4 gives 75 and 100, and a
    // total of 0 gives -1 for both.
    const double groups[5] = {3, 1, 0, 4, c.group_total};
    const double sectors[5] = {1, 0, 0, 1, 1};
    write_group_tables(c.date, groups, sectors, {});
    ASSERT_EQ(mlog_generate(kToday, header, lines), 0) << c.what;
    const std::string b = log_bytes();
    // The four words lie at bytes 14, 16, 18 and 20, in the order of the expect array.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(word(b, 14 + 2 * i), c.expect[i]) << c.what << " " << i;
    EXPECT_EQ(word(b, 22), c.score_up) << c.what;
    EXPECT_EQ(word(b, 28), c.delta_down) << c.what;
    TearDown();
  }
}

TEST_F(Generation, CodesFollowTheirEvaluators) {
  // Access data is generated here as well; without it the access codes would all be -1 and there
  // would be nothing to compare.
  generate_with(3, true);
  ASSERT_EQ(run(), 0);
  // The market history is loaded after the run, since the series in ind_series are shared and the
  // generation uses them too.
  ASSERT_EQ(mkt_load_history(kSeriesDays, 0), 0);
  IndicatorPeriods p;
  ind_default_periods(p);
  ind_read_market_periods(p);
  auto m = [&](int i) { return ind_market_period(p, i); };
  MemObject<IndicatorWork> s;
  ind_take_history(*s, ind_series);
  // d is the last index of the IND_DAYS arrays declared here, and f that of the series filled to
  // IND_SLOTS in the work object. Each evaluator call has to use the index that fits its array, or
  // it judges another day.
  constexpr int d = IND_DAYS - 1, f = IND_SLOTS - 1;
  // These buffers are reused by one indicator after another, so each code is taken before the next
  // call overwrites its series.
  float line[IND_DAYS], sig[IND_DAYS], hist[IND_DAYS], x[IND_DAYS], sum[IND_DAYS];
  int state = 0;
  int16_t want[16];
  // One call gives three series: word 0 compares the line with its signal, and word 1 takes the
  // slope of the histogram.
  ind_macd(m(1), m(2), m(3), IND_SLOTS, 1, s->close, line, sig, hist);
  want[0] = ind_eval_crossing(d, state, line, sig);
  want[1] = ind_eval_slope(d, hist);
  ind_directional_movement(*s, m(4), 0, IND_SLOTS, 1, s->high, s->low, s->close);
  want[2] = ind_eval_slope(f, s->di_difference);
  ind_money_flow_ratio(*s, m(6), IND_SLOTS, x, s->high, s->low, s->close);
  want[3] = ind_eval_slope(d, x);
  ind_obv_ratio(*s, m(7), IND_SLOTS, x, s->close, s->volume);
  want[4] = ind_eval_slope(d, x);
  ind_volume_index(*s, m(8), IND_SLOTS, 1, s->close);
  want[5] = ind_eval_crossing(f, state, s->volume_rise, s->volume_rise_avg);
  want[6] = ind_eval_crossing(f, state, s->volume_fall, s->volume_fall_avg);
  ind_money_flow_index(*s, m(9), IND_SLOTS, x, s->high, s->low, s->close);
  want[7] = ind_eval_slope_n(d, 5, x, 15, 75);
  ind_signed_volume_ema(*s, m(10), IND_SLOTS, 1, s->close);
  want[8] = ind_eval_trend(f, s->signed_volume_avg);
  ind_diff_cumulative(*s, IND_SLOTS);
  want[9] = ind_eval_trend(f, s->ad_line);
  ind_diff_ema_a(*s, m(17), IND_SLOTS, 1, x);
  want[10] = ind_eval_trend(d, x);
  // Fills two series at once, which is why word 13 is set here, ahead of word 12.
  ind_ema_oscillator(*s, m(18), m(19), IND_SLOTS, x, sum);
  want[11] = ind_eval_slope(d, x);
  want[13] = ind_eval_trend(d, sum);
  // The window's result in x goes into the double average, and ind_eval_fixed_pair then reads from
  // the work object, so these three calls must stay in this order.
  ind_high_low_window(m(11), IND_SLOTS, x, s->high, s->low, s->close);
  ind_double_average(*s, m(24), IND_DAYS, x);
  want[12] = ind_eval_fixed_pair(*s, d);
  ind_diff_ema_b(*s, m(22), IND_SLOTS, 1, x);
  want[14] = ind_eval_trend(d, x);
  // The relative strength has to be computed first, because the MACD below runs over it instead of
  // over the closes.
  ind_relative_strength(*s, IND_SLOTS);
  ind_macd(m(27), m(28), m(29), IND_SLOTS, 1, s->relative_strength[0], line, sig, hist);
  want[15] = ind_eval_crossing(d, state, line, sig);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(header.market_codes[i], want[i]) << "market word " << i;

  // The Access words over the Access series their conditions name.
  ASSERT_EQ(acc_load(), 0);
  const auto& v = acc_series.values;
  ASSERT_GT(v[0][d], 0);
  EXPECT_EQ(header.access_count, v[0][d]);
  // Maps an access word to its Access series; word 3 uses series 6, for example. The loop also
  // collects the same thirteen series in the vote inputs for the oscillators further down.
  const int series[13] = {1, 2, 3, 6, 8, 10, 17, 11, 7, 9, 12, 13, 14};
  int up = 0, down = 0;
  AccessVoteInputs in;
  for (int i = 0; i < 13; ++i) {
    in.int_series[i] = v[series[i]];
    EXPECT_EQ(header.access_codes[i], ind_eval_int_series(d, v[0][d], v[series[i]], up, down))
        << "access word " << i;
  }
  float hilo[kAccessSlots], a[kAccessSlots], b[kAccessSlots];
  // hilo is used twice: as the float series among the oscillators' inputs and by itself for word
  // 15. It must be filled before either use.
  ind_access_diff_ema(m(21), IND_DAYS, v[0], v[15], v[16], hilo);
  in.float_series = hilo, in.p = v[4], in.q = v[5], in.r = v[3];
  ind_access_oscillators(m(33), m(34), IND_DAYS, v[0], in, a, b);
  EXPECT_EQ(header.access_codes[13], ind_eval_crossing(d, state, a, b));
  EXPECT_EQ(header.access_codes[14], ind_eval_trend(d, a));
  EXPECT_EQ(header.access_codes[15], ind_eval_float_series(d, v[0][d], hilo, up, down));

  // A member's codes over its own history, ticker periods of set 2.
  const int at = line_of("ZG01");
  ASSERT_GE(at, 0);
  IndicatorPeriods t;
  ind_default_periods(t);
  ind_read_ticker_periods(t, 2);
  auto n = [&](int i) { return ind_ticker_period(t, i); };
  PriceFile file;
  std::strcpy(file.ticker, "ZG01");
  // This replaces the market's series in ind_series with those of ZG01, so the work object takes
  // its history anew below. Every market and access check has to come before this line.
  ASSERT_EQ(px_load_history(file, kSeriesDays, 0, 1, PX_GROUP_ONLY), 0);
  ind_take_history(*s, ind_series);
  ind_volume_index(*s, n(9), IND_SLOTS, 1, s->close);
  EXPECT_EQ(lines[at].codes[0], ind_eval_crossing(f, state, s->volume_rise, s->volume_rise_avg));
  ind_money_flow_ratio(*s, n(7), IND_SLOTS, x, s->high, s->low, s->close);
  const int mf = ind_eval_slope(d, x);
  ind_obv_ratio(*s, n(8), IND_SLOTS, x, s->close, s->volume);
  const int obv = ind_eval_slope(d, x);
  ind_accumulation(*s, IND_SLOTS);
  const int acc = ind_eval_trend(f, s->accumulation);
  // The second code is the mean of three, rounded to the nearest whole: 4, 3 and 4 give 3.67 and
  // so 4. With floor, three codes of -1 stay -1, where cutting toward zero would give 0.
  EXPECT_EQ(lines[at].codes[1], static_cast<int>(std::floor((mf + obv + acc) / 3.0 + 0.5)));
  ind_directional_movement(*s, n(4), 0, IND_SLOTS, 1, s->high, s->low, s->close);
  EXPECT_EQ(lines[at].codes[2], ind_eval_slope(f, s->di_difference));
  ind_macd(n(1), n(2), n(3), IND_SLOTS, 1, s->close, line, sig, hist);
  EXPECT_EQ(lines[at].codes[3], ind_eval_crossing(d, state, line, sig));
}

TEST_F(Generation, MasterSectorNotFound) {
  generate_with(2);
  // The group file of "../ZAL" exists outside the group directory.
  std::filesystem::copy_file(w + "/GROUPS/ZALL.IDD", w + "/ZAL.IDD");
  struct Case { const char* setting; std::string logged; };
  // Blanks and tabs are dropped from the setting and the rest is cut to six characters: "NOS UCH"
  // with a tab and X becomes NOSUCH, and "../ZALL" becomes "../ZAL". That last name has a group
  // file by the copy above and must still count as not found.
  for (const Case& c : {Case{"NOSUCH", "NOSUCH"}, Case{"../ZALL", "../ZAL"}, Case{"NOS UCH\tX", "NOSUCH"}}) {
    // The message file is compared whole, so the message of the previous case has to go first.
    std::filesystem::remove(w + "/COMM.ER");
    write_file(w + "/REPORTS/MKTSEC.IDX", std::string(c.setting) + "\r\n");
    EXPECT_EQ(run(), -1) << c.setting;
    EXPECT_TRUE(lines.empty());
    // Even without a master sector the log is written: the header block alone, with a line count
    // of 0 at byte 30.
    EXPECT_EQ(log_bytes().size(), 512u) << c.setting;
    EXPECT_EQ(word(log_bytes(), 30), 0);
    EXPECT_EQ(read_file(w + "/COMM.ER"),
              "Reports:  " + c.logged + " 01/04/95 \r\n          " + kNotFound + "\r\n") << c.setting;
    TearDown();
  }
}

TEST_F(Generation, NoMarketHistoryWritesTheHeaderOnly) {
  generate_with(2);
  std::filesystem::remove(w + "/MARKET/MKTDATA.DAT");
  EXPECT_NE(run(), 0);
  const std::string b = log_bytes();
  ASSERT_EQ(b.size(), 512u);
  // Values that are not known are -1, so their bytes are FF. The word at byte 2, the counts at
  // bytes 30 to 37 and everything from byte 102 on stay 0.
  std::string want(512, '\0');
  for (int i = 0; i < 2; ++i) want[i] = '\xff';
  for (int i = 4; i < 30; ++i) want[i] = '\xff';
  for (int i = 38; i < 102; ++i) want[i] = '\xff';
  EXPECT_EQ(b, want);
}

TEST_F(Generation, OldLogKeptWhenStoppedOrNotWritten) {
  generate_with(2);
  const std::string old = "old log\r\n";
  write_file(log_path(), old);
  // ESC typed ahead stops it before anything is written.
  EXPECT_EQ(run({{"ORV_KEYS", "!ESC x"}}), 1);
  EXPECT_EQ(log_bytes(), old);
  TearDown();

  struct Case { ReplaceFault fault; int error; const char* dialog; };
  for (const Case& c : {Case{ReplaceFault::write, ENOSPC, "OUT OF DISK SPACE"},
                        Case{ReplaceFault::fsync, EIO, "FILE ACCESS ERROR"},
                        Case{ReplaceFault::rename, EIO, "FILE ACCESS ERROR"}}) {
    start();
    // The fault is set after start and cleared straight after the run, so that it touches only the
    // replacing of the log and no later file work.
    plat_test_fail_replace(c.fault);
    const int16_t result = mlog_generate(kToday, header, lines);
    plat_test_fail_replace(ReplaceFault::none);
    // The result is the error number of the step that failed, while the dialog text only tells a
    // full disk from other errors.
    EXPECT_EQ(result, c.error) << c.dialog;
    EXPECT_EQ(log_bytes(), old);
    int entries = 0;
    // Adds 1 for each name other than MARKET.LOG, so a temporary file left behind by the failed
    // replacement would show.
    for (const auto& e : std::filesystem::directory_iterator(w + "/REPORTS")) entries += e.path().filename() != "MARKET.LOG";
    EXPECT_EQ(entries, 0) << "no temporary left";
    EXPECT_NE(read_file(w + "/screen.log").find(c.dialog), std::string::npos);
    TearDown();
  }

  // A log spelt in lower case is the one replaced.
  std::filesystem::rename(log_path(), w + "/REPORTS/market.log");
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(std::filesystem::exists(log_path()));
  // One header block and one line block, so the new log is in the file with the lower-case name
  // and the old text is gone.
  EXPECT_EQ(read_file(w + "/REPORTS/market.log").size(), 1024u);
}

TEST_F(Generation, ControlTableLackingAFieldGivesNoPercentages) {
  generate_with(1);
  start();
  sys_batch_run = 1;  // the binding's reports wait no longer than a batch dialog
  // RPT_DATE and the WAL counts without WAL_TOT.
  const int t = rpt_create_table(rpt_stock_file_path(0, STOCK_FILE_CONTROL), kStockSummaryFields, 4);
  ASSERT_GE(t, 0);
  rpt_bind_summary_fields();
  tbl_append_blank();
  tbl_put_date(rpt_summary_refs.rpt_date, kDataDate);
  tbl_put_number(rpt_summary_refs.wal_up, 57);
  tbl_put_number(rpt_summary_refs.wal_dn, 143);
  ASSERT_EQ(tbl_close(t), 0);
  // The missing field does not fail the generation: it returns 0, the percentages stay -1, and the
  // screen names the field.
  ASSERT_EQ(mlog_generate(kToday, header, lines), 0);
  for (int16_t v : {header.wal_up, header.wal_down, header.us_up, header.us_down}) EXPECT_EQ(v, -1);
  EXPECT_NE(read_file(w + "/screen.log").find("WAL_TOT"), std::string::npos);
}
