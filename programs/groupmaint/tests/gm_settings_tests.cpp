// Compute Access Index and Set RS Indicators end to end: the access file's
// state on the screen, the one choice a missing file leaves, the computed
// file; relationships set down the hierarchy, with and without overwrite,
// cleared everywhere, and files that cannot take one logged.
#include <gtest/gtest.h>

#include "market/access_index.h"
#include "programs/groupmaint/tests/gm_fixture.h"

namespace {

using gm::flat;
using gm::kJan3;
using gm::kJan4;

// run() starts the program as the menu would, with T and a screen's code, and the tests read the
// result from snapshots and from the price files' headers.
struct Settings : gm::Workdir {
  RunResult run(const std::string& code, const std::string& keys) {
    kf_close_all();
    RunOptions o;
    o.keys = keys;
    o.clock = gm::kClock;
    RunResult r = run_program(home, "QRMMOD2B", {"T", code}, o);
    enter({});
    return r;
  }
  static std::string at(const Snapshot& s, int row, int column, int n) {
    return gm::cells(s.rows[row], column, n);
  }
  // The RS symbols of a price file: [first, second].
  std::pair<std::string, std::string> rs(const std::string& file, bool group) {
    const std::string b =
        read_file(data_path(group ? DIR_GROUP : DIR_TICKER, file + (group ? ".IDD" : ".DTA")));
    // The symbols are eight bytes each, so the second stands at 61 in a group file and at 88 in a
    // stock file.
    const size_t at = group ? 53 : 80;
    // A symbol of eight characters fills its field without a closing zero, so the length is
    // limited to 8.
    auto text = [&](size_t o) { return std::string(b.c_str() + o, strnlen(b.c_str() + o, 8)); };
    return {text(at), text(at + 8)};
  }
};

TEST_F(Settings, AccessIndexFromNothingThenUpToDate) {
  generate("--stocks 3 --groups 1");
  std::remove(data_path(DIR_TICKER, "ACCESS.DAT").c_str());
  RunResult r = run("688", "DOWN ESC");
  auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& s = shots[0];
  EXPECT_EQ(at(s, 2, 18, 14), "Does Not Exist");
  // Without an access file there is nothing to bring up to date; these three fields are already
  // marked, and the whole span of dates is filled in.
  for (int row : {5, 7, 8}) EXPECT_EQ(at(s, row, 37, 1), "X") << row;
  EXPECT_EQ(at(s, 6, 46, 8), "12/31/79");
  EXPECT_EQ(at(s, 6, 60, 8), "01/04/95");
  EXPECT_NE(s.rows[24].find("recompute entire access file"), std::string::npos);
  // Down accepts the only choice left and moves on to the last question; ESC leaves before
  // anything is computed.
  EXPECT_NE(shots[1].rows[24].find("continue computation of access index"), std::string::npos);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 688 0");
  r = run("688", "y y");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 688 0");
  const std::string access = read_file(data_path(DIR_TICKER, "ACCESS.DAT"));
  // The span below covers a full 512-byte block, so the file must have at least that much.
  ASSERT_GE(access.size(), 512u);
  // The word at offset 2 of the access file is its last day.
  EXPECT_EQ(blk_get_coded16(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(access.data()), 512), 2),
            kJan4);
  r = run("688", "ESC");
  shots = parse_snapshots(r.log);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(at(shots[0], 2, 18, 6), "Exists");
  EXPECT_EQ(at(shots[0], 5, 37, 1), "X");
  EXPECT_EQ(at(shots[0], 5, 46, 15), "File Up To Date");
  EXPECT_EQ(at(shots[0], 2, 67, 8), "01/04/95");
  EXPECT_NE(shots[0].rows[24].find("recompute entire access file"), std::string::npos);
}

// S1 holds G1 and G2, and BBB is in both groups, so the order of the walk shows in its result. DDD
// has no stock file, and the name G2 belongs to a stock as well as a group. First symbols are
// preset to show that only the second ones change.
struct RsTree : Settings {
  void SetUp() override {
    Settings::SetUp();
    generate("--stocks 3 --groups 1");
    stock("AAA", kJan3, {flat(kJan3, 10), flat(kJan4, 10)});
    stock("BBB", kJan3, {flat(kJan3, 10), flat(kJan4, 10)});
    stock("G2", kJan3, {flat(kJan3, 10), flat(kJan4, 10)});  // a stock of a group's name
    group("S1", 'S', kJan3, {"G1", "G2"});
    group("G1", 'G', kJan3, {"AAA", "BBB"});
    group("G2", 'G', kJan3, {"BBB", "ccc", "DDD"});
    for (const char* t : {"AAA", "BBB", "G2"}) ASSERT_EQ(px_write_rs_symbols(1, t, "SPX", nullptr), 0);
    for (const char* g : {"S1", "G1", "G2"})
      ASSERT_EQ(px_write_rs_symbols(1, g, "INDU", nullptr, PX_GROUP_ONLY), 0);
    // The first argument selects the symbol written: 1 the first, 2 the second. S1 gets a second
    // one that the walk may or may not replace.
    ASSERT_EQ(px_write_rs_symbols(2, "S1", nullptr, "ZALL", PX_GROUP_ONLY), 0);
  }
};

