// QRMMOD2A end to end, headless, in generated working directories: the
// command lines it refuses and the way back to the menu, the split and
// distribution screen, Change Status Codes and Reduce Data File Size.
#include <gtest/gtest.h>

#include <filesystem>

#include "market/price_day.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/price_image.h"
#include "programs/datamaint/tests/dm_fixture.h"

namespace fs = std::filesystem;

namespace {

using dm::day;

// The whole output is compared with this text, so a refused command line may print nothing else,
// and it still exits with code 0.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";
// The split and distribution tests type this day as 031595, and both split their checks into days
// before it and the day itself or later.
const DayNumber kWednesday = day(1995, 3, 15);

struct Program : dm::Workdir {
  // Reads the entire price file into memory and then lets the header reader fill fields such as
  // first_day and price_format. The image is a copy, so one taken before a run can be compared
  // with one taken after it.
  PriceImage image_of(const std::string& ticker) {
    PriceImage m;
    const std::string b = bytes(DIR_TICKER, ticker + ".DTA");
    m.bytes.assign(b.begin(), b.end());
    px_image_read_header(m);
    return m;
  }
  // Decodes with the stock letter 'S' whatever the file holds, FUND's included. A day without a
  // record leaves the PriceDay as it was constructed.
  static PriceDay stored(const PriceImage& m, DayNumber d) {
    PriceDay p;
    if (const uint8_t* r = px_image_record(m, d)) px_decode_day(r, 'S', m.price_format, p);
    return p;
  }
  // Gives the raw bytes of one day, with the length taken from the image so that zero bytes inside
  // the record are kept. A day without a record gives an empty string, so two such days compare
  // equal.
  static std::string record(const PriceImage& m, DayNumber d) {
    const uint8_t* r = px_image_record(m, d);
    return r ? std::string(reinterpret_cast<const char*>(r), px_image_record_size(m)) : "";
  }
  // The snapshot after the last one showing the text, or the last.
  static const Snapshot* shown(const std::vector<Snapshot>& shots, const std::string& text) {
    for (const Snapshot& s : shots)
      for (const std::string& row : s.rows)
        if (row.find(text) != std::string::npos) return &s;
    return nullptr;
  }
};

TEST_F(Program, CommandLinesItRefusesAndTheWayBack) {
  generate("--stocks 2 --days 60");
  const dm::Tree before = tree();
  // No words at all, a lone first word, a wrong first word and a lower-case one are each refused.
  // The tree is compared once, after all four runs.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"T"}, {"X", "581"}, {"t", "581"}}) {
    const RunResult r = run(words, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal);
    // At most one start line may be logged, which shows that a refused command line does not go on
    // to the menu.
    EXPECT_LE(start_lines(r.log).size(), 1u);
  }
  EXPECT_EQ(dm::differences(tree(), before), std::vector<std::string>{});
  // An unknown code is not a refused command line: the program starts, does no work and goes back
  // to the menu with its words and a closing 0.
  RunResult r = run({"T", "999"}, "");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD2A T 999", "QRM T 999 0"}));
  for (const char* code : {"580", "581", "582", "592", "624"}) {
    // The first word may be longer than the letter T, and it must reach the menu whole, as "QRM Tx
    // 580 0" for code 580.
    r = run({"Tx", code}, "ESC");
    EXPECT_EQ(start_lines(r.log).back(), std::string("QRM Tx ") + code + " 0");
  }
}

