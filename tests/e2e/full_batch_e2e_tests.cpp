// The whole report batch end to end on a fresh sample directory: every
// program of the batch real where it is built, the recording stand-in
// answering the driver where it is not; run twice, the second run only
// outputs what real programs computed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "market/report_paths.h"
#include "programs/batchdriver/currency_tests.h"
#include "programs/batchdriver/portfolio_tables.h"
#include "programs/batchdriver/tests/batch_dir.h"
#include "programs/fundreport/fund_report_tables.h"
#include "testsupport/testsupport.h"

namespace {

// The programs of the batch. A program built by its own work is marked real
// here; until then the recording stand-in runs under its name and answers
// the driver as the program will. Titles are texts every printout of the
// program holds.
struct BatchProgram {
  const char* name;
  bool real;
  std::vector<const char*> printed_titles = {};
};
const BatchProgram kBatchPrograms[] = {
    {"QRMMOD3", true,  // stock reports
     {"Vantor Analysis Report", "Volatility Report for", "Moving Average Crossover Report",
      "Day Moving Average Status Report", "Action List for", "Weighted Action List for",
      "Signal Review ", "Signal Effectiveness Review ", " Fundamental Analysis Report for ",
      "Ticker Breakout Analysis Report for "}},
    {"QRMMOD3A", true,  // group and sector reports
     {" Daily Group Analysis Report for ", " Daily Sector Analysis Report for ",
      "Group Breakout Analysis Report for ", " Weekly Group Analysis Report for Week Ending ",
      " Weekly Sector Analysis Report for Week Ending "}},
    {"QRMMOD3F", true, {"Mutual Fund Report for Week Ending "}},  // mutual fund report
    {"QRMMOD3H", true, {"ORV Trading Process - Market Log"}},  // Market Log
    {"QRMMOD3C", true},  {"QRMMOD3D", true}, {"QRMMOD3E", true},
    {"QRMMOD3G", true},  {"QRMMOD6A", true}, {"QRM", true},
};

bool real(const std::string& name) {
  for (const BatchProgram& p : kBatchPrograms)
    if (name == p.name) return p.real;
  return false;
}

// One pass of a family: the program the driver starts to recompute, the
// rebuilder that a real one starts and the output run the rebuilder starts;
// the output stage the driver starts when the data are current; the value
// the pass resumes the driver with.
struct FamilyPass {
  const char* program;
  const char* compute_stage;
  const char* rebuilder;  // none: the program resumes the driver itself
  const char* rebuilder_stage;
  const char* output_program;
  const char* output_stage;
  const char* resume;
  bool weekly;
  const char* step_name;
};
const FamilyPass kPasses[] = {
    {"QRMMOD3C", "0", "QRMMOD3D", "0", "QRMMOD3", "0", "1", false, "Daily Reports"},
    {"QRMMOD3C", "1", "QRMMOD3D", "1", "QRMMOD3", "1", "2", true, "Weekly Reports"},
    {"QRMMOD3F", "2", "QRMMOD3G", "3", "QRMMOD3F", "3", "3", true, "Mutual Fund Report"},
    {"QRMMOD3A", "3", "QRMMOD3E", "4", "QRMMOD3A", "4", "5", false, "Daily Group/Sector Reports"},
    {"QRMMOD3A", "5", "QRMMOD3E", "6", "QRMMOD3A", "6", "6", true, "Weekly Group/Sector Reports"},
    {"QRMMOD3H", "6", nullptr, nullptr, "QRMMOD3H", "7", "7", false, "Market Log"},
    {"QRMMOD6A", "7", nullptr, nullptr, "QRMMOD6A", "8", "8", false, "Ledgerwise Reports"},
};

const char kClock[] = "1995-01-05 10:00:00";  // the day after the data date, a Wednesday
const std::string kWords = "T 913";

// The starts of a run: the first recomputes every family; the run after it
// outputs the daily families that real programs computed (weekly ones
// nothing on a Wednesday) and recomputes again where a stand-in computed
// nothing.
std::vector<std::string> expected_starts(bool again, const std::string& request) {
  std::vector<std::string> lines{"QRMMOD3B " + kWords};
  auto start = [&](const std::string& program, const std::string& stage) {
    lines.push_back(program + " " + kWords + " " + request + " " + stage);
  };
  for (const FamilyPass& f : kPasses) {
    if (again && real(f.program)) {
      if (f.weekly) continue;
      start(f.output_program, f.output_stage);
    } else {
      start(f.program, f.compute_stage);
      if (real(f.program) && f.rebuilder) {
        start(f.rebuilder, f.rebuilder_stage);
        start(f.output_program, f.output_stage);
      }
    }
    lines.push_back("QRMMOD3B " + kWords + " " + f.resume);
  }
  lines.push_back("QRM T 1296 0");
  return lines;
}

// The step name the driver's status window shows when it starts a program.
std::string step_name(const std::string& start_line) {
  std::istringstream in(start_line);
  std::string program, mode, code, request, stage;
  in >> program >> mode >> code >> request >> stage;
  for (const FamilyPass& f : kPasses)
    if ((program == f.program && stage == f.compute_stage) ||
        (program == f.output_program && stage == f.output_stage))
      return f.step_name;
  return "";
}

class FullBatch : public ::testing::Test {
 protected:
  TempDir dir;
  std::string work = dir.file("w");

