// The three index rebuilders end to end, headless, on fixture tables written
// through the table layer: the indexes they build, the programs they start
// and the command lines they refuse.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "analysis/report_criteria.h"
#include "market/report_dir.h"
#include "market/report_fields.h"
#include "platform/tables/tests/table_test_env.h"

namespace {

// Runs the three rebuilder programs in a test directory on small tables, then checks the log, the
// files left behind and the order each index gives. Tests first write tables and criteria and link
// recorder programs under the names the chain will start. expected_stock_order works out filters
// and keys a second time from the same records, so the stock indexes are compared with a separate
// calculation.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";
const std::string kNone(27, 'N');

// Positions count from 0 into the 27 letters; request_with({0}) is a "Y" followed by 26 "N".
std::string request_with(std::initializer_list<int> positions) {
  std::string r = kNone;
  for (int p : positions) r[p] = 'Y';
  return r;
}

using Record = std::map<std::string, std::string>;  // field name -> text

// Stock records: every URC kind the filters tell apart, and the keys' edge
// values (WAL_PWT "101", WT_VOL "  **").
const std::vector<Record> kStocks = {
    {{"TICKER", "AAA"}, {"URC", "SP"}, {"FURC", "SP"}, {"VT_UP", " 55.00"}, {"VT_DN", " 10.00"},
     {"VT_STWT", "  3.50"}, {"VT_VAWT", " -2.00"}, {"WAL_PWT", "101"}, {"S_DATE", "19960301"},
     {"S_VR", " 50.00"}, {"MV_ST", "X"}, {"MV_LT", "X"}, {"TS", "12.5"}, {"WT_VOL", " 10"},
     {"BKOUT", "X"}},
    {{"TICKER", "BBB"}, {"URC", "SPX"}, {"FURC", "SPX"}, {"VT_UP", " 80.00"}, {"VT_DN", " 20.00"},
     {"VT_STWT", " -1.25"}, {"VT_VAWT", "  4.00"}, {"WAL_PWT", "100.00"}, {"MV_IT", "X"},
     {"TS", "-3.25"}, {"WT_VOL", "  **"}},
    {{"TICKER", "CCC"}, {"URC", "DJ"}, {"FURC", "DJ"}, {"VT_UP", "  5.00"}, {"VT_DN", " 90.00"},
     {"VT_STWT", " 12.00"}, {"VT_VAWT", "  0.50"}, {"WAL_PWT", " 30.00"}, {"S_DATE", "19960228"},
     {"S_VR", " 75.00"}, {"MV_STAT", "X"}, {"TS", "40"}, {"WT_VOL", " 55"}, {"BKOUT", "X"}},
    {{"TICKER", "DDD"}, {"VT_UP", " 55.00"}, {"VT_DN", " 33.00"}, {"VT_STWT", "  0.00"},
     {"VT_VAWT", "-10.00"}, {"WAL_PWT", "-20.00"}, {"S_DATE", "19960301"}, {"S_VR", " 20.00"},
     {"MV_ST", "X"}, {"TS", "0"}, {"WT_VOL", "  3"}},
    {{"TICKER", "EEE"}, {"URC", "AB123"}, {"FURC", "123AB"}, {"VT_UP", " 55.00"},
     {"VT_DN", " 10.00"}, {"VT_STWT", "  3.50"}, {"VT_VAWT", "  1.00"}, {"WAL_PWT", " 99.99"},
     {"TS", "12.5"}, {"WT_VOL", " 99"}},
    {{"TICKER", "FFF"}, {"URC", "123"}, {"FURC", "123"}, {"VT_UP", "100.00"}, {"VT_DN", "  0.00"},
     {"VT_STWT", "-99.00"}, {"VT_VAWT", " -2.00"}, {"WAL_PWT", "101"}, {"S_DATE", "19960228"},
     {"S_VR", "  5.00"}, {"TS", "-99.5"}, {"WT_VOL", "100"}},
};

// dBASE's VAL, STR and SUBSTR as the keys use them.
double val(const std::string& s) { return std::atof(s.c_str()); }
// A number too wide for its field becomes asterisks, as in dBASE: 1000 at width 3 gives "***". The
// size is checked after printing because the width given to snprintf is only a minimum.
std::string str(double v, int len, int dec) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", len, dec, v);
  std::string s = buf;
  return static_cast<int>(s.size()) > len ? std::string(len, '*') : s;
}