TEST_F(Program, SplitOfTrlOnAWednesday) {
  generate("--named-tickers --portfolios --maint-cases --days 300");
  const PriceImage before = image_of("TRL");
  const RunResult r = run({"T", "581"}, "\"TRL\" ENTER \"031595\" \"2\" ENTER Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 581 0");
  const PriceImage after = image_of("TRL");
  // The split rewrites records in place. Equal sizes also let the loop below compare the two
  // images day by day.
  ASSERT_EQ(after.bytes.size(), before.bytes.size());
  for (int d = before.first_day; d <= before.last_day; ++d) {
    const DayNumber dd = static_cast<DayNumber>(d);
    // Days with a market weekday above 4 are not adjusted, not even those before the split, so
    // their bytes must match exactly.
    if (dt_market_weekday(dd) > 4) {
      EXPECT_EQ(record(after, dd), record(before, dd)) << d;
      continue;
    }
    const PriceDay o = stored(before, dd), n = stored(after, dd);
    // With a ratio of 2, earlier prices halve and volumes double. Halving an odd cent, as 22.01 to
    // 11.005, needs rounding, which the tolerance of just over half a cent allows. The split day
    // itself falls in neither branch and is not compared.
    if (d < kWednesday) {
      EXPECT_NEAR(n.close, o.close / 2, 0.0051) << d;
      EXPECT_NEAR(n.high, o.high / 2, 0.0051) << d;
      EXPECT_EQ(n.volume, o.volume * 2) << d;
    } else if (d > kWednesday) {
      EXPECT_EQ(record(after, dd), record(before, dd)) << d;
    }
  }
  const std::string b(after.bytes.begin(), after.bytes.end()), a(before.bytes.begin(), before.bytes.end());
  // The length 6 is given because the expected bytes contain zeros; without it the string would
  // end after the first two.
  EXPECT_EQ(b.substr(512 + 503, 6), std::string("\xB1\x15\x00\x00\x88\x13", 6));
  // Its support line at 22.00 stood on days long before the split: 11.00.
  EXPECT_EQ(b.substr(98, 3), std::string("\x4C\x04\x00", 3));
  // Worked through, 22.00 / 2 = 11.00, or 1100 cents, which is 0x044C and so 4C 04 00 with the low
  // byte first. The same value is expected at both offsets.
  EXPECT_EQ(b.substr(103, 3), std::string("\x4C\x04\x00", 3));
}

TEST_F(Program, SplitScreenDatesAndRefusals) {
  generate("--named-tickers --days 300");
  // Friday 17 March a holiday: Sunday 19 March steps back to Thursday 16.
  auto first = [&](const std::string& keys) {
    const RunResult r = run({"T", "581"}, keys);
    return parse_snapshots(r.log);
  };
  // With no holiday in the way, Sunday 19 March steps back to Friday 17 March.
  std::vector<Snapshot> shots = first("\"TRL\" ENTER \"031995\" ESC");
  // The date is read from the third snapshot from the end, so there must be at least three.
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(row_cells(shots[shots.size() - 3].rows[5], 26, 8), "03/17/95");
  dt_load_holidays(1995);
  // Puts 17 March into the first slot that is empty or holds Christmas, and stops there so that
  // just one entry changes.
  for (DayNumber& d : dt_holidays.days)
    if (d == 0 || d == day(1995, 12, 25)) {
      d = day(1995, 3, 17);
      break;
    }
  // The list has to be saved, since the second run is to find the new holiday in the directory's
  // file.
  ASSERT_EQ(dt_save_holidays(1995), 1);
  shots = first("\"TRL\" ENTER \"031995\" ESC");
  EXPECT_EQ(row_cells(shots[shots.size() - 3].rows[5], 26, 8), "03/16/95");
  // Taken after the holiday was saved, so that this change does not count as a difference below.
  const dm::Tree before = tree();
  // Each row pairs the typed keys with a text the log must show. The last row is no bad input but
  // an N at the confirmation, which must leave the files as they were too.
  const struct {
    const char* keys;
    const char* shown;
  } refusals[] = {
      {"\"INDU\" ENTER ESC ESC", "Index Ticker"},
      {"\"TRL\" ENTER \"010190\" ESC ESC", "Date Not Accepted"},
      {"\"TRL\" ENTER \"040395\" ESC ESC", "Date Not Accepted"},
      {"\"TRL\" ENTER \"031595\" \"0\" ENTER ESC ESC", "Number Not Accepted"},
      {"\"TRL\" ENTER \"031595\" \"-1\" ENTER ESC ESC", "Number Not Accepted"},
      {"\"TRL\" ENTER \"031595\" \"0.0001\" ENTER ESC ESC", "Number Not Accepted"},
      {"\"TRL\" ENTER \"031595\" \"2\" ENTER N ESC", "Do you want to continue the stock split Y/N?"},
  };
  for (const auto& c : refusals) {
    const RunResult r = run({"T", "581"}, c.keys);
    EXPECT_NE(r.log.find(c.shown), std::string::npos) << c.keys;
    // A refusal stays inside the screen; the program still ends by going back to the menu.
    EXPECT_EQ(start_lines(r.log).back(), "QRM T 581 0") << c.keys;
  }
  for (const auto& [keys, text] : {std::pair{"\"LIN\" ENTER ESC ESC", "Wrong Security Type"},
                                   std::pair{"\"FUND\" ENTER \"031595\" \"0\" ENTER ESC ESC", "Amount Not Accepted"}}) {
    const RunResult r = run({"T", "582"}, keys);
    EXPECT_NE(r.log.find(text), std::string::npos) << keys;
  }
  dm::Tree now = tree();
  now.erase("holiday.idx");  // years the dates named, filled by their rules
  dm::Tree was = before;
  was.erase("holiday.idx");
  // One comparison covers all the runs above, those of code 582 included.
  EXPECT_EQ(dm::differences(now, was), std::vector<std::string>{});
}

