// QRMMOD2B end to end, headless, in generated working directories: the
// command lines it refuses and the way back to the menu, and the Compute
// Group/Sector Indices screen over every group, sector and portfolio.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "market/history_series.h"
#include "programs/groupmaint/tests/gm_fixture.h"

namespace fs = std::filesystem;

namespace {

using gm::flat;
using gm::kJan3;
using gm::kJan4;

// The tests compare this with the program's whole output, line end included, so a refused command
// line may print nothing else.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// Tests build a working directory with generate or the fixture's helpers, run the program on it
// with scripted keys, then judge the run by its log, its screens or the files it leaves.
struct Program : gm::Workdir {
  RunResult run(const std::vector<std::string>& words, const std::string& keys) {
    // The list helpers and the program use the same key files, so they are closed before the run.
    // After it, enter({}) leaves no scripted keys behind for later fixture calls.
    kf_close_all();
    RunOptions o;
    o.keys = keys;
    o.clock = gm::kClock;
    RunResult r = run_program(home, "QRMMOD2B", words, o);
    enter({});
    return r;
  }
  // Lists path and size, with 0 for a directory. Files added, removed or resized show when two
  // trees are compared; a change that keeps the size does not.
  std::set<std::string> tree() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(home))
      out.insert(e.path().string() + " " +
                 std::to_string(e.is_regular_file() ? fs::file_size(e.path()) : 0));
    return out;
  }
  // F fetches the first record and N the next one, with key carried from call to call, until the
  // return code is no longer positive. An empty list gives an empty vector.
  std::vector<GroupListRecord> records() {
    std::vector<GroupListRecord> out;
    with_list([&] {
      char key[KF_TEXT_SIZE] = {};
      GroupListRecord r;
      for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r))
        out.push_back(r);
    });
    return out;
  }
  static std::string at(const Snapshot& s, int row, int column, int n) {
    return gm::cells(s.rows[row], column, n);
  }
};

TEST_F(Program, CommandLinesItRefuses) {
  generate("--stocks 3 --groups 1");
  const auto before = tree();
  // No words at all, a T without a code, another letter and a lower-case t are refused alike, and
  // the exit code is still 0.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"T"}, {"X", "544"}, {"t", "544"}}) {
    RunResult r = run(words, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal);
    // A run that goes back to the menu logs a second start line, the one for QRM, as the 999 run
    // below shows. At most one line means the refusal ended without it.
    EXPECT_TRUE(start_lines(r.log).size() <= 1);
  }
  EXPECT_EQ(tree(), before);
  RunResult r = run({"T", "999"}, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD2B T 999", "QRM T 999 0"}));
  // Tx is accepted as T is, and both words return to the menu as typed: the leading zero of 0672
  // must survive.
  r = run({"Tx", "0672"}, "ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM Tx 0672 0");
}

TEST_F(Program, ComputeEveryGroupSectorAndPortfolio) {
  generate("--stocks 12 --groups 6 --sectors 2 --group-cases --portfolios --all-current");
  // Enter on an empty symbol field computes the groups and sectors of the list. Portfolios need
  // the second run, which types $ as the symbol.
  RunResult r = run({"T", "672"}, "ENTER n y y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 672 0");
  r = run({"T", "672"}, "$ ENTER n y y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 672 0");
  // Every group and sector of the list, and every portfolio group, reaches
  // the current data day and loads.
  std::set<std::string> checked;
  for (const GroupListRecord& g : records()) {
    SCOPED_TRACE(g.symbol);
    const std::string file = std::string(g.symbol) + ".IDD";
    // The word at offset 49 of a group file is its last day; the one at 47, used in the reduction
    // tests, is its first.
    EXPECT_EQ(word(file, 49), kJan4);
    EXPECT_EQ(bytes(file)[41], g.status[0]);
    // Members are stored twice, in the list record and in the group file's header, and an update
    // must leave both the same.
    EXPECT_EQ(header_members(file), members_of(g.members));
    PriceFile f;
    std::strncpy(f.ticker, g.symbol, 8);
    EXPECT_EQ(px_load_history(f, kSeriesDays, 0, 1, PX_GROUP_ONLY), 0);
    checked.insert(g.symbol);
  }
  // Keeps the loop above from passing on an empty or shortened list.
  EXPECT_TRUE(checked.count("ZSS") && checked.count("GNPX"));
  // A deactivated member is not removed but turned to lower case, which also sorts it behind the
  // upper-case ones.
  EXPECT_EQ(members_of(record("GNPX").members).back(), "nopx");
  EXPECT_NE(log().find("Update Group:  NOPX 01/04/95 Does not exist - deactivated from GNPX"),
            std::string::npos)
      << log();
  // Portfolio files are found by the $ that starts their names. The count makes sure that the loop
  // met some.
  int portfolios = 0;
  for (const auto& e : fs::directory_iterator(data_path(DIR_GROUP, "")))
    if (e.path().filename().string()[0] == '$') {
      ++portfolios;
      EXPECT_EQ(word(e.path().filename(), 49), kJan4) << e.path();
    }
  EXPECT_GE(portfolios, 2);
  // ORPH has no record: left as it was.
  EXPECT_TRUE(fs::exists(data_path(DIR_GROUP, "ORPH.IDD")));
  // A symbol that is not in the list comes back from record() with an empty symbol.
  EXPECT_EQ(record("ORPH").symbol[0], 0);
  // One log line for each change: the only member without a file.
  const std::string l = log();
  EXPECT_EQ(std::count(l.begin(), l.end(), '\n'), 1) << l;
}

