// QRMMOD3H run headless in generated working directories: the menu run
// that generates and then reads, the batch stages and their chains, the
// printed form of a batch, the roads that resume no batch, and the command
// lines it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "programs/marketlog/tests/log_fixture.h"

using namespace mlog_test;

namespace {

const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";
// Both requests are 27 letters long. The Y has index 15 counted from zero, and it is the one
// difference between a batch that prints and one that does not.
const std::string kRequestY = std::string(15, 'N') + "Y" + std::string(11, 'N');
const std::string kRequestN(27, 'N');

struct Program : LogDir {
  // The programs that QRMMOD3H chains to are links to standin_recorder, so a test can read the
  // chain and its words from the last start line in the log.
  void make(int master_sector = 12, bool printer_check = false) {
    SampleOptions o = options(w);
    o.master_sector = master_sector;
    o.printer_check = printer_check;
    generate(o);
    link_program(w, "QRMMOD3H");
    link_program(w, "standin_recorder", "QRM");
    link_program(w, "standin_recorder", "QRMMOD3B");
  }
  RunResult run(const std::vector<std::string>& words, const std::string& keys = "",
                std::map<std::string, std::string> env = {}) {
    RunOptions o;
    o.keys = keys;
    o.clock = kClock;
    o.max_starts = 4;
    // A test that brings its own ORV_PRINTER keeps it; the others print to the file that printed()
    // reads. The map is taken by value, so adding the entry does not touch the caller's.
    if (!env.count("ORV_PRINTER")) env["ORV_PRINTER"] = printer();
    o.env = env;
    return run_program(w, "QRMMOD3H", words, o);
  }
  std::string printer() const { return w + "/printer.out"; }
  // A printer file that was never created counts as nothing printed, the same as an empty one.
  std::string printed() const { return std::filesystem::exists(printer()) ? read_file(printer()) : ""; }
  // Comparing the bytes alone would miss a rewrite with the same content, so the tests also
  // compare the modification time, in nanoseconds.
  long mtime_ns() const {
    struct stat st {};
    stat(log_path().c_str(), &st);
    return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
  }
  // The text must lie within one row. Rows are searched as logged; checks at fixed columns go
  // through cp437_row first.
  static bool shows(const Snapshot& s, const std::string& text) {
    for (const std::string& r : s.rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Program, MenuRunGeneratesOnceThenReads) {
  make();
  // There is one snapshot for each wait for a key, so shots[2] is the screen after both x keys and
  // shots[4] the one after PGDN and the x that follows it.
  RunResult r = run({"T", "896"}, "x x PGDN x ESC");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3H T 896", "QRM T 896"}));
  auto shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 5u);
  EXPECT_TRUE(shows(shots[2], "ORV Trading Process - Market Log"));
  EXPECT_TRUE(shows(shots[2], "MARKET PLOT"));
  EXPECT_TRUE(shows(shots[4], "Sector Rotation"));
  // The totals come right below the last line. Lines start at row 3, so eleven of them put the
  // totals at row 14.
  EXPECT_EQ(cp437_row(shots[4].rows[14]).substr(4, 6), "totals");
  const std::string first = log_bytes();
  // Eleven lines need two line blocks after the header: 3 * 512 = 1536.
  ASSERT_EQ(first.size(), 1536u);
  const long written = mtime_ns();

  // Started again it reads the file and shows the same.
  r = run({"T", "896"}, "x x ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 896");
  EXPECT_EQ(log_bytes(), first);
  EXPECT_EQ(mtime_ns(), written);
  shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_TRUE(shows(shots[2], "Press PgDn to view, P to print"));

  // G generates again: the same lines, not twice as many.
  r = run({"T", "896"}, "x x G x x PGDN x ESC");
  shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 8u);
  EXPECT_EQ(cp437_row(shots[7].rows[14]).substr(4, 6), "totals");
  // Doubled lines would give a count of 22, three line blocks and 2048 bytes.
  EXPECT_EQ(read_header().line_count, 11);
  EXPECT_EQ(log_bytes().size(), 1536u);
}

TEST_F(Program, NoMarketHistoryShowsNothing) {
  make();
  std::filesystem::remove(w + "/MARKET/MKTDATA.DAT");
  // The load's file error dialog takes a key.
  const RunResult r = run({"T", "896"}, "x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 896");
  // The log is still written, but as a bare header block whose data day is -1.
  EXPECT_EQ(log_bytes().size(), 512u);
  EXPECT_EQ(read_header().data_day, -1);
  for (const Snapshot& s : parse_snapshots(r.log)) EXPECT_FALSE(shows(s, "MARKET PLOT"));
}

TEST_F(Program, CommandLines) {
  make(2);
  // A wrong case, an unlisted number or a missing word is refused alike. The batch entries show
  // that a request alone is not enough: the same mode and number pass below once a fourth word is
  // given.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"T"}, {"t", "896"}, {"T", "897"}, {"T", "915"}, {"X", "912"}, {"X", "912", kRequestY}};
  for (const auto& words : refused) {
    const RunResult r = run(words);
    std::string shown;
    for (const std::string& w : words) shown += w + " ";
    EXPECT_EQ(r.exit_code, 0) << shown;
    EXPECT_EQ(r.output, kRefusal) << shown;
    // One start line is the program's own, so nothing was chained. The missing log shows that the
    // refusal comes before any generating.
    EXPECT_EQ(start_lines(r.log).size(), 1u) << shown;
    EXPECT_FALSE(std::filesystem::exists(log_path())) << shown;
  }
  struct Chain { std::vector<std::string> words; std::string keys, last; };
  // These run in order in one directory. The first one's stage 6 leaves the log that the stage 7
  // of the last one reads, so the order matters. Tz is handed on as it was typed, while 896;x is
  // handed on as 896.
  const Chain chains[] = {
      {{"X", "912", "NNNN", "6"}, "", "QRMMOD3B X 912 7"},
      {{"Tz", "896"}, "x x ESC", "QRM Tz 896"},
      {{"T", "896;x"}, "x x ESC", "QRM T 896"},
      {{"T", "913", kRequestN, "7"}, "", "QRMMOD3B T 913 7"},
  };
  for (const Chain& c : chains) {
    const RunResult r = run(c.words, c.keys);
    EXPECT_EQ(start_lines(r.log).back(), c.last) << c.last;
  }
  EXPECT_EQ(printed(), "") << "a request without position 15 prints nothing";
  // A batch without the log to read resumes nothing; in mode T the menu follows.
  std::filesystem::remove(log_path());
  const RunResult r = run({"T", "914", kRequestY, "7"});
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1392 0");
}

TEST_F(Program, BatchOutputStageReadsAndPrints) {
  make();
  // Stage 6 has to succeed first, because it writes the log that the two stage 7 runs read.
  ASSERT_EQ(run({"X", "912", kRequestN, "6"}).exit_code, 0);
  const std::string log = log_bytes();
  const long written = mtime_ns();

  RunResult r = run({"X", "912", kRequestY, "7"});
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3B X 912 7");
  EXPECT_EQ(log_bytes(), log);
  EXPECT_EQ(mtime_ns(), written);
  const std::string form = printed();
  EXPECT_EQ(form.substr(0, 2), "\x1b@");
  int forms = 0;
  // The form's title is counted to show that just one copy was printed.
  for (size_t at = form.find("ORV Trading Process - Market Log"); at != std::string::npos;
       at = form.find("ORV Trading Process - Market Log", at + 1))
    ++forms;
  EXPECT_EQ(forms, 1);
  const auto shots = parse_snapshots(r.log);
  // The snapshot marked with the chain event holds the screen as it was at the handover. The
  // ASSERT must come before the iterator is used, since find_if returns end() when there is no
  // such event.
  const auto chain = std::find_if(shots.begin(), shots.end(),
                                  [](const Snapshot& s) { return s.event == "chain QRMMOD3B"; });
  ASSERT_NE(chain, shots.end());
  EXPECT_EQ(cp437_row(chain->rows[4]).substr(13, 17), "Market Log Report");

  // Without this the form from the run before would still be there and the next check would read
  // it.
  std::filesystem::remove(printer());
  r = run({"X", "912", kRequestN, "7"});
  EXPECT_EQ(start_lines(r.log).back(), "QRMMOD3B X 912 7");
  EXPECT_EQ(printed(), "");
}

TEST_F(Program, BatchRoadsThatResumeNothing) {
  make(12, true);
  // The printer cannot be reached: the ready check gives up after its wait.
  RunResult r = run({"X", "912", kRequestY, "6"}, "", {{"ORV_PRINTER", "|/nonexistent/printer"}});
  EXPECT_EQ(r.exit_code, 0);
  // A single start line means no chain followed, yet the log is complete: it is written before the
  // printer is needed.
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  EXPECT_EQ(log_bytes().size(), 1536u);
  const std::string log = log_bytes();

  // ESC typed ahead stops the generation: the old log stays.
  r = run({"X", "912", kRequestY, "6"}, "!ESC");
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  // The log is compared byte for byte with the one from the run before, which shows that a stopped
  // generation does not leave a partial file.
  EXPECT_EQ(log_bytes(), log);
  EXPECT_EQ(printed(), "");

  // A master sector not in the list: logged, no lines, no resume.
  write_file(w + "/REPORTS/MKTSEC.IDX", "NOSUCH\r\n");
  r = run({"X", "913", kRequestY, "6"});
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  // Unlike the ESC case this does replace the old log: 1536 bytes become a header alone.
  EXPECT_EQ(log_bytes().size(), 512u);
  EXPECT_NE(read_file(w + "/COMM.ER").find("Reports:  NOSUCH 01/04/95 "), std::string::npos);
}