TEST_F(Program, DistributionOfFund) {
  generate("--named-tickers --days 300");
  const PriceImage before = image_of("FUND");
  const RunResult r = run({"T", "582"}, "\"FUND\" ENTER \"031595\" \"0.5\" ENTER Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 582 0");
  EXPECT_NE(r.log.find(" Mutual Fund Distribution "), std::string::npos);
  const PriceImage after = image_of("FUND");
  // Read from the image taken before the run, because the run writes to this day's record.
  const PriceDay last = stored(before, kWednesday);
  // The factor comes from that day's high and the typed amount. A high of 10.00 gives 10 / 10.5 =
  // 0.952, so an earlier close of 10.00 becomes 9.52, while the highs stay as they are.
  const double f = last.high / (last.high + 0.5);
  for (int d = before.first_day; d < kWednesday; ++d) {
    const DayNumber dd = static_cast<DayNumber>(d);
    if (dt_market_weekday(dd) > 4) continue;
    const PriceDay o = stored(before, dd), n = stored(after, dd);
    EXPECT_NEAR(n.close, o.close * f, 0.0051) << d;
    EXPECT_EQ(n.high, o.high) << d;
  }
  // The day itself carries the distribution: the four bytes are 500, low byte first, after 0.5 was
  // typed.
  EXPECT_EQ(record(after, kWednesday).substr(12, 4), std::string("\xF4\x01\x00\x00", 4));
}

TEST_F(Program, ChangeStatusCodesOfAllSymbolsToInactive) {
  generate("--named-tickers --portfolios --maint-cases --stocks 6 --groups 2 --days 60");
  // Walks ABC's option file from the first record to the last and joins the status letters, so
  // "III" also proves that there are three options.
  auto option_statuses = [&] {
    std::string out;
    EXPECT_EQ(dm_open_list_path(kListSlot, ml_option_file_path("ABC")), 0);
    char key[KF_TEXT_SIZE] = {};
    OptionRecord o;
    for (int rc = ml_call(kListSlot, 0, 'F', key, o); rc > 0; rc = ml_call(kListSlot, 0, 'N', key, o))
      out += o.status;
    dm_close_list(kListSlot);
    return out;
  };
  const std::string indices[] = {"INDU", "NYA", "SPX"};
  std::map<std::string, std::string> index_files;
  for (const std::string& t : indices) index_files[t] = bytes(DIR_TICKER, t + ".DTA");
  // The bare ENTER leaves the ticker empty, which selects all symbols.
  const RunResult r = run({"T", "624"}, "ENTER I I I Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 624 0");
  for (const TickerListRecord& t : ticker_records()) {
    const std::string ticker = t.ticker;
    // Index tickers are passed over: their list status stays 'A' and their price files must stay
    // identical byte for byte.
    const bool index = ticker == "INDU" || ticker == "NYA" || ticker == "SPX";
    EXPECT_EQ(t.status[0], index ? 'A' : 'I') << ticker;
    // A listed ticker need not have a price file, so its header is looked at only if the file
    // exists.
    if (!index && exists(DIR_TICKER, ticker + ".DTA")) {
      EXPECT_EQ(bytes(DIR_TICKER, ticker + ".DTA")[55], 'I') << ticker;
    }
  }
  for (const std::string& t : indices) EXPECT_EQ(bytes(DIR_TICKER, t + ".DTA"), index_files[t]) << t;
  EXPECT_EQ(option_statuses(), "III");
  EXPECT_EQ(bytes(DIR_GROUP, "GABC.IDD")[41], 'I');
  // One stock: its options alone (the group answer is passed over).
  const RunResult one = run({"T", "624"}, "\"ABC\" ENTER N A Y ESC");
  EXPECT_EQ(start_lines(one.log).back(), "QRM T 624 0");
  EXPECT_EQ(option_statuses(), "AAA");
  // The ticker question was answered N, so ABC keeps the 'I' of the first run while its options
  // went back to 'A'.
  EXPECT_EQ(ticker_record("ABC").status[0], 'I');
  // Without ABC's option files and the group list nothing is made.
  for (const char* name : {"ABCOPT.DAT", "ABCOPT.IDX"}) fs::remove(data_path(DIR_POSITION, name));
  for (const char* name : {"GRPLIST.DAT", "GRPLIST.IDX"}) fs::remove(data_path(DIR_GROUP, name));
  // Only the paths are kept, because the next run does change contents; what it may not do is
  // create a file.
  std::set<std::string> paths;
  for (const auto& [path, content] : tree()) paths.insert(path);
  run({"T", "624"}, "ENTER A A A Y ESC");
  std::set<std::string> now;
  for (const auto& [path, content] : tree()) now.insert(path);
  EXPECT_EQ(now, paths);
  EXPECT_EQ(ticker_record("ABC").status[0], 'A');
}

