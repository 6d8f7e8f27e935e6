// End to end: the start-up refusal, the communications launcher's table,
// the chain failure screen and the screen handed over across chains.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testsupport/testsupport.h"

namespace {

// Starts built programs as child processes in temporary directories and judges them by exit code,
// output and screen log. A test first links the programs that may be started, so leaving a link
// out is how a missing program is staged; keys and environment variables then steer the run. From
// the returned log, start_lines gives the programs started with their words, and parse_snapshots
// the screens at key waits, chains and exits. Rows and columns count from 0.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

TEST(StartUp, RefusesBadCommandLines) {
  TempDir dir;
  link_program(dir.path, "frame_probe");
  // The probe accepts the letters T and X, so these fail on too few words, a lower-case or empty
  // first word, or another letter.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"T"}, {"t", "17"}, {"", "17"}, {"D", "17"}};
  for (const auto& words : refused) {
    RunResult r = run_program(dir.path, "frame_probe", words);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal) << words.size();
    // The line is also on the page, as DOS showed console output.
    auto shots = parse_snapshots(r.log);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].event, "exit 0");
    EXPECT_NE(shots[0].rows[0].find("Please type CQRM"), std::string::npos);
  }
  RunResult ok = run_program(dir.path, "frame_probe", {"Tx", "+17"});
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(ok.output, "");
  EXPECT_EQ(parse_snapshots(ok.log).at(0).rows[0], "probe Tx 17");
}

struct LauncherCase {
  std::vector<std::string> words;
  int child_exit;  // -1: no QRMCOMM in the directory
  std::string menu_words;
};

TEST(Launcher, FollowUpTable) {
  // A row holds the words typed, the exit code of QRMCOMM and the words the menu must then get.
  // With T 1392, exit 51 leads to 1721, 50 to 1722, 0 to 914, and 1 back to 1392 without a third
  // word. S 1296 has a follow-up after exit 0 but not after 50. 01296 acts as 1296, so the code is
  // compared as a number.
  const LauncherCase cases[] = {
      {{"T", "1296"}, 50, "T 1719 1"},  {{"T", "1312"}, 50, "T 1720 1"},
      {{"T", "1392"}, 51, "T 1721 1"},  {{"T", "1392"}, 50, "T 1722 1"},
      {{"T", "1392"}, 1, "T 1392"},     {{"T", "1392"}, 7, "T 1392 0"},
      {{"T", "1296"}, 0, "T 913 1"},    {{"T", "1392"}, 0, "T 914 1"},
      {{"T", "1440"}, 0, "T 1718 1"},   {{"T", "1312"}, 0, "T 1312"},
      {{"S", "1296"}, 0, "S 913 1"},    {{"S", "1392"}, 0, "S 914 1"},
      {{"S", "1312"}, 0, "S 1312"},     {{"S", "1440"}, 0, "S 1440 0"},
      {{"S", "1296"}, 50, "S 1296 0"},  {{"X", "1296"}, 0, "X 1296 0"},
      {{"Tz", "1296"}, 0, "Tz 913 1"},  {{"T", "1296"}, -1, "T 1296 0"},
      {{"t", "1296"}, 0, "t 1296 0"},   {{"T", "01296"}, 0, "T 913 1"},
      {{"T", "777", "extra"}, 0, "T 777"},
  };
  for (const LauncherCase& c : cases) {
    TempDir dir;
    link_program(dir.path, "commstart");
    link_program(dir.path, "standin_recorder", "QRM");
    // Without the link the launcher has nothing to spawn; the menu must still start, with the
    // words T 1296 0.
    if (c.child_exit >= 0) link_program(dir.path, "QRMCOMM");
    RunOptions opt;
    opt.env["ORV_QRMCOMM_EXIT"] = std::to_string(c.child_exit < 0 ? 0 : c.child_exit);
    RunResult r = run_program(dir.path, "commstart", c.words, opt);
    std::string label = c.words[0] + " " + c.words[1] + " exit " + std::to_string(c.child_exit);
    EXPECT_EQ(r.exit_code, 0) << label;
    std::vector<std::string> starts = start_lines(r.log);
    std::vector<std::string> expected{"commstart"};
    for (const std::string& w : c.words) expected[0] += " " + w;
    // QRMCOMM gets the first two words as typed and four zeros: 01296 keeps its leading zero, and
    // the word extra is not passed on.
    if (c.child_exit >= 0) expected.push_back("QRMCOMM " + c.words[0] + " " + c.words[1] + " 0 0 0 0");
    expected.push_back("QRM " + c.menu_words);
    EXPECT_EQ(starts, expected) << label;
  }
}

TEST(Launcher, TooFewWordsEndsAtOnce) {
  TempDir dir;
  link_program(dir.path, "commstart");
  link_program(dir.path, "QRMCOMM");
  link_program(dir.path, "standin_recorder", "QRM");
  for (const std::vector<std::string>& words : {std::vector<std::string>{}, {"T"}}) {
    RunResult r = run_program(dir.path, "commstart", words);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, "");
    // Both followers are linked, so a single start line proves that the launcher ended by itself
    // and not that a program was missing.
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
}