TEST_F(Program, ReorganizeRebuildsTheListOrPutsItBack) {
  generate("--stocks 6 --groups 3 --sectors 1 --group-cases");
  const auto keys_of = [&] {
    std::vector<std::string> out;
    for (const GroupListRecord& g : records()) out.push_back(g.symbol);
    return out;
  };
  const std::vector<std::string> listed = keys_of();
  // Both files of the list are compared byte for byte, so a restore has to bring back the old
  // files themselves, not an equal list built anew.
  const std::string pair = bytes("GRPLIST.DAT") + bytes("GRPLIST.IDX");
  // The ! marks a key typed ahead, so ESC is already waiting when the rebuild looks for an
  // interruption; y then asks for the old list back.
  RunResult r = run({"T", "640"}, "!ESC y");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 640 0");
  EXPECT_EQ(bytes("GRPLIST.DAT") + bytes("GRPLIST.IDX"), pair);
  r = run({"T", "640"}, "");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 640 0");
  // An undisturbed rebuild takes its records from the group files. ORPH has a file but had no
  // record, so it is the one key added, at its place in the sorted order.
  std::vector<std::string> rebuilt = keys_of(), expected = listed;
  expected.push_back("ORPH");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rebuilt, expected);
  for (const auto& e : fs::directory_iterator(data_path(DIR_GROUP, "")))
    EXPECT_EQ(e.path().filename().string().find("XXORVXX"), std::string::npos);
}

// Both stocks have prices for January 4 while G1 ends on January 3, so a run has exactly one day
// to compute.
struct ComputeScreen : Program {
  void SetUp() override {
    Program::SetUp();
    generate("--stocks 3 --groups 1");
    stock("AAA", kJan3, {flat(kJan3, 10), {kJan4, 10, 11.5, 10, 11, 1000}});
    stock("BBB", kJan3, {flat(kJan3, 20, 3000), {kJan4, 20, 20, 19, 20, 3000}});
    group("G1", 'G', kJan3, {"AAA", "BBB"});
  }
  // Day records start at offset 1024 and take 16 bytes each: the first 16 returned are January 3,
  // the rest January 4.
  std::string days() { return bytes("G1.IDD").substr(1024, 32); }
};

