// The Group/Sector List editor end to end: a group typed with its members
// and stored with its file, refused symbols, types and dates, deletes with
// and without the question, the reduction asked for a later first date, the
// print choices and the window kept in key order.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/date_texts.h"
#include "platform/printer.h"
#include "programs/groupmaint/tests/gm_fixture.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

using gm::flat;
using gm::kJan3;
using gm::kJan4;

// Drives the group list editor as a whole program. Each test fills a generated working directory,
// plays a script of keys through run(), then checks the logged screen snapshots, the list records
// and the bytes of the group files. SetUp adds an IBM stock file, which serves both as a member
// with prices and as a symbol already taken. Runs within one test share the directory, so a later
// run starts from what an earlier one stored.
struct Editor : gm::Workdir {
  void SetUp() override {
    gm::Workdir::SetUp();
    generate("--stocks 3 --groups 1");
    // Has to follow generate(), which moves home to a new directory and reads its parameters; a
    // file written earlier would stay behind in the old one.
    stock("IBM", kJan3, {flat(kJan3, 10), flat(kJan4, 10)});
  }
  RunResult run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    kf_close_all();
    RunOptions o;
    o.keys = keys;
    o.clock = gm::kClock;
    o.env = env;
    RunResult r = run_program(home, "QRMMOD2B", {"T", "544"}, o);
    // Puts the test process back on the fixed clock and reads the parameters again before the
    // checks look at what the run left.
    enter({});
    return r;
  }
  // Any snapshot showing the text.
  static bool shown(const RunResult& r, const std::string& text) {
    // Searches the whole run and not just its end, so a message cleared later still counts, and
    // false means that no snapshot held it. A text broken over two rows is not found.
    for (const Snapshot& s : parse_snapshots(r.log))
      for (const std::string& row : s.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // A group G1 with data from two weeks of days, in the list.
  std::vector<DayNumber> days = gm::trading_days(kJan4, 10);
  // Writes the index days of G1 directly, each at 100, instead of computing them. The ASSERT
  // macros need a void function and leave only this helper, not the test that called it.
  void group_with_data() {
    std::vector<gm::Bar> bars;
    for (DayNumber d : days) bars.push_back(flat(d, 10));
    stock("AAA", days[0], bars);
    group("G1", 'G', days[0], {"AAA"});
    PriceFile f;
    std::strcpy(f.ticker, "G1");
    ASSERT_EQ(px_open(f, 1, PX_GROUP_ONLY), 0);
    bool force = true;
    for (DayNumber d : days) {
      PriceDay p;
      p.open = p.high = p.low = p.close = 100;
      ASSERT_EQ(px_write_group_day(&f, force, d, p), 0);
      force = false;
    }
    ASSERT_EQ(px_close(f, kJan4, 1), 0);
  }
  // Turns a date into keys: 01/04/95 gives 0 1 0 4 9 5, each followed by a blank, so that callers
  // can append more keys directly.
  static std::string date_keys(DayNumber d) {
    std::string keys;
    for (const char* c = dt_serial_to_text(d); *c; ++c)
      if (*c != '/') keys += std::string(1, *c) + " ";
    return keys;
  }
};

TEST_F(Editor, NewGroupWithItsMembers) {
  RunResult r = run("A B C ENTER \"TEST GROUP\" ENTER ENTER ENTER 0 1 0 4 9 5 I B M ENTER "
                    "X Y Z ENTER x ENTER ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 544 0");
  EXPECT_TRUE(shown(r, "No Price File"));
  const GroupListRecord g = record("ABC");
  EXPECT_STREQ(g.name, "TEST GROUP");
  EXPECT_STREQ(g.type, "G");
  EXPECT_STREQ(g.status, "A");
  EXPECT_STREQ(g.first_date, "5483");
  // IBM has a price file and keeps its capitals; XYZ has none and is stored in small letters.
  EXPECT_EQ(members_of(g.members), (std::vector<std::string>{"IBM", "xyz"}));
  const std::string b = bytes("ABC.IDD");
  EXPECT_EQ(b.size(), 2560u);
  EXPECT_EQ(b.substr(0, 3), "ABC");
  EXPECT_EQ(b.substr(5, 10), "TEST GROUP");
  EXPECT_EQ(b.substr(42, 5), "ZGRPZ");
  // The new file holds no days yet, so its three date words all start at the date typed.
  for (int at : {47, 49, 51}) EXPECT_EQ(word("ABC.IDD", at), kJan4) << at;
  // Member entries lie eight bytes apart, at 90 and 98. The explicit length 4 keeps the closing
  // NUL in the expected text, so the end of the entry is checked too.
  EXPECT_EQ(b.substr(90, 4), std::string("IBM\0", 4));
  EXPECT_EQ(b.substr(98, 4), std::string("xyz\0", 4));
  // Without data it goes again without a question.
  r = run("A B C CTRL-BKSP ESC");
  EXPECT_FALSE(fs::exists(data_path(DIR_GROUP, "ABC.IDD")));
  EXPECT_EQ(record("ABC").symbol[0], 0);
}

TEST_F(Editor, RefusedSymbols) {
  struct Case {
    const char* keys;
    const char* text;
  } cases[] = {
      {"S P X A ENTER x ESC", "market index symbols"},
      {"I N D U ENTER x ESC", "market index symbols"},
      {"I B M ENTER x ESC", "A stock file exists for this symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = run(c.keys);
    EXPECT_TRUE(shown(r, c.text));
    EXPECT_EQ(start_lines(r.log).back(), "QRM T 544 0");
  }
  EXPECT_EQ(record("SPXA").symbol[0], 0);
}

TEST_F(Editor, DeleteAsksOnlyForData) {
  group_with_data();
  group("G5", 'G', kJan4, {"AAA"});
  RunResult r = run("G 5 CTRL-BKSP ESC");
  EXPECT_FALSE(shown(r, "DELETE GROUP/SECTOR FILE"));
  EXPECT_FALSE(fs::exists(data_path(DIR_GROUP, "G5.IDD")));
  EXPECT_EQ(record("G5").symbol[0], 0);
  // The run answered with n has to come first, since the one answered with y removes the file and
  // the record that both need.
  r = run("G 1 CTRL-BKSP n ESC");
  EXPECT_TRUE(shown(r, " DELETE GROUP/SECTOR FILE "));
  EXPECT_TRUE(fs::exists(data_path(DIR_GROUP, "G1.IDD")));
  EXPECT_STREQ(record("G1").symbol, "G1");
  r = run("G 1 CTRL-BKSP y ESC");
  EXPECT_FALSE(fs::exists(data_path(DIR_GROUP, "G1.IDD")));
  EXPECT_EQ(record("G1").symbol[0], 0);
}

TEST_F(Editor, RefusedTypesAndDates) {
  group_with_data();
  const std::string before = bytes("G1.IDD");
  RunResult r = run("G 1 ENTER ENTER M ENTER x ESC ESC");
  EXPECT_TRUE(shown(r, "Type Not Changed"));
  EXPECT_STREQ(record("G1").type, "G");
  // Fourteen days back falls on the same weekday as days[0], so a weekend cannot be what gets the
  // date refused.
  const DayNumber earlier = static_cast<DayNumber>(days[0] - 14);
  // Four ENTERs pass symbol, name, type and status unchanged and reach the date field.
  r = run("G 1 ENTER ENTER ENTER ENTER " + date_keys(earlier) + "x ESC ESC");
  EXPECT_TRUE(shown(r, "Date Not Changed"));
  EXPECT_EQ(std::atoi(record("G1").first_date), days[0]);
  // A later date asks to reduce; a leftover work file refuses it.
  write_file(data_path(DIR_GROUP, "ORVTEM.IDD"), "another file's old data");
  r = run("G 1 ENTER ENTER ENTER ENTER " + date_keys(days[5]) + "y ESC ESC");
  EXPECT_TRUE(shown(r, " REDUCE GROUP DATA FILE "));
  EXPECT_EQ(std::atoi(record("G1").first_date), days[0]);
  // The copy was taken before the first edit, so this also shows that the refused type and the
  // refused earlier date left the file alone.
  EXPECT_EQ(bytes("G1.IDD"), before);
  EXPECT_EQ(bytes("ORVTEM.IDD"), "another file's old data");
  std::remove(data_path(DIR_GROUP, "ORVTEM.IDD").c_str());
  r = run("G 1 ENTER ENTER ENTER ENTER " + date_keys(days[5]) + "y ENTER ESC");
  EXPECT_EQ(std::atoi(record("G1").first_date), days[5]);
  // The reduction moves the first day up to days[5], while the last day at offset 49 stays Jan 4.
  EXPECT_EQ(word("G1.IDD", 47), days[5]);
  EXPECT_EQ(word("G1.IDD", 49), kJan4);
  EXPECT_FALSE(fs::exists(data_path(DIR_GROUP, "ORVTEM.IDD")));
}

TEST_F(Editor, PrintChoicesAndLeavingUnchanged) {
  const std::string before = bytes("GRPLIST.DAT");
  RunResult r = run("ESC");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD2B T 544", "QRM T 544 0"}));
  EXPECT_EQ(bytes("GRPLIST.DAT"), before);
  const std::string printer = dir.file("printer.out");
  r = run("CTRL-P b ESC ESC", {{"ORV_PRINTER", printer}});
  const auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 2u);
  const Snapshot& menu = shots[1];
  // The menu box runs from column 28 to 51, which leaves the 22 cells from column 29 for its text.
  EXPECT_EQ(gm::cells(menu.rows[13], 28, 1), "╒");
  EXPECT_EQ(gm::cells(menu.rows[17], 51, 1), "╛");
  EXPECT_NE(gm::cells(menu.rows[14], 29, 22).find("Group/Sector List"), std::string::npos);
  const std::string out = read_file(printer);
  // ESC @ is the ESC/P printer reset, so the list does not depend on settings left by an earlier
  // job.
  EXPECT_EQ(out.substr(0, 2), "\x1b@");
  EXPECT_NE(out.find("Group/Sector List for 01/04/95"), std::string::npos);
  EXPECT_GT(out.find("Stock Exception List for 01/04/95"), out.find("Group/Sector List for"));
  EXPECT_EQ(out.back(), '\f');
}

TEST_F(Editor, StoredRecordBeforeAFullWindowRefillsIt) {
  for (int i = 0; i < 20; ++i) list_record(numbered("W", 10 + i), 'G', kJan4, {});
  // Down the window, then a record that sorts before its first line.
  RunResult r = run("PGDN A A ENTER ENTER ENTER ENTER 0 1 0 4 9 5 ENTER ESC");
  const auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& last = shots[shots.size() - 2];
  // Row 3 is the first line of the window. AA there, padded to five cells, shows that the window
  // was filled again from the new record and did not stay where PGDN had taken it.
  EXPECT_EQ(gm::cells(last.rows[3], 2, 5), "AA   ");
  EXPECT_STREQ(record("AA").symbol, "AA");
}

}  // namespace