// A field's text at its width from the table's field list.
std::string field(const Record& r, const char* name) {
  for (const FieldSpec& f : kStockReportFields) {
    if (std::string(f.name) != name) continue;
    auto it = r.find(name);
    std::string text = it == r.end() ? "" : it->second;
    // Pads a short or absent value with blanks to the full width. The keys are joined by position,
    // so an unpadded part would shift all that follows it.
    text.resize(f.width, ' ');
    return text;
  }
  // A name that is not in the field list fails the test, so a misspelt field cannot pass as a
  // blank key part.
  ADD_FAILURE() << name;
  return "";
}

// The key of each stock index type, computed here from the record.
std::string stock_key(int type, const Record& r) {
  const std::string ticker = field(r, "TICKER"), furc = field(r, "FURC");
  const double ts = val(field(r, "TS"));
  switch (type) {
    case 0: case 2:
      // A FURC that starts with letters has the value 0 and gives "999", so it sorts behind one
      // that starts with digits. AAA becomes " 45", "999", three blanks and the ticker; EEE with
      // "123AB" has "876" in the second place and comes first.
      return str(100 - val(field(r, "VT_UP")), 3, 0) + str(999 - val(furc.substr(0, 3)), 3, 0) +
             furc.substr(3, 3) + ticker;
    case 1: case 3:
      return str(100 - val(field(r, "VT_DN")), 3, 0) + furc.substr(0, 3) + furc.substr(3, 3) +
             ticker;
    case 4: return str(100 - val(field(r, "VT_UP")), 6, 2) + ticker;
    case 5: return str(100 - val(field(r, "VT_DN")), 6, 2) + ticker;
    case 6: return str(100 - val(field(r, "VT_STWT")), 6, 2) + ticker;
    case 7: return field(r, "VT_VAWT") + ticker;
    case 8: return str(200 - val(field(r, "WAL_PWT")), 6, 2) + ticker;
    // The value is not subtracted from a constant here, so both the date and S_VR run upwards: CCC
    // and FFF of 19960228 come before AAA and DDD of 19960301.
    case 9: return field(r, "S_DATE") + str(val(field(r, "S_VR")), 6, 2) + ticker;
    case 10: return field(r, "MV_ST") + str(200 - ts, 10, 5) + ticker;
    case 11: return field(r, "MV_IT") + str(200 - ts, 10, 5) + ticker;
    case 12: return field(r, "MV_LT") + str(200 - ts, 10, 5) + ticker;
    case 13: return field(r, "MV_STAT") + str(200 - ts, 10, 5) + ticker;
    case 14: return str(99 - val(field(r, "WT_VOL")), 6, 2) + ticker;
    case 15: return field(r, "BKOUT") + ticker;
    default: return str(999 - val(furc.substr(0, 3)), 3, 0) + furc.substr(3, 3) + ticker;
  }
}

// The place in the list is the index type. The file letters do not follow the type numbers: types
// 2 and 3 are QRMRPTH and QRMRPTI, and type 4 is QRMRPT2.
const char* const kStockBases[17] = {"QRMRPT0", "QRMRPT1", "QRMRPTH", "QRMRPTI", "QRMRPT2",
                                     "QRMRPT3", "QRMRPT4", "QRMRPT5", "QRMRPT6", "QRMRPT7",
                                     "QRMRPTA", "QRMRPTB", "QRMRPTC", "QRMRPTD", "QRMRPTE",
                                     "QRMRPTF", "QRMRPTG"};

