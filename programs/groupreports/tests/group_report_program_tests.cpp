// QRMMOD3A end to end, headless, in generated working directories: the
// command lines it refuses, the menu runs through the real index rebuilder,
// the batch passes, the regenerate key, families without data, a missing
// group list and a printer that is not ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "market/report_bindings.h"
#include "platform/tables/tables.h"
#include "programs/groupreports/group_report_run.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

namespace {

// The refusal test compares this with a run's whole output, so one extra character printed before
// or after it fails the comparison.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// Builds a request of 27 flags, all 'N' except the zero-based positions given. {9, 11} yields nine
// 'N', then "YNY", then fifteen 'N'. Positions must lie in 0 to 26, because the write through
// operator[] is unchecked.
std::string request_with(std::initializer_list<int> positions) {
  std::string r(27, 'N');
  for (int p : positions) r[p] = 'Y';
  return r;
}

// Keep dir declared ahead of w and printer: members are initialised in declaration order and both
// paths are made from it. The printer file lies outside W, so generate() empties it itself and
// does not rely on the removal of W.
struct GroupReportProgram : ::testing::Test {
  TempDir dir;
  std::string w = dir.file("W");
  std::string printer = dir.file("printer.out");
  RunOptions options;

  void SetUp() override { generate(); }
  // The data ends on 1995-01-04 while generate() sets the clock to 10:00 the next day. That gap is
  // why the titles expected below carry 01/04/95 and not the date of the run.
  static SampleOptions sample() {
    SampleOptions o;
    o.seed = 3;
    o.stocks = 30;
    o.funds = 2;
    o.groups = 3;
    o.sectors = 1;
    o.days = 400;
    o.end_year = 1995, o.end_month = 1, o.end_day = 4;  // a Wednesday
    o.group_report_cases = true;
    return o;
  }
  // Starts over with a new W, an empty printer file and default options. Whatever a test changed
  // before this call is lost, so a different clock, printer or recorder has to be set after it.
  void generate(SampleOptions o = sample()) {
    fs::remove_all(w);
    reset_platform();
    o.dir = w;
    o.messages_dir = ORV_MESSAGES_DIR;
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    link_program(w, "QRMMOD3A");
    link_program(w, "QRMMOD3E");
    // Recorders take the names of the menu and of the next batch step, so a chain of programs ends
    // there and its last start line still shows the arguments handed over.
    recorders({"QRM", "QRMMOD3B"});
    options = RunOptions{};
    options.clock = "1995-01-05 10:00:00";
    options.env["ORV_PRINTER"] = printer;
    // The longest chain expected below has four starts. Eight leaves room for those and still ends
    // programs that keep starting one another, which run() then reports as a failure.
    options.max_starts = 8;
    write_file(printer, "");
  }
  void recorders(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      // The old entry goes first because the name may already be linked to the real program, as
      // QRMMOD3E is after generate().
      fs::remove(fs::path(w) / n);
      link_program(w, "standin_recorder", n);
    }
  }
  // Works on a copy of the options, so the keys of one run do not leak into the next, while a
  // clock or printer set in options stays in force for later runs.
  RunResult run(const std::vector<std::string>& words, const std::string& keys = "") {
    RunOptions o = options;
    o.keys = keys;
    RunResult r = run_program(w, "QRMMOD3A", words, o);
    EXPECT_FALSE(r.start_bound_hit);
    return r;
  }
  std::set<std::string> reports() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(w) / "REPORTS"))
      names.insert(e.path().filename().string());
    return names;
  }
  bool report_file(const std::string& name) { return reports().count(name) > 0; }
  // Strips trailing line ends first, since otherwise the text after the last '\n' would be empty.
  // With a single line find_last_of gives npos, and npos + 1 wraps to 0, which returns the whole
  // log. A log with no text gives "".
  std::string last_log_line() {
    std::string log = read_file(w + "/COMM.ER");
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    return log.substr(log.find_last_of('\n') + 1);
  }
  // TYPE and BKOUT of each row of the daily table, by ticker.
  std::map<std::string, std::string> daily_marks() {
    // The table path is relative, so the working directory must be W while the table is open. The
    // table layer is started and shut down within this call, leaving none of its state for the
    // next reader.
    ScopedCwd cwd(w);
    reset_platform();
    EXPECT_EQ(tbl_init(1, 1, 20, 1000, 0), 0);
    std::map<std::string, std::string> marks;
    // A table that cannot be opened gives an empty map and no failure here, so callers test for a
    // ticker before they read its marks.
    if (tbl_open("REPORTS\\DQRMGRPT.DBF") >= 0) {
      const TableFieldRef ticker = tbl_field_ref("TICKER"), type = tbl_field_ref("TYPE"),
                          bkout = tbl_field_ref("BKOUT");
      for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
        std::string t = tbl_text(ticker);
        // The ticker is cut at its first blank to drop the padding. The value joins the two fields
        // as stored: "GX" is TYPE 'G' with BKOUT 'X', and "M " is TYPE 'M' with a blank BKOUT.
        marks[t.substr(0, t.find(' '))] = tbl_text(type) + tbl_text(bkout);
      }
    }
    tbl_shutdown();
    return marks;
  }
  // RPT_DATE of the daily or weekly control table.
  std::string report_date(int weekly) {
    ScopedCwd cwd(w);
    reset_platform();
    EXPECT_EQ(tbl_init(1, 1, 20, 1000, 0), 0);
    std::string date;
    // The prefix picks the control table, WCGRPT.DBF or DCGRPT.DBF. If it does not open or has no
    // first record the date stays empty, which no expected date equals.
    if (tbl_open(std::string("REPORTS\\") + (weekly ? "W" : "D") + "CGRPT.DBF") >= 0 &&
        tbl_go_top() == TBL_OK)
      date = tbl_date(tbl_field_ref("RPT_DATE"));
    tbl_shutdown();
    return date;
  }
  // The first snapshot of the event that shows the text, or null.
  static const Snapshot* shown(const std::vector<Snapshot>& shots, const std::string& text,
                               const std::string& event = "key") {
    for (const Snapshot& s : shots) {
      // The event is matched by its beginning, so "chain QRMMOD3B" also finds events with more
      // text after the name. The pointer returned points into the caller's vector and is valid
      // just as long as that vector is.
      if (s.event.rfind(event, 0) != 0) continue;
      for (const std::string& row : s.rows)
        if (row.find(text) != std::string::npos) return &s;
    }
    return nullptr;
  }
};

}  // namespace