TEST_F(ComputeScreen, OneGroupFromItsScreen) {
  RunResult r = run({"T", "672"}, "G 1 ENTER n y y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 672 0");
  const std::string first = days();
  // Close and volume can be checked by hand. AAA closes up from 10 to 11 and BBB stays at 20, a
  // mean rise of 5%, so 100 becomes 105 (69 00 00). Volumes 1000 and 3000 average 2000 (D0 07 00
  // 00).
  EXPECT_EQ(first.substr(16), std::string("\x64\x00\x17\x6B\x00\x27\x61\x00\x3C\x69\x00\x00\xD0\x07\x00\x00", 16));
  EXPECT_EQ(word("G1.IDD", 49), kJan4);
  // Again: the file is up to date, the update field is passed over.
  r = run({"T", "672"}, "G 1 ENTER ESC ESC");
  Snapshot s;
  for (const Snapshot& shot : parse_snapshots(r.log))
    if (shot.rows[5].find("File Up To Date") != std::string::npos) s = shot;
  // Also fails when no screen showed the text, before the rows are indexed.
  ASSERT_EQ(s.rows.size(), 25u);
  EXPECT_EQ(at(s, 5, 40, 1), "X");
  EXPECT_EQ(at(s, 5, 46, 15), "File Up To Date");
  EXPECT_EQ(at(s, 2, 54, 8), "01/03/95");
  EXPECT_EQ(at(s, 2, 67, 8), "01/04/95");
  EXPECT_NE(s.rows[24].find("Enter Y(es) to recompute entire group file."), std::string::npos);
}

TEST_F(ComputeScreen, ReloadDatesAndAMissingGroup) {
  ASSERT_EQ(run({"T", "672"}, "G 1 ENTER n y y ESC").exit_code, 0);
  // The first date is raised to the file's first day; a last date after the
  // current data day is refused with a beep.
  // Up to date: the first choice is the recompute.
  RunResult r = run({"T", "672"}, "G 1 ENTER n y 1 2 2 8 9 4 0 1 0 5 9 5 0 1 0 4 9 5 y ESC");
  // The keys give 12/28/94 as first date, then 01/05/95 as last date. That is one day too late and
  // beeps, so 01/04/95 follows.
  EXPECT_NE(r.log.find("=== beep"), std::string::npos);
  bool shown = false;
  for (const Snapshot& s : parse_snapshots(r.log))
    if (s.rows[24].find("continue computation of group indices") != std::string::npos) {
      shown = true;
      EXPECT_EQ(at(s, 7, 46, 8), "01/03/95");
      EXPECT_EQ(at(s, 7, 60, 8), "01/04/95");
    }
  EXPECT_TRUE(shown);
  // A reload by dates must give the same opening value for January 4 as the full computation in
  // OneGroupFromItsScreen.
  EXPECT_EQ(days().substr(16, 3), std::string("\x64\x00\x17", 3));
  r = run({"T", "672"}, "N O N E ENTER x ESC");
  bool refused = false;
  for (const Snapshot& s : parse_snapshots(r.log))
    for (const std::string& row : s.rows) refused |= row.find("FILE OPEN ERROR - ") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 672 0");
}

TEST_F(ComputeScreen, DiscontinueQuestion) {
  // ESC waits typed ahead and brings up the question during the computation; Enter takes the No it
  // offers.
  RunResult r = run({"T", "672"}, "G 1 ENTER n y y !ESC ENTER ESC");
  auto shots = parse_snapshots(r.log);
  bool asked = false;
  for (const Snapshot& s : shots)
    if (s.rows[13].find(" DISCONTINUE GROUP UPDATE ") != std::string::npos) {
      asked = true;
      EXPECT_EQ(at(s, 21, 64, 2), "No");
    }
  EXPECT_TRUE(asked);
  EXPECT_EQ(days().substr(16, 3), std::string("\x64\x00\x17", 3));  // Enter went on
  // The first run brought G1 up to date. A fresh file ending on January 3 gives the second run
  // something to discontinue.
  std::remove(data_path(DIR_GROUP, "G1.IDD").c_str());
  group_file("G1", 'G', kJan3, {"AAA", "BBB"});
  // Yes stops before anything is stored; a new cycle waits for a symbol.
  r = run({"T", "672"}, "G 1 ENTER n y y !ESC y ESC");
  EXPECT_EQ(word("G1.IDD", 49), kJan3);
  shots = parse_snapshots(r.log);
  // The index below counts back two from the end and would wrap around with fewer shots.
  ASSERT_GE(shots.size(), 2u);
  const Snapshot& again = shots[shots.size() - 2];
  EXPECT_EQ(at(again, 2, 14, 6), "      ");
  EXPECT_EQ(again.rows[13].find("DISCONTINUE"), std::string::npos);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 672 0");
}

}  // namespace