// Tells write_table whether a value goes in as a number or as text. An unknown name counts as
// text.
bool numeric(const FieldSpec* fields, int count, const std::string& name) {
  for (int i = 0; i < count; ++i)
    if (name == fields[i].name) return fields[i].type == 'N';
  return false;
}

// Fixture for the program runs: it links the three rebuilders into the test directory, and its
// helpers write the input files and read the results back. A test links the programs it expects to
// be started, as a target that is absent changes the outcome.
class Rebuilders : public TableTestEnv {
 protected:
  // One set of options serves all runs of a test, so keys put here stay for the later runs; a test
  // that needs them for some runs only must work on a copy.
  RunOptions options;
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
    options.clock = "1996-03-04 18:00:00";
    for (const char* p : {"QRMMOD3D", "QRMMOD3E", "QRMMOD3G"}) link_program(dir.path, p);
    // System parameters of the working directory: every directory is it.
    write_file(dir.file("ORVPARMS.IDX"), std::string(512, '\0'));
  }
  // Links the recorder program under each given name, so that a chain to that name succeeds and
  // its start, with the words passed, can be read from the log.
  void recorders(std::initializer_list<const char*> names) {
    for (const char* n : names) link_program(dir.path, "standin_recorder", n);
  }

  // Creates the table and appends the records in the order given, leaving fields that a record
  // does not name untouched. The closing call ends this process's use of the file before a
  // rebuilder opens it. A failed ASSERT leaves only this helper, not the calling test.
  void write_table(const std::string& path, const FieldSpec* fields, int count,
                   const std::vector<Record>& records) {
    ASSERT_GE(rpt_create_table(path, fields, count), 0);
    for (const Record& r : records) {
      tbl_append_blank();
      for (const auto& [name, text] : r) {
        const TableFieldRef ref = tbl_field_ref(name);
        if (numeric(fields, count, name)) tbl_put_number(ref, std::atof(text.c_str()));
        else tbl_put_text(ref, text);
      }
    }
    ASSERT_EQ(tbl_close_all(), 0);
  }
  void write_stock(const std::string& prefix, const std::vector<Record>& records = kStocks) {
    write_table(prefix + "QRMRPT.DBF", kStockReportFields, kStockReportFieldCount, records);
  }
  // Criteria 10, 16 and 49 as given, the rest their defaults.
  void write_criteria(const std::string& prefix) {
    // One heading line comes first, then one line for each criterion in number order, so a line's
    // place says which criterion it is. Numbers 10, 16 and 49 are the ones QRMMOD3D hands to the
    // index build as the two user codes and the fundamental codes.
    std::string text = prefix == "D" ? "DRC\r\n" : "WRC\r\n";
    for (int i = 0; i < kCriteriaCount; ++i) {
      const char* line = i == 10 ? "SP" : i == 16 ? "D*" : i == 49 ? "" : rpt_criterion_default(i);
      text += std::string(line) + "\r\n";
    }
    write_file(dir.file(prefix + "QRMRC.IDX"), text);
  }

  // The TICKER (or another field) of each record in the index's order.
  std::vector<std::string> walk(const std::string& table, const std::string& index,
                                const char* name = "TICKER") {
    std::vector<std::string> order;
    const int t = tbl_open(table);
    EXPECT_GE(t, 0) << table;
    if (t < 0) return order;
    // The index is opened on top of the table, so going to the top and skipping follow the key
    // order and pass over records the filter left out. EXPECT is used instead of ASSERT so that
    // the tables are still closed below.
    EXPECT_GE(tbl_index_open(index), 0) << index;
    const TableFieldRef ref = tbl_field_ref(name);
    for (int r = tbl_go_top(); r == TBL_OK && !tbl_eof(); r = tbl_skip(1)) {
      std::string text = tbl_text(ref);
      // Drops the trailing blanks of the fixed-width field. For a text of blanks only, npos + 1
      // wraps to 0 and the result is empty.
      order.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    tbl_close_all();
    return order;
  }

  // Leaves out screen.log so that the before-and-after comparison in RefusedCommandLines judges
  // only the other files. The set also makes the comparison independent of the order in which
  // readdir lists names.
  std::set<std::string> files() {
    std::set<std::string> names;
    DIR* d = opendir(dir.path.c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && n != "screen.log") names.insert(n);
    }
    closedir(d);
    return names;
  }
  bool exists(const std::string& name) { return files().count(name) > 0; }
};