// The position is carried from call to call, which is how the search resumes behind the report it
// last returned. The cases show index 9 giving 817, 10 giving 818 and 11 giving 850 on the daily
// pass, and 26 giving 834 on the weekly one; flags of the other pass are skipped.
TEST(GroupReportList, NextReportOfThePass) {
  struct Case {
    int weekly;
    std::string request;
    std::vector<int16_t> codes;
  } cases[] = {
      {0, request_with({9, 11}), {817, 850, -1}},
      {0, request_with({9, 10, 11, 25, 26}), {817, 818, 850, -1}},
      {1, request_with({26}), {834, -1}},
      {1, request_with({9, 10, 11}), {-1}},
      {0, "Y", {-1}},  // flags past the request's end are 'N'
      {0, "NNNNNNNNNNY", {818, -1}},
  };
  for (const Case& c : cases) {
    int position = 0;
    std::vector<int16_t> codes;
    // The closing -1 is pushed before the condition is tested, so it is part of the expected
    // lists. The limit of five codes ends the loop if -1 does not come; the longest list here has
    // four.
    for (int16_t code = 0; code >= 0 && codes.size() < 5;)
      codes.push_back(code = rpt_next_group_report(c.weekly, position, c.request));
    EXPECT_EQ(codes, c.codes) << c.request;
  }
}

// Three unlike samples, one with no ordinary stocks, funds, groups or sectors at all, must give
// the same marks for the three special tickers. The other tests can then rely on GBRK and SBRK
// being breakouts.
TEST_F(GroupReportProgram, SampleCasesBreakDownWhateverTheSeedAndSize) {
  struct Case {
    uint64_t seed;
    int stocks, funds, groups, sectors;
  } cases[] = {{3, 30, 2, 3, 1}, {11, 0, 0, 0, 0}, {1995, 12, 0, 2, 2}};
  for (const Case& c : cases) {
    SampleOptions o = sample();
    o.seed = c.seed;
    o.stocks = c.stocks, o.funds = c.funds, o.groups = c.groups, o.sectors = c.sectors;
    generate(o);
    // Repeated for each case because generate() links the real rebuilder again. With the recorder
    // there, the chain stops right after the calculation and the table is read as the calculation
    // left it.
    recorders({"QRMMOD3E"});
    run({"X", "912", request_with({11}), "3"});
    const std::map<std::string, std::string> marks = daily_marks();
    // The count test turns a missing ticker into a plain mismatch with ""; at() alone would throw
    // and end the remaining cases.
    EXPECT_EQ(marks.count("GBRK") ? marks.at("GBRK") : "", "GX") << c.seed;
    EXPECT_EQ(marks.count("SBRK") ? marks.at("SBRK") : "", "SX") << c.seed;
    EXPECT_EQ(marks.count("MFND") ? marks.at("MFND") : "", "M ") << c.seed;
  }
}