TEST_F(RsTree, SetWithoutAndWithOverwrite) {
  // The third answer after the symbol is the overwrite: n here, y in the second run.
  RunResult r = run("720", "S 1 ENTER n y n y");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 720 0");
  EXPECT_EQ(rs("AAA", false).second, "G1");
  // G1 reaches BBB first, and without overwrite G2 leaves that entry alone. With overwrite the
  // last group wins, so the second run ends with G2.
  EXPECT_EQ(rs("BBB", false).second, "G1");
  EXPECT_EQ(rs("G1", true).second, "S1");
  EXPECT_EQ(rs("G2", true).second, "S1");
  EXPECT_EQ(rs("S1", true).second, "ZALL");
  EXPECT_EQ(rs("G2", false).second, "");  // the stock of that name is no member
  EXPECT_NE(log().find("Set RS Ticker:  01/04/95 no RS relationship set for DDD in G2"),
            std::string::npos)
      << log();
  // A member without a file is only logged; no error window may interrupt the walk.
  for (const Snapshot& s : parse_snapshots(r.log))
    EXPECT_EQ(s.rows[11].find("FILE OPEN ERROR"), std::string::npos);
  r = run("720", "S 1 ENTER n y y y");
  EXPECT_EQ(rs("BBB", false).second, "G2");
  // S1 is the top of the walk and has nothing above it, so overwriting empties its second symbol.
  EXPECT_EQ(rs("S1", true).second, "");
  EXPECT_EQ(rs("AAA", false).first, "SPX");
  EXPECT_EQ(rs("S1", true).first, "INDU");
}

TEST_F(RsTree, ClearEverywhere) {
  // Sets relationships first, so that there is something to clear.
  ASSERT_EQ(run("720", "S 1 ENTER n y y y").exit_code, 0);
  RunResult r = run("720", "S 1 ENTER y n y");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 720 0");
  std::vector<std::string> tickers;
  {
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
    TickerListRecord t;
    ASSERT_EQ(ml_call(1, 0, 'O', path, t), 0);
    char key[KF_TEXT_SIZE] = {};
    for (int rc = ml_call(1, 0, 'F', key, t); rc > 0; rc = ml_call(1, 0, 'N', key, t))
      tickers.push_back(t.ticker);
    ml_call(1, 0, 'C', nullptr, t);
  }
  // An empty list would let the loop below pass without checking a file.
  ASSERT_FALSE(tickers.empty());
  for (const std::string& t : tickers) {
    const std::string b = read_file(data_path(DIR_TICKER, t + ".DTA"));
    if (b.empty()) continue;  // a listed ticker without a file
    // All eight bytes must be zero, not just the first, which is all that rs() would need to
    // report an empty symbol.
    EXPECT_EQ(b.substr(88, 8), std::string(8, '\0')) << t;
  }
  for (const char* g : {"S1", "G1", "G2"}) {
    EXPECT_EQ(bytes(std::string(g) + ".IDD").substr(61, 8), std::string(8, '\0')) << g;
    EXPECT_EQ(rs(g, true).first, "INDU");
  }
  // Only the listed tickers are cleared: AAA is no ticker of the list.
  EXPECT_EQ(rs("AAA", false).second, "G1");
}

TEST_F(RsTree, EscStopsTheWalk) {
  // ESC is typed ahead, so it is waiting when the walk first looks for a key.
  RunResult r = run("720", "S 1 ENTER n y n y !ESC x");
  bool stopped = false;
  for (const Snapshot& s : parse_snapshots(r.log))
    for (const std::string& row : s.rows) stopped |= row.find("Stopped") != std::string::npos;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 720 0");
}

TEST_F(RsTree, MasterWithoutGroupFileIsRefused) {
  // NONE has no group file, so the walk has no members to start from and the screen must say so.
  RunResult r = run("720", "N O N E ENTER x ESC");
  bool refused = false;
  for (const Snapshot& s : parse_snapshots(r.log))
    for (const std::string& row : s.rows) refused |= row.find("Group Not Found") != std::string::npos;
  EXPECT_TRUE(refused);
}

}  // namespace