// What a stock index must list: the records its filter takes, by its key.
std::vector<std::string> expected_stock_order(int type) {
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const Record& r : kStocks) {
    const std::string urc = field(r, "URC");
    std::string squeezed;
    for (char c : urc)
      if (c != ' ') squeezed += c;
    bool taken = true;
    // Repeats the filters for the criteria that write_criteria stores: "SP" must equal the whole
    // six-character field, "D*" needs only the first letter, and the empty fundamental code takes
    // each URC that ends in three digits once its blanks are gone. The other types take all
    // records, DDD with its blank URC included.
    if (type <= 1) taken = urc == "SP    ";
    else if (type <= 3) taken = urc[0] == 'D';
    else if (type == 16)
      taken = squeezed.size() >= 3 &&
              std::all_of(squeezed.end() - 3, squeezed.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (taken) keyed.emplace_back(stock_key(type, r), field(r, "TICKER"));
  }
  // Sorting the pairs orders them by key. The ticker ends each key, so records with equal values,
  // such as AAA and EEE under type 6, still have a definite order.
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> order;
  for (auto& [key, ticker] : keyed) order.push_back(ticker.substr(0, ticker.find(' ')));
  return order;
}

// The status window as the run left it for the program it started: the
// column of the step name on row 2, or -1.
int status_column(const std::string& log, const std::string& step) {
  for (const Snapshot& s : parse_snapshots(log)) {
    // Only the first snapshot whose event begins with "chain" is judged. A missing window title or
    // a "Request:" label away from column 2 gives -1, the same as a log without a chain, so one
    // comparison covers the whole window.
    if (s.event.rfind("chain", 0) != 0) continue;
    if (s.rows[1].find(" Output Bundled Reports ") == std::string::npos) return -1;
    if (column_of(s.rows[4], "Request:") != 2) return -1;
    return column_of(s.rows[2], step);
  }
  return -1;
}

}  // namespace

// Pins the edge values of the test's own key arithmetic with literals. WAL_PWT 101 gives 200 - 101
// = " 99.00", whose leading blank sorts below the "1" of "100.00". "  **" is no number, so it
// counts as 0 and leaves 99.
TEST(StockKeys, EdgeValuesSortAsDbaseDoes) {
  EXPECT_EQ(stock_key(8, kStocks[0]).substr(0, 6), " 99.00");
  EXPECT_LT(stock_key(8, kStocks[0]), stock_key(8, kStocks[1]));  // before "100.00"
  EXPECT_EQ(stock_key(14, kStocks[1]).substr(0, 6), " 99.00");   // "  **" weighs 0
}