TEST_F(GroupReportProgram, RefusedCommandLinesTouchNoFile) {
  const std::set<std::string> before = reports();
  const std::string r = request_with({9});
  // Each entry breaks one rule of the accepted forms: an unknown or lowercase mode, a missing or
  // unknown code, a batch without its stage, or a stage just outside 3 to 6. "3x" shows that a
  // stage with trailing text is not read as 3.
  const std::vector<std::vector<std::string>> cases = {
      {"Q", "817"},          {"T", "999"},           {"T"},
      {"t", "817"},          {"T", "912"},           {"X", "912", r},
      {"X", "912", r, "2"},  {"X", "912", r, "7"},   {"X", "915", r, "4"},
      {"X", "912", r, "3x"}, {"T", "851"},
  };
  for (const auto& words : cases) {
    RunResult res = run(words);
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(res.output, kRefusal) << words.size() << " " << words[0];
    // One start line means that the refused run started no other program, neither menu nor next
    // batch step.
    EXPECT_EQ(start_lines(res.log).size(), 1u);
  }
  EXPECT_EQ(reports(), before);
  EXPECT_FALSE(fs::exists(w + "/COMM.ER"));
}

TEST_F(GroupReportProgram, MenuCodesComputeIndexAndShow) {
  struct Case {
    std::string code, title;
  } cases[] = {
      {"817", " Daily Group Analysis Report for 01/04/95 "},
      {"818", " Daily Sector Analysis Report for 01/04/95 "},
      {"833", " Weekly Group Analysis Report for  Week Ending 01/04/95 "},
      {"834", " Weekly Sector Analysis Report for  Week Ending 01/04/95 "},
      {"850", " Group Breakout Analysis Report for 01/04/95 "},
  };
  for (const Case& c : cases) {
    // Each code starts without tables, which is what makes the chain four starts long: compute,
    // rebuild the index, come back to show, return to the menu. Tables left by the previous code
    // would shorten it.
    generate();
    RunResult r = run({"T", c.code}, "ESC");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(start_lines(r.log),
              (std::vector<std::string>{"QRMMOD3A T " + c.code, "QRMMOD3E T " + c.code,
                                        "QRMMOD3A T " + c.code, "QRM T " + c.code}));
    const std::vector<Snapshot> shots = parse_snapshots(r.log);
    const Snapshot* report = shown(shots, c.title);
    ASSERT_NE(report, nullptr) << c.title;
    if (c.code == "850") {
      EXPECT_EQ(column_of(report->rows[6], "GBRK"), 2);
      EXPECT_EQ(column_of(report->rows[7], "SBRK"), 2);
    } else if (c.code == "817") {
      // column_of gives -1 when the text is absent, so this asks for a group row in the first data
      // line.
      EXPECT_NE(column_of(report->rows[6], " G "), -1);
      EXPECT_EQ(shown(shots, "SBRK"), nullptr);  // no sector row
    }
  }
  // Printing from the viewer ends it and goes back to the menu.
  RunResult r = run({"T", "850"}, "P");
  // The last case of the loop left the 850 tables and index in place, so this run shows the report
  // at once and has two starts instead of four.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 850", "QRM T 850"}));
  EXPECT_NE(read_file(printer).find("Group Breakout Analysis Report for 01/04/95"),
            std::string::npos);
  // A damaged index is no report to show: the table is computed again.
  write_file(w + "/REPORTS/QRMGTRB.NDX", "damaged");
  r = run({"T", "850"}, "ENTER ENTER ESC");
  // Guards the index [1] below: a run with a single start stops the test here instead of reading
  // past the end of the vector.
  ASSERT_GE(start_lines(r.log).size(), 2u);
  EXPECT_EQ(start_lines(r.log)[1], "QRMMOD3E T 850");
}