TEST(Chain, MissingProgramShowsFunctionError) {
  TempDir dir;
  link_program(dir.path, "commstart");
  link_program(dir.path, "QRMCOMM");
  RunOptions opt;
  opt.keys = "ENTER";
  RunResult r = run_program(dir.path, "commstart", {"T", "1296"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 2u);
  const Snapshot& wait = shots[shots.size() - 2];
  EXPECT_EQ(wait.event, "key");
  // The columns fit text centred on 80: (80 - 15) / 2 gives 32, (80 - 23) / 2 gives 28 and (80 -
  // 25) / 2 gives 27.
  EXPECT_EQ(wait.rows[2].find(" FUNCTION ERROR"), 32u);
  EXPECT_EQ(wait.rows[4].find("Function not installed."), 28u);
  EXPECT_EQ(wait.rows[6].find("Press any key to continue"), 27u);
  // The rest of the screen was cleared first.
  EXPECT_EQ(wait.rows[24], "");
  EXPECT_EQ(shots.back().event, "exit 0");
}

TEST(Chain, NotAProgramAsksForAssistance) {
  TempDir dir;
  link_program(dir.path, "frame_probe");
  write_file(dir.file("QRM.EXE"), "MZ not a program here");
  // Present and executable, so it is the content that makes the start fail; this must give another
  // message than a missing program does.
  chmod(dir.file("QRM.EXE").c_str(), 0755);
  RunOptions opt;
  opt.keys = "x";
  opt.env["FRAME_PROBE_CHAIN"] = "QRM.EXE";
  RunResult r = run_program(dir.path, "frame_probe", {"T", "1"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[4].find("Call ORV for assistance"), std::string::npos);
}

TEST(Chain, FailureScreenWithoutScriptedKeysEndsWithStatus3) {
  // Headless, a key wait that no one can answer never blocks.
  TempDir dir;
  link_program(dir.path, "frame_probe");
  RunOptions opt;
  opt.env["FRAME_PROBE_CHAIN"] = "NOPE.EXE";
  RunResult r = run_program(dir.path, "frame_probe", {"T", "1"}, opt);
  EXPECT_EQ(r.exit_code, 3);
  auto shots = parse_snapshots(r.log);
  ASSERT_FALSE(shots.empty());
  // The run ends inside the wait, so the last snapshot is the key wait and no exit follows it.
  EXPECT_EQ(shots.back().event, "key");
  EXPECT_NE(shots.back().rows[4].find("Function not installed."), std::string::npos);
}

TEST(Chain, ScreenSurvivesChainsAndSpawns) {
  TempDir dir;
  link_program(dir.path, "frame_probe");
  link_program(dir.path, "standin_recorder", "NEXT");
  RunOptions opt;
  opt.env["FRAME_PROBE_CHAIN"] = "NEXT.EXE";
  RunResult r = run_program(dir.path, "frame_probe", {"T", "5"}, opt);
  EXPECT_EQ(r.exit_code, 0);
  auto shots = parse_snapshots(r.log);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].event, "chain NEXT");
  EXPECT_EQ(shots[1].event, "exit 0");
  // The rows are equal only if the recorder took over the probe's screen and drew nothing on it.
  EXPECT_EQ(shots[0].rows, shots[1].rows);
  EXPECT_EQ(shots[1].rows[0], "probe T 5");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"frame_probe T 5", "NEXT T 1"}));

  // The communications program's line is still on the menu's screen.
  TempDir comm;
  link_program(comm.path, "commstart");
  link_program(comm.path, "QRMCOMM");
  link_program(comm.path, "standin_recorder", "QRM");
  RunResult c = run_program(comm.path, "commstart", {"T", "1296"});
  auto cshots = parse_snapshots(c.log);
  ASSERT_FALSE(cshots.empty());
  EXPECT_NE(cshots.back().rows[24].find("QRMCOMM:"), std::string::npos);
  // Snapshot numbers run on from 1 through the programs of a run instead of restarting in each.
  for (size_t i = 0; i < cshots.size(); ++i) EXPECT_EQ(cshots[i].number, static_cast<int>(i) + 1);
}

TEST(Keys, UnknownKeyNameStopsWithStatus3) {
  TempDir dir;
  link_program(dir.path, "frame_probe");
  RunOptions opt;
  opt.keys = "ENTER NOSUCHKEY";
  RunResult r = run_program(dir.path, "frame_probe", {"T", "1"}, opt);
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace

TEST(Recorder, StageVariableComesBeforeTheProgramVariable) {
  TempDir dir;
  for (const char* n : {"A", "B", "C"}) link_program(dir.path, "standin_recorder", n);
  RunOptions opt;
  // The variable with the last word as suffix wins: A started with 7 goes to B, while 6 or no
  // words finds no such variable and falls back to C. B and C have no variable here, so the chain
  // ends there.
  opt.env["ORV_STANDIN_A_7"] = "B.EXE x 7";
  opt.env["ORV_STANDIN_A"] = "C.EXE y";
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> starts;
  } cases[] = {
      {{"T", "912", "7"}, {"A T 912 7", "B x 7"}},
      {{"T", "912", "6"}, {"A T 912 6", "C y"}},
      {{}, {"A", "C y"}},
  };
  for (const Case& c : cases) {
    RunResult r = run_program(dir.path, "A", c.words, opt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(start_lines(r.log), c.starts);
  }
}

TEST(RunBound, ALoopingChainIsKilledPastTheBound) {
  TempDir dir;
  for (const char* n : {"A", "B"}) link_program(dir.path, "standin_recorder", n);
  RunOptions opt;
  opt.env["ORV_STANDIN_A"] = "B.EXE";
  opt.env["ORV_STANDIN_B"] = "A.EXE";
  opt.max_starts = 5;
  RunResult loop = run_program(dir.path, "A", {}, opt);
  EXPECT_TRUE(loop.start_bound_hit);
  // The log is polled, so more starts may be written before the kill; the sixth is certain, the
  // exact count is not.
  EXPECT_GT(start_lines(loop.log).size(), 5u);

  opt.env.erase("ORV_STANDIN_B");
  RunResult ends = run_program(dir.path, "A", {}, opt);
  EXPECT_FALSE(ends.start_bound_hit);
  EXPECT_EQ(ends.exit_code, 0);
  EXPECT_EQ(start_lines(ends.log), (std::vector<std::string>{"A", "B"}));
}