TEST_F(Rebuilders, DailyStockBatchBuildsSeventeenIndexesInKeyOrder) {
  write_stock("D");
  write_criteria("D");
  recorders({"QRMMOD3"});
  const std::string request = request_with({0});
  RunResult r = run_program(dir.path, "QRMMOD3D", {"X", "912", request, "0"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3D X 912 " + request + " 0",
                                                          "QRMMOD3 X 912 " + request + " 0"}));
  EXPECT_EQ(status_column(r.log, "Daily Reports"), 13);

  // Fixed lists for the three filter rules keep expected_stock_order itself in check. Without
  // them, an error there that matched one in the program would go unnoticed.
  EXPECT_EQ(expected_stock_order(0), (std::vector<std::string>{"AAA"}));
  EXPECT_EQ(expected_stock_order(2), (std::vector<std::string>{"CCC"}));
  // Both records have 999 - 123 = 876 in front, so the rest of FURC decides: FFF has blanks there
  // and precedes EEE with "AB".
  EXPECT_EQ(expected_stock_order(16), (std::vector<std::string>{"FFF", "EEE"}));
  for (int type = 0; type < 17; ++type) {
    const std::string index = std::string("D") + kStockBases[type] + ".NDX";
    ASSERT_TRUE(exists(index)) << index;
    EXPECT_EQ(walk("DQRMRPT.DBF", index), expected_stock_order(type)) << index;
  }
}

// Stage "0" is the daily pass and "1" the weekly one, and only letters for the pass itself count:
// with 0 and 9 set, a weekly run still goes back to the driver with "2". Lines of two words carry
// no request and go straight to the report program. "+41" is passed on as 41 because the word is
// rebuilt from the parsed number.
TEST_F(Rebuilders, StockChainsByPassAndRequest) {
  write_stock("D");
  write_stock("W");
  recorders({"QRMMOD3", "QRMMOD3B"});
  struct Case {
    std::vector<std::string> words;
    std::string next;
  } cases[] = {
      {{"X", "912", kNone, "0"}, "QRMMOD3B X 912 1"},
      {{"X", "913", request_with({11}), "0"}, "QRMMOD3 X 913 " + request_with({11}) + " 0"},
      {{"X", "912", request_with({0, 9}), "1"}, "QRMMOD3B X 912 2"},
      {{"X", "914", request_with({24}), "1"}, "QRMMOD3 X 914 " + request_with({24}) + " 1"},
      {{"X", "912", "Y", "0"}, "QRMMOD3 X 912 Y 0"},  // a short request is 'N' beyond its end
      {{"X", "912", "", "1"}, "QRMMOD3B X 912 2"},
      {{"T", "17"}, "QRMMOD3 T 17"},
      {{"Tz", "+41"}, "QRMMOD3 Tz 41"},
      {{"T", "849"}, "QRMMOD3 T 849"},
  };
  for (const Case& c : cases) {
    RunResult r = run_program(dir.path, "QRMMOD3D", c.words, options);
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> starts = start_lines(r.log);
    ASSERT_EQ(starts.size(), 2u) << c.next;
    EXPECT_EQ(starts[1], c.next);
  }
  // The weekly pass builds no breakout index.
  int weekly = 0;
  for (const char* base : kStockBases) weekly += exists(std::string("W") + base + ".NDX");
  EXPECT_EQ(weekly, 16);
  // QRMRPTF is type 15, the one type skipped for a weekly table, which makes the count 16 instead
  // of 17.
  EXPECT_FALSE(exists("WQRMRPTF.NDX"));
}

// No recorder is linked here, so starting QRMMOD3 fails and the ENTER key answers the error
// dialog. The log keeps a single start, the rebuilder's own: the stock family does not go to the
// menu after a failed start, even in menu mode.
TEST_F(Rebuilders, MissingTargetShowsTheFunctionError) {
  write_stock("D");
  options.keys = "ENTER";
  RunResult r = run_program(dir.path, "QRMMOD3D", {"T", "17"}, options);
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 2u);
  // The dialog is looked for in the last snapshot but one, so the size check above must come
  // first.
  const Snapshot& wait = shots[shots.size() - 2];
  EXPECT_NE(wait.rows[2].find("FUNCTION ERROR"), std::string::npos);
  EXPECT_NE(wait.rows[4].find("Function not installed."), std::string::npos);
  EXPECT_EQ(start_lines(r.log).size(), 1u);
}