TEST_F(GroupReportProgram, BatchPassesPrintThroughTheRebuilder) {
  const std::string daily = request_with({9, 11});
  RunResult r = run({"X", "912", daily, "3"});
  EXPECT_EQ(r.exit_code, 0);
  // The stage argument carries the batch through the chain. Stage 3 computes and hands 4 to the
  // rebuilder, which passes 4 back; stage 4 prints and sends QRMMOD3B on with 5. The weekly pass
  // does the same with 5 and 6, but ends with 6.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A X 912 " + daily + " 3",
                                                          "QRMMOD3E X 912 " + daily + " 4",
                                                          "QRMMOD3A X 912 " + daily + " 4",
                                                          "QRMMOD3B X 912 5"}));
  // The status window names the last report printed.
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  const Snapshot* chain = shown(shots, "Group Trendline Breakout Report", "chain QRMMOD3B");
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(column_of(chain->rows[4], "Group Trendline Breakout Report"), 13);
  EXPECT_NE(chain->rows[1].find(" Output Bundled Reports "), std::string::npos);

  const std::string paper = read_file(printer);
  const size_t breakout = paper.find("Group Breakout Analysis Report for 01/04/95");
  ASSERT_NE(breakout, std::string::npos);
  // Position 9 is printed before position 11, so cutting the paper at the breakout title separates
  // the two reports. Without the cut, the sector row of the breakout report would defeat the check
  // that the group report has none.
  const std::string group_part = paper.substr(0, breakout);
  EXPECT_NE(group_part.find(" Daily Group Analysis Report for 01/04/95"), std::string::npos);
  EXPECT_NE(group_part.find("  GBRK  G "), std::string::npos);
  EXPECT_EQ(group_part.find(" S "), std::string::npos);  // no sector row
  const std::string breakout_part = paper.substr(breakout);
  EXPECT_NE(breakout_part.find("\n     GBRK     G "), std::string::npos);
  EXPECT_NE(breakout_part.find("\n     SBRK     S "), std::string::npos);

  // The weekly pass with no weekly report requested prints nothing.
  r = run({"X", "912", daily, "5"});
  // The weekly tables are computed and indexed even though this request has no weekly flag; the
  // request decides just what is printed.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A X 912 " + daily + " 5",
                                                          "QRMMOD3E X 912 " + daily + " 6",
                                                          "QRMMOD3A X 912 " + daily + " 6",
                                                          "QRMMOD3B X 912 6"}));
  // Comparing the whole printer file with its earlier content catches even a lone heading or form
  // feed.
  EXPECT_EQ(read_file(printer), paper);
  const std::string weekly_none = request_with({9, 10, 11});
  r = run({"X", "912", weekly_none, "6"});
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A X 912 " + weekly_none + " 6",
                                                          "QRMMOD3B X 912 6"}));
  EXPECT_EQ(read_file(printer), paper);
}

TEST_F(GroupReportProgram, WeeklyTablesAreComputedForTheReportDate) {
  // With the real rebuilder out of the way, the run ends after the calculation, before a report is
  // shown or printed.
  recorders({"QRMMOD3E"});
  // From the menu: both weekly tables, through the data date.
  RunResult r = run({"T", "833"});
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 833", "QRMMOD3E T 833"}));
  EXPECT_TRUE(report_file("WQRMGRPT.DBF"));
  // The clock stands at 10:00 on the 5th, the day after the data ends, and the menu run takes the
  // data date itself, in the middle of a week.
  EXPECT_EQ(report_date(1), "19950104");
  // A batch on the Wednesday after its close: the last complete week.
  options.clock = "1995-01-04 17:00:00";
  const std::string weekly = request_with({25});
  r = run({"X", "912", weekly, "5"});
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A X 912 " + weekly + " 5",
                                                          "QRMMOD3E X 912 " + weekly + " 6"}));
  // December 30, 1994 is the Friday before. On Wednesday the 4th the current week is still open,
  // so the batch goes back to it, where the menu run above took the 4th.
  EXPECT_EQ(report_date(1), "19941230");
}