TEST_F(Program, ReduceAllTickerFilesButNoGroupFiles) {
  generate("--named-tickers --stocks 4 --groups 2 --days 400");
  // A stock whose history ends before the new first date.
  stock("OLDX", day(1993, 10, 4), {{day(1993, 10, 4), 5, 5, 5, 5, 100}, {day(1993, 12, 1), 6, 6, 6, 6, 100}});
  with_ticker_list([] {
    TickerListRecord rec{};
    std::strcpy(rec.ticker, "OLDX");
    std::strcpy(rec.type, "S");
    std::strcpy(rec.status, "A");
    char k[KF_TEXT_SIZE] = "OLDX";
    ASSERT_GT(ml_call(0, 0, 'S', k, rec), 0);
  });
  // Closes the list written above before its bytes are captured and the program opens it.
  kf_close_all();
  const dm::Tree before = tree();
  // OLDX ends on 1 December 1993, before this day, so cutting there would leave it no record; its
  // file must stay untouched.
  const DayNumber first = day(1994, 1, 3);
  RunResult r = run({"T", "580"}, "\"SPX\" ENTER ESC ESC");
  EXPECT_NE(r.log.find("Index Ticker"), std::string::npos);
  r = run({"T", "580"}, "ENTER \"010394\" Y N Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 580 0");
  const dm::Tree after = tree();
  for (const auto& [path, content] : before) {
    if (path.rfind("GROUPS/", 0) == 0 || path == "TICKERS/OLDX.DTA" || path == "TICKERS/INDU.DTA" ||
        path == "TICKERS/NYA.DTA" || path == "TICKERS/SPX.DTA") {
      // at() throws for a missing path, so a deleted file fails here as well as a changed one.
      EXPECT_EQ(after.at(path), content) << path;
    }
  }
  int reduced = 0;
  for (const TickerListRecord& t : ticker_records()) {
    const std::string ticker = t.ticker;
    if (!exists(DIR_TICKER, ticker + ".DTA") || ticker == "OLDX" || t.status[0] != 'A' ||
        ticker == "INDU" || ticker == "NYA" || ticker == "SPX")
      continue;
    const PriceImage m = image_of(ticker);
    // The image is the one after the run, so a file that should have been cut but was not has an
    // earlier first day and still reaches the check below.
    if (m.first_day > first) continue;  // started later
    EXPECT_EQ(m.first_day, first) << ticker;
    // The list holds the first date as the day number in decimal text, and it must agree with the
    // file's header.
    EXPECT_STREQ(t.first_date, std::to_string(first).c_str()) << ticker;
    ++reduced;
  }
  // Guards against the loop skipping every ticker and passing without a check.
  EXPECT_GE(reduced, 4);
}

}  // namespace