// No table is written, so each run fails when it opens its own. Mode words that begin with "T"
// lead back to the menu, also for batch codes, while "X" ends the run. The recorders for the
// report programs are there so that a wrong chain would show up as a start.
TEST_F(Rebuilders, AFailedRunGoesBackToTheMenuWithItsFollowUp) {
  recorders({"QRM", "QRMMOD3", "QRMMOD3A", "QRMMOD3F"});
  struct Case {
    const char* program;
    std::vector<std::string> words;
    std::string next;  // empty: the run ends
  } cases[] = {
      {"QRMMOD3D", {"T", "913", kNone, "0"}, "QRM T 1296 0"},
      {"QRMMOD3D", {"Tq", "912", kNone, "0"}, "QRM Tq 912 0"},
      {"QRMMOD3D", {"T", "17"}, "QRM T 17"},
      {"QRMMOD3D", {"X", "17"}, ""},
      {"QRMMOD3E", {"T", "914", kNone, "4"}, "QRM T 1392 0"},
      {"QRMMOD3E", {"X", "817"}, ""},
      {"QRMMOD3G", {"T", "913", kNone, "3"}, "QRM T 1296 0"},
      {"QRMMOD3G", {"T", "880"}, "QRM T 880"},
  };
  for (const Case& c : cases) {
    // A batch run times the dialog out; without a key an interactive one
    // would stop the run.
    RunOptions o = options;
    // Two words make an interactive run. The key goes into a copy of the options, so the batch
    // cases still run without one.
    if (c.words.size() == 2) o.keys = "ENTER";
    RunResult r = run_program(dir.path, c.program, c.words, o);
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> starts = start_lines(r.log);
    ASSERT_EQ(starts.size(), c.next.empty() ? 1u : 2u) << c.program << " " << c.words[1];
    if (!c.next.empty()) {
      EXPECT_EQ(starts[1], c.next);
    }
    // The table's open error was shown (and timed out in a batch).
    EXPECT_NE(r.log.find("FILE OPEN ERROR"), std::string::npos) << c.program;
  }
}