TEST_F(GroupReportProgram, RegenerateKeyRecomputesAndStartsTheRebuilder) {
  // Daily: the table shown, then computed again and indexed again.
  ASSERT_EQ(start_lines(run({"T", "817"}, "ESC").log).size(), 4u);
  // The start lines equal those of a first computation, so they alone cannot show that G did the
  // work. The first snapshot has to prove that the existing report was on screen before the key
  // was read.
  RunResult r = run({"T", "817"}, "G ESC");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 817", "QRMMOD3E T 817",
                                                          "QRMMOD3A T 817", "QRM T 817"}));
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].event, "key");  // the report was on the screen first

  // Weekly: G computes for the report date, as the first computation does.
  // Before the market opens on the data date that is the day before.
  options.clock = "1995-01-04 17:00:00";
  run({"T", "833"}, "ESC");
  EXPECT_EQ(report_date(1), "19950104");
  options.clock = "1995-01-04 08:00:00";
  r = run({"T", "833"}, "G ESC");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 833", "QRMMOD3E T 833",
                                                          "QRMMOD3A T 833", "QRM T 833"}));
  // The table held 19950104 from the run before, so the earlier date proves that G wrote it anew
  // with the clock at 08:00.
  EXPECT_EQ(report_date(1), "19950103");
}

TEST_F(GroupReportProgram, FamilyWithoutDataFinishesTheBatchStep) {
  // The group list stays and the data files go, which separates this case from the missing list
  // tested below: here the batch continues.
  for (const auto& e : fs::directory_iterator(fs::path(w) / "GROUPS"))
    if (e.path().extension() == ".IDD") fs::remove(e.path());
  const std::string r = request_with({9, 25});
  struct Case {
    // Both daily stages, computing (3) and printing (4), resume at 5, the start of the weekly
    // pass. Weekly stage 5 resumes at 6. QRMMOD3E is not started, as there is nothing to index.
    std::string stage, resume, pass;
  } cases[] = {{"3", "5", "Daily"}, {"4", "5", "Daily"}, {"5", "6", "Weekly"}};
  for (const Case& c : cases) {
    RunResult res = run({"X", "912", r, c.stage});
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3A X 912 " + r + " " + c.stage,
                                                              "QRMMOD3B X 912 " + c.resume}));
    const std::string line = last_log_line();
    const std::string tail = "No data for " + c.pass + " Group/Sector Reports";
    // The log line has other text before the message, so just its end is compared.
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    EXPECT_FALSE(report_file("DCGRPT.DBF"));
    EXPECT_FALSE(report_file("WCGRPT.DBF"));
  }
  EXPECT_EQ(read_file(printer), "");
}

TEST_F(GroupReportProgram, MissingGroupListEndsTheRun) {
  fs::remove(fs::path(w) / "GROUPS" / "GRPLIST.DAT");
  fs::remove(fs::path(w) / "GROUPS" / "GRPLIST.IDX");
  RunResult r = run({"T", "817"}, "ENTER");
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 817", "QRM T 817"}));
  // The screen says "Not Found" and the log "not found"; the two texts differ in case and must be
  // checked separately.
  EXPECT_NE(shown(parse_snapshots(r.log), "Group/Sector List Not Found"), nullptr);
  const std::string tail = "Group/Sector List not found";
  std::string line = last_log_line();
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  r = run({"X", "913", request_with({9}), "3"});
  EXPECT_EQ(r.exit_code, 0);
  // Unlike a family without data, a missing list stops the batch: QRMMOD3B is not started, so the
  // remaining steps do not run.
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  EXPECT_FALSE(report_file("DCGRPT.DBF"));
}

TEST_F(GroupReportProgram, PrinterNotReadyEndsTheBatch) {
  SampleOptions o = sample();
  o.printer_check = true;
  // Generates again with the printer check on. This resets the options, so the unusable printer
  // can be set only afterwards, and the tables must first be computed with the ordinary one.
  generate(o);
  const std::string daily = request_with({9});
  // Current tables first, printed to the file.
  ASSERT_EQ(start_lines(run({"X", "912", daily, "3"}).log).back(), "QRMMOD3B X 912 5");
  options.env["ORV_PRINTER"] = "|" + dir.file("no-such-printer");
  // Stage 4 goes straight to printing from the tables of the run before, so the printer is the one
  // thing that can stop it.
  RunResult r = run({"X", "912", daily, "4"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log).size(), 1u);
  // The prompt waited its 60 seconds and gave up.
  EXPECT_NE(shown(parse_snapshots(r.log), "Your printer is turned off or out of paper."), nullptr);
  r = run({"T", "913", daily, "4"});
  // The same request and stage under T go back to the menu when printing fails, where the X run
  // ends without starting anything.
  EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD3A T 913 " + daily + " 4",
                                                          "QRM T 1296 0"}));
}