  void SetUp() override {
    for (const BatchProgram& p : kBatchPrograms) {
      const bool built = std::filesystem::exists(built_programs_dir() + "/" + p.name);
      EXPECT_EQ(built, p.real) << p.name
                               << (built ? " is built: mark it real in kBatchPrograms"
                                         : " is marked real but not built");
    }
    make_batch_dir(work, "1995-01-04", "--report-flags NNYNN");
    link_program(work, "QRMMOD3B");
    for (const BatchProgram& p : kBatchPrograms)
      link_program(work, p.real ? p.name : "standin_recorder", p.name);
  }

  RunResult run_batch() {
    RunOptions options;
    options.clock = kClock;
    options.keys = "ESC";
    options.max_starts = 40;
    options.env["ORV_PRINTER"] = work + "/PRINTER.TXT";
    for (const FamilyPass& f : kPasses)
      for (auto [program, stage] : {std::pair{f.program, f.compute_stage},
                                    std::pair{f.output_program, f.output_stage}})
        if (!real(program))
          options.env[std::string("ORV_STANDIN_") + program + "_" + stage] =
              "QRMMOD3B.EXE " + kWords + " " + f.resume;
    return run_program(work, "QRMMOD3B", {"T", "913"}, options);
  }

  // Every chain of the driver to a step program leaves the status window
  // with the step's name on the screen.
  static void check_status_windows(const std::string& log) {
    std::istringstream in(log);
    std::string line, running, pending_chain;
    const auto shots = parse_snapshots(log);
    size_t shot = 0;
    while (std::getline(in, line)) {
      if (line.rfind("=== start ", 0) == 0) {
        if (!pending_chain.empty()) {
          const std::string name = step_name(line.substr(10));
          ASSERT_FALSE(name.empty()) << line;
          const Snapshot& s = shots[shot - 1];
          EXPECT_NE(s.rows[1].find(" Output Bundled Reports "), std::string::npos) << line;
          EXPECT_EQ(column_of(s.rows[2], name), 13) << line << "\n" << s.rows[2];
          pending_chain.clear();
        }
        running = line.substr(10, line.find(' ', 10) - 10);
      } else if (line.rfind("=== screen ", 0) == 0) {
        const Snapshot& s = shots[shot++];
        if (running == "QRMMOD3B" && s.event.rfind("chain ", 0) == 0 && s.event != "chain QRM")
          pending_chain = s.event;
      }
    }
  }
};

TEST_F(FullBatch, UnattendedBatchOnAFreshDirectoryThenAgain) {
  const std::string request = read_file(work + "/REPORTS/REPORT.CTR").substr(0, 27);
  ASSERT_EQ(request, std::string(27, 'Y'));

  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "run again" : "first run");
    RunResult r = run_batch();
    EXPECT_FALSE(r.start_bound_hit);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.log.find(" FUNCTION ERROR"), std::string::npos);
    EXPECT_EQ(start_lines(r.log), expected_starts(again, request));
    check_status_windows(r.log);
    if (again) continue;

    // What the real programs wrote is current.
    InWorkDir in(work, kClock);
    const DayNumber data_date = prm_params.data_date;
    int last_day = 0;
    if (real("QRMMOD3C")) {
      EXPECT_EQ(rpt_control_is_today(data_date, rpt_stock_file_path(0, 18), RPT_FAMILY_STOCK), 1);
      EXPECT_EQ(rpt_control_in_week(data_date, last_day, rpt_stock_file_path(1, 18),
                                    RPT_FAMILY_STOCK), 1);
    }
    if (real("QRMMOD3F")) {
      EXPECT_EQ(rpt_control_in_week(data_date, last_day, rpt_fund_file_path(FUND_FILE_CONTROL),
                                    RPT_FAMILY_FUND), 1);
    }
    if (real("QRMMOD3A")) {
      EXPECT_EQ(rpt_control_is_today(data_date, rpt_group_file_path(0, 2), RPT_FAMILY_GROUP), 1);
      EXPECT_EQ(rpt_control_in_week(data_date, last_day, rpt_group_file_path(1, 2),
                                    RPT_FAMILY_GROUP), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(work + "/TICKERS/ACCESS.DAT"));
    if (real("QRMMOD3H")) {
      EXPECT_EQ(rpt_market_log_is_today(data_date), 1);
    }
    EXPECT_EQ(rpt_control_is_today(data_date, pft_file_path(PFT_FILE_CONTROL),
                                   RPT_FAMILY_PORTFOLIO), 1);
    const std::string command = "cd '" + work + "/REPORTS' && /usr/bin/python3 -c \"" +
                                "from dbfread import DBF\n" +
                                "for r in DBF('CQRMPFT.DBF'): print(list(r.values()))\" "
                                "> ../dbfread.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(work + "/dbfread.txt");
    EXPECT_EQ(read_file(work + "/dbfread.txt"), "[datetime.date(1995, 1, 4), False, 0.0, 0.0]\n");

    const std::string printed = read_file(work + "/PRINTER.TXT");
    for (const BatchProgram& p : kBatchPrograms) {
      for (const char* title : p.printed_titles) {
        EXPECT_NE(printed.find(title), std::string::npos) << p.name << ": " << title;
      }
    }
  }
}

}  // namespace