TEST_F(Rebuilders, AnIndexThatCannotBeWrittenStopsTheChain) {
  write_table("DQRMGRPT.DBF", kGroupReportFields, kGroupReportFieldCount,
              {{{"TICKER", "G1"}, {"TS", "1"}}});
  // A directory under the name of the first group index makes creating that file fail, while the
  // table itself opens normally.
  mkdir(dir.file("DQRMGRPT.NDX").c_str(), 0755);
  recorders({"QRM", "QRMMOD3A"});
  options.keys = "ENTER ENTER ENTER";
  RunResult r = run_program(dir.path, "QRMMOD3E", {"T", "817"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3E T 817", "QRM T 817"}));
  // The breakout index comes after the failed one in the build order, so its absence shows that
  // the loop stopped at the first error.
  EXPECT_FALSE(exists("QRMGTRB.NDX"));
}

// Covers two stages of failure: a readable table of the wrong kind fails in the index build, and a
// damaged file fails at the open. Either way the menu must be started next, not the report
// program, whose recorder is linked to reveal a wrong chain.
TEST_F(Rebuilders, AWrongOrDamagedTableBuildsNothing) {
  recorders({"QRM", "QRMMOD3", "QRMMOD3F"});
  options.keys = "ENTER ENTER ENTER ENTER";
  // A group table where the stock table belongs: no URC, no key fields.
  write_table("DQRMRPT.DBF", kGroupReportFields, kGroupReportFieldCount,
              {{{"TICKER", "G1"}, {"TS", "1"}}});
  RunResult r = run_program(dir.path, "QRMMOD3D", {"T", "17"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3D T 17", "QRM T 17"}));
  for (const char* base : kStockBases) EXPECT_FALSE(exists(std::string("D") + base + ".NDX"));

  // Nine bytes, counting the closing zero, are far too few for a dBASE header.
  write_file(dir.file("QRMMRPT.DBF"), std::string("\x03garbage", 9));
  r = run_program(dir.path, "QRMMOD3G", {"T", "880"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3G T 880", "QRM T 880"}));
  EXPECT_NE(r.log.find("FILE OPEN ERROR"), std::string::npos);
  EXPECT_FALSE(exists("QRMMRPT.NDX"));
}

// A refused run prints the notice, starts nothing further and leaves the directory as it was, yet
// exits with 0. The lines cover missing words, stage "2" for the stock program, the mode word "D",
// and codes outside the family, such as 819 for groups and 881 for funds.
TEST_F(Rebuilders, RefusedCommandLines) {
  const std::set<std::string> before = files();
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"QRMMOD3D", {"T"}},
      {"QRMMOD3D", {"X", "912"}},
      {"QRMMOD3D", {"X", "912", kNone}},
      {"QRMMOD3D", {"X", "912", kNone, "2"}},
      {"QRMMOD3D", {"T", "26"}},
      {"QRMMOD3D", {"T", "42"}},
      {"QRMMOD3D", {"X", "915", kNone, "0"}},
      {"QRMMOD3D", {"D", "17"}},
      {"QRMMOD3E", {"X", "912", kNone}},
      {"QRMMOD3E", {"T", "819"}},
      {"QRMMOD3G", {"T"}},
      {"QRMMOD3G", {"T", "881"}},
      {"QRMMOD3G", {"X", "911", kNone, "3"}},
  };
  for (const auto& [program, words] : cases) {
    RunResult r = run_program(dir.path, program, words, options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal) << program << " " << words.size();
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
  // Compared once after all the cases, so a file left by any of them fails the test.
  EXPECT_EQ(files(), before);
}

// Each request is all "Y", so only the empty table can send the run back to the driver. The last
// word is the resume value of the pass: "1" for daily stock, "6" for weekly groups, "3" for funds.
TEST_F(Rebuilders, EmptyTablesInABatchGoBackToTheDriver) {
  write_stock("D", {});
  write_table("WQRMGRPT.DBF", kGroupReportFields, kGroupReportFieldCount, {});
  write_table("QRMMRPT.DBF", kFundReportFields, kFundReportFieldCount, {});
  recorders({"QRMMOD3", "QRMMOD3A", "QRMMOD3F", "QRMMOD3B"});
  const std::string all(27, 'Y');
  struct Case {
    const char* program;
    std::vector<std::string> words;
    std::string next;
  } cases[] = {
      {"QRMMOD3D", {"X", "912", all, "0"}, "QRMMOD3B X 912 1"},
      {"QRMMOD3E", {"X", "912", all, "6"}, "QRMMOD3B X 912 6"},
      {"QRMMOD3G", {"X", "912", all, "3"}, "QRMMOD3B X 912 3"},
  };
  for (const Case& c : cases) {
    RunResult r = run_program(dir.path, c.program, c.words, options);
    const std::vector<std::string> starts = start_lines(r.log);
    ASSERT_EQ(starts.size(), 2u) << c.program;
    EXPECT_EQ(starts[1], c.next);
  }
  // The indexes must exist although there was nothing to list, since an empty table goes through
  // the build like any other.
  EXPECT_TRUE(exists("DQRMRPT0.NDX"));
  EXPECT_TRUE(exists("WQRMGRPT.NDX"));
  EXPECT_TRUE(exists("QRMMRPT.NDX"));
}

TEST_F(Rebuilders, GroupIndexesByPass) {
  const std::vector<Record> groups = {
      {{"TICKER", "G1"}, {"TS", "-5"}, {"BKOUT", "X"}},
      {{"TICKER", "G2"}, {"TS", "80.5"}},
      {{"TICKER", "S1"}, {"TS", "12"}, {"BKOUT", "X"}},
  };
  write_table("DQRMGRPT.DBF", kGroupReportFields, kGroupReportFieldCount, groups);
  write_table("WQRMGRPT.DBF", kGroupReportFields, kGroupReportFieldCount, groups);
  recorders({"QRMMOD3A"});
  const std::string request = request_with({9});
  RunResult daily = run_program(dir.path, "QRMMOD3E", {"X", "912", request, "4"}, options);
  EXPECT_EQ(start_lines(daily.log).at(1), "QRMMOD3A X 912 " + request + " 4");
  EXPECT_EQ(status_column(daily.log, "Daily Group/Sector Reports"), 13);
  // The key is 200 - TS, so the highest TS leads: G2 gives 119.5, S1 188 and G1 205.
  EXPECT_EQ(walk("DQRMGRPT.DBF", "DQRMGRPT.NDX"), (std::vector<std::string>{"G2", "S1", "G1"}));
  // A blank BKOUT sorts before "X", so G2 comes first, and the ticker then orders G1 and S1.
  EXPECT_EQ(walk("DQRMGRPT.DBF", "QRMGTRB.NDX"), (std::vector<std::string>{"G2", "G1", "S1"}));
  EXPECT_EQ(walk("DQRMGRPT.DBF", "QRMMLOG.NDX"), (std::vector<std::string>{"G1", "G2", "S1"}));
  EXPECT_FALSE(exists("WQRMGRPT.NDX"));

  // These two index names have no D or W prefix, so a weekly pass that built them would overwrite
  // the daily ones. The bytes are kept here and compared after the weekly run.
  const std::string breakout = read_file(dir.file("QRMGTRB.NDX"));
  const std::string log = read_file(dir.file("QRMMLOG.NDX"));
  RunResult weekly = run_program(dir.path, "QRMMOD3E", {"X", "912", request, "6"}, options);
  EXPECT_EQ(start_lines(weekly.log).at(1), "QRMMOD3A X 912 " + request + " 6");
  EXPECT_EQ(walk("WQRMGRPT.DBF", "WQRMGRPT.NDX"), (std::vector<std::string>{"G2", "S1", "G1"}));
  EXPECT_EQ(read_file(dir.file("QRMGTRB.NDX")), breakout);
  EXPECT_EQ(read_file(dir.file("QRMMLOG.NDX")), log);
}

// Covers decimals, negative values and a tie, where a key of the wrong width or sign would show as
// a wrong order.
TEST_F(Rebuilders, FundIndexHighestRiskFirst) {
  const std::vector<Record> funds = {
      {{"MTICKER", "F1"}, {"RISK", "1.2"}},   {{"MTICKER", "F2"}, {"RISK", "-999.99"}},
      {{"MTICKER", "F3"}, {"RISK", "5.0"}},   {{"MTICKER", "F4"}, {"RISK", "-0.3"}},
      {{"MTICKER", "F5"}, {"RISK", "1.2"}},
  };
  write_table("QRMMRPT.DBF", kFundReportFields, kFundReportFieldCount, funds);
  recorders({"QRMMOD3F"});
  // Without the system parameters the batch run's dialog times out too.
  std::remove(dir.file("ORVPARMS.IDX").c_str());
  const std::string request = request_with({14});
  RunResult r = run_program(dir.path, "QRMMOD3G", {"X", "912", request, "3"}, options);
  EXPECT_NE(r.log.find("FILE OPEN ERROR - ORVPARMS.IDX"), std::string::npos);
  EXPECT_EQ(start_lines(r.log).at(1), "QRMMOD3F X 912 " + request + " 3");
  EXPECT_EQ(status_column(r.log, "Mutual Fund Report"), 13);
  // The walk reads RISK instead of the ticker: F1 and F5 both hold 1.20, so the test fixes the
  // order of the values but leaves open which of the two funds comes first.
  EXPECT_EQ(walk("QRMMRPT.DBF", "QRMMRPT.NDX", "RISK"),
            (std::vector<std::string>{"      5.00", "      1.20", "      1.20", "     -0.30",
                                      "   -999.99"}));
}
