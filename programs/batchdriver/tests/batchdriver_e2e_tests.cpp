// QRMMOD3B end to end, headless, in report batch directories: the programs
// of the batch are the recording stand-in, each resuming the driver as its
// program would, and the starts read back; then the Access Index update.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "market/access_index.h"
#include "market/comm_settings.h"
#include "market/report_checks.h"
#include "market/report_paths.h"
#include "platform/files.h"
#include "programs/batchdriver/tests/batch_dir.h"
#include "programs/batchdriver/tests/batch_tables.h"
#include "programs/fundreport/fund_report_tables.h"

namespace {

// Both QRMMOD3B and QRMMOD6A are held to this text for a command line they turn down. The tests
// compare it with the whole output, so one extra character printed before or after it fails them.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";
// 4 January 1995 is a Wednesday, so the week still has trading days ahead of the data date. The
// clock that goes with it is the next morning, so the data date is already yesterday and its
// tables count as complete.
const char kWednesday[] = "1995-01-04";
const char kThursdayClock[] = "1995-01-05 10:00:00";
// A Friday data date closes its week, which is what makes a weekly step start under code 913. The
// Saturday clock again puts today after the data date.
const char kFriday[] = "1995-01-06";
const char kSaturdayClock[] = "1995-01-07 10:00:00";

// The value each program of the batch resumes the driver with, by stage.
const std::map<std::string, std::map<std::string, std::string>> kResumeValues = {
    {"QRMMOD3C", {{"0", "1"}, {"1", "2"}}},
    {"QRMMOD3", {{"0", "1"}, {"1", "2"}}},
    {"QRMMOD3F", {{"2", "3"}, {"3", "3"}}},
    {"QRMMOD3A", {{"3", "5"}, {"4", "5"}, {"5", "6"}, {"6", "6"}}},
    {"QRMMOD3H", {{"6", "7"}, {"7", "7"}}},
    {"QRMMOD6A", {{"7", "8"}, {"8", "8"}}},
};

// Builds the 27 flags of REPORT.CTR, N except at the given positions. Positions count from 0 and
// are not checked, so they must lie in 0 to 26. For example {0, 9} gives Y, eight N, Y, seventeen
// N.
std::string request_with(std::initializer_list<int> positions) {
  std::string flags(27, 'N');
  for (int p : positions) flags[p] = 'Y';
  return flags;
}

// Layout 4 is the text form the control tables hold in RPT_DATE, so the result can go to
// write_control_table as it stands.
std::string date_text(DayNumber d) { return dt_serial_to_layout_text(4, d); }

// Every family's control data current for the directory's data date.
void write_all_current() {
  // The data date is there once prm_read_params has run, and the tables need an initialised layer.
  // This function therefore has to run inside an InWorkDir, as the prepare step of a case does.
  const DayNumber e = prm_params.data_date;
  const std::string day = date_text(e);
  // The weekly tables and the fund table carry the report date of the week rather than the data
  // date. The calendar must be final before this call: a case that adds holidays adds them first
  // and calls this function afterwards.
  const std::string week = date_text(rpt_report_date(912, e, e));
  write_control_table(rpt_stock_file_path(0, 18), RPT_FAMILY_STOCK, day.c_str());
  write_control_table(rpt_stock_file_path(1, 18), RPT_FAMILY_STOCK, week.c_str());
  write_control_table(rpt_fund_file_path(FUND_FILE_CONTROL), RPT_FAMILY_FUND, week.c_str());
  write_control_table(rpt_group_file_path(0, 2), RPT_FAMILY_GROUP, day.c_str());
  write_control_table(rpt_group_file_path(1, 2), RPT_FAMILY_GROUP, week.c_str());
  write_market_log("REPORTS/MARKET.LOG", e, 0);
  write_control_table(pft_file_path(PFT_FILE_CONTROL), RPT_FAMILY_PORTFOLIO, day.c_str());
}

// One run of the driver and what it must leave behind. The defaults describe a Wednesday batch
// without "generate all", so a case names just what differs. Designated initializers must follow
// the order of declaration, so a new field also fixes where cases may mention it.
struct DriverCase {
  const char* label = "";
  std::vector<std::string> words = {};
  std::string request = {};
  std::function<void()> prepare = [] {};  // in the working directory
  // The step programs started, "PROGRAM stage", each resuming the driver;
  // a line starting "QRM " is the menu's start line as it stands.
  std::vector<std::string> starts = {};
  // These can differ from the driver's own words. Mode D hands on X, and X 913 with three further
  // words hands on X 914, so each case spells them out instead of having them derived.
  std::string child_words = {};  // words 1 and 2 of the step programs
  std::string genrpts = "N";
  const char* end = kWednesday;
  const char* clock = kThursdayClock;
  std::vector<std::string> missing_programs = {};
  std::vector<std::string> screen_texts = {};  // seen on the screen log
  std::string logged = {};                     // a line part of COMM.ER
  std::string deleted = {};                    // a file of REPORTS gone
};

// Runs the real driver among recorders. Each recorder logs its own start and then starts the
// driver again with the value its stage has in kResumeValues, so a whole batch plays out as a
// chain of starts that expected_starts can predict line by line.
class Driver : public ::testing::Test {
 protected:
  TempDir dir;
  std::string work = dir.file("w");

  // Sets up the directory, lets the case prepare it, then runs the driver. The work directory must
  // be gone beforehand, because make_batch_dir copies without permission to overwrite and would
  // throw on files already there.
  RunResult run(const DriverCase& c) {
    make_batch_dir(work, c.end);
    link_program(work, "QRMMOD3B");
    for (const char* p : {"QRMMOD3", "QRMMOD3C", "QRMMOD3F", "QRMMOD3A", "QRMMOD3H", "QRMMOD6A",
                          "QRM"})
      if (std::find(c.missing_programs.begin(), c.missing_programs.end(), p) ==
          c.missing_programs.end())
        link_program(work, "standin_recorder", p);
    write_file(work + "/REPORTS/REPORT.CTR", c.request + "\r\n");
    write_file(work + "/REPORTS/GENRPTS.IDX", c.genrpts + "\r\n");
    {
      // The braces end this scope before the driver starts. The tables are then closed and the
      // current directory is restored, and the driver finds finished files on disk.
      InWorkDir in(work, c.clock);
      c.prepare();
    }
    RunOptions options;
    options.clock = c.clock;
    // A guard against a driver that keeps restarting the same step. The longest case takes 16
    // starts: the driver once, seven steps with one resume each, and the menu.
    options.max_starts = 40;
    for (const auto& [program, stages] : kResumeValues)
      for (const auto& [stage, value] : stages)
        options.env["ORV_STANDIN_" + program + "_" + stage] =
            "QRMMOD3B.EXE " + c.child_words + " " + value;
    return run_program(work, "QRMMOD3B", c.words, options);
  }

  // Unfolds the short list of a case into the full start log. With child words T 912, "QRMMOD3H 7"
  // becomes two lines: "QRMMOD3H T 912", the request flags and "7", then "QRMMOD3B T 912 7" for
  // the resume. The driver's first line uses the case's own words, the later ones the child words.
  static std::vector<std::string> expected_starts(const DriverCase& c) {
    std::string driver = "QRMMOD3B";
    for (const std::string& w : c.words) driver += " " + w;
    std::vector<std::string> lines{driver};
    for (const std::string& s : c.starts) {
      if (s.rfind("QRM ", 0) == 0) {
        lines.push_back(s);
        continue;
      }
      const std::string program = s.substr(0, s.find(' '));
      const std::string stage = s.substr(s.find(' ') + 1);
      lines.push_back(program + " " + c.child_words + " " + c.request + " " + stage);
      // at() throws for a program and stage without a resume value, so a new stage in a case needs
      // its entry in kResumeValues first.
      lines.push_back("QRMMOD3B " + c.child_words + " " + kResumeValues.at(program).at(stage));
    }
    return lines;
  }
};

// Covers which steps start, in what order, and how the command line steers them. A current control
// table leads to the output stage and a stale one to the computing stage: for the daily stock step
// QRMMOD3 0 against QRMMOD3C 0, for the Market Log 7 against 6. Mode T ends in the menu, where
// code 913 arrives as 1296; modes X and D end without it.
TEST_F(Driver, StartsByStepTestsAndCommandLine) {
  const std::string log15 = request_with({15});
  const std::string none(27, 'N');
  const std::string all(27, 'Y');
  // The start list when no table is current: each step at its computing stage. It serves two cases
  // with no flag set, one driven by GENRPTS.IDX and one by the unattended code 914.
  const std::vector<std::string> everything = {"QRMMOD3C 0", "QRMMOD3C 1", "QRMMOD3F 2",
                                               "QRMMOD3A 3", "QRMMOD3A 5", "QRMMOD3H 6",
                                               "QRMMOD6A 7"};
  auto with_menu = [](std::vector<std::string> starts, const std::string& menu) {
    starts.push_back(menu);
    return starts;
  };
  // Returns a prepare step for the daily stock table; a null date stands for the data date.
  auto daily_stock = [](const char* date, const char* intraday) {
    // The copy capture is needed because the inner function runs after the outer one has returned.
    // The data date is looked up inside it, since prm_params is filled in only when the working
    // directory is set up.
    return [=] {
      const std::string text = date ? date : date_text(prm_params.data_date);
      write_control_table(rpt_stock_file_path(0, 18), RPT_FAMILY_STOCK,
                          std::string(text).c_str(), intraday);
    };
  };
  // A null date writes a table without records. The driver must treat it as stale and also delete
  // the file, which the case checks through its deleted field.
  auto empty_daily_stock = [] {
    write_control_table(rpt_stock_file_path(0, 18), RPT_FAMILY_STOCK, nullptr);
  };
  auto holidays_thursday_friday = [] {
    // With Thursday and Friday closed, Wednesday becomes the last trading day of its week. The
    // same 913 request that starts no step on a plain Wednesday then starts QRMMOD3 1, as on a
    // Friday.
    add_holidays({static_cast<DayNumber>(prm_params.data_date + 1),
                  static_cast<DayNumber>(prm_params.data_date + 2)});
    write_all_current();
  };
  // The flag picks between a table without records, which leads to stage 7, and one dated on the
  // data date, which leads to stage 8.
  auto portfolio = [](bool empty) {
    return [=] {
      write_control_table(pft_file_path(PFT_FILE_CONTROL), RPT_FAMILY_PORTFOLIO,
                          empty ? nullptr : date_text(prm_params.data_date).c_str(), "F");
    };
  };

  const DriverCase cases[] = {
      {.label = "Market Log only, current",
       .words = {"T", "912"},
       .request = log15,
       .prepare = [] { write_market_log("REPORTS/MARKET.LOG", prm_params.data_date, 0); },
       .starts = {"QRMMOD3H 7", "QRM T 912 0"},
       .child_words = "T 912"},
      {.label = "Market Log only, none yet",
       .words = {"T", "912"},
       .request = log15,
       .starts = {"QRMMOD3H 6", "QRM T 912 0"},
       .child_words = "T 912"},
      {.label = "nothing requested",
       .words = {"T", "912"},
       .request = none,
       .starts = {"QRM T 912 0"},
       .child_words = "T 912",
       .screen_texts = {"No Reports Requested"}},
      {.label = "generate all, nothing computed",
       .words = {"T", "912"},
       .request = none,
       .starts = with_menu(everything, "QRM T 912 0"),
       .child_words = "T 912",
       .genrpts = "Y"},
      {.label = "daily stock of the day, intraday",
       .words = {"X", "912", "0"},
       .request = request_with({0}),
       .prepare = daily_stock(nullptr, "T"),
       .starts = {"QRMMOD3C 0"},
       .child_words = "X 912"},
      {.label = "daily stock of the day",
       .words = {"X", "912", "0"},
       .request = request_with({0}),
       .prepare = daily_stock(nullptr, "F"),
       .starts = {"QRMMOD3 0"},
       .child_words = "X 912"},
      {.label = "daily stock empty",
       .words = {"X", "912", "0"},
       .request = request_with({0}),
       .prepare = empty_daily_stock,
       .starts = {"QRMMOD3C 0"},
       .child_words = "X 912",
       .deleted = "DCQRMRPT.DBF"},
      {.label = "daily stock of no date",
       .words = {"X", "912", "0"},
       .request = request_with({0}),
       .prepare = daily_stock("19951340", "F"),
       .starts = {"QRMMOD3C 0"},
       .child_words = "X 912"},
      {.label = "913 current on a Friday",
       .words = {"T", "913"},
       .request = request_with({16}),
       .prepare = write_all_current,
       .starts = {"QRMMOD3 1", "QRM T 1296 0"},
       .child_words = "T 913",
       .end = kFriday,
       .clock = kSaturdayClock},
      {.label = "913 current on a Wednesday",
       .words = {"T", "913"},
       .request = request_with({16}),
       .prepare = write_all_current,
       .starts = {"QRM T 1296 0"},
       .child_words = "T 913"},
      {.label = "913 current on a Wednesday before a long week-end",
       .words = {"T", "913"},
       .request = request_with({16}),
       .prepare = holidays_thursday_friday,
       .starts = {"QRMMOD3 1", "QRM T 1296 0"},
       .child_words = "T 913"},
      {.label = "portfolio of the day",
       .words = {"T", "912"},
       .request = request_with({12}),
       .prepare = portfolio(false),
       .starts = {"QRMMOD6A 8", "QRM T 912 0"},
       .child_words = "T 912"},
      {.label = "portfolio empty",
       .words = {"T", "912"},
       .request = request_with({12}),
       .prepare = portfolio(true),
       .starts = {"QRMMOD6A 7", "QRM T 912 0"},
       .child_words = "T 912",
       .deleted = "CQRMPFT.DBF"},
      {.label = "unattended after communications",
       .words = {"X", "913", "a", "b", "c"},
       .request = none,
       .starts = everything,
       .child_words = "X 914"},
      {.label = "mode D",
       .words = {"D", "912"},
       .request = log15,
       .starts = {"QRMMOD3H 6"},
       .child_words = "X 912"},
      {.label = "X with two words: a new batch",
       .words = {"X", "912"},
       .request = log15,
       .starts = {"QRMMOD3H 6"},
       .child_words = "X 912"},
      {.label = "resume 4, T",
       .words = {"T", "912", "4"},
       .request = all,
       .starts = {"QRM T 912 0"},
       .child_words = "T 912"},
      {.label = "resume 4, word 1 kept whole",
       .words = {"Tz", "913", "4"},
       .request = all,
       .starts = {"QRM Tz 1296 0"},
       .child_words = "Tz 913"},
      {.label = "resume 4, X",
       .words = {"X", "912", "4"},
       .request = all,
       .child_words = "X 912"},
      {.label = "resume without digits reads 0",
       .words = {"X", "912", "a"},
       .request = request_with({0}),
       .starts = {"QRMMOD3C 0"},
       .child_words = "X 912"},
      {.label = "a program not installed",
       .words = {"X", "912", "0"},
       .request = request_with({0, 9}),
       .prepare = [] {
         // The daily group table is made current so that the step after the failed one is easy to
         // tell: QRMMOD3A must start at stage 4. The missing QRMMOD3C leaves an error on the
         // screen and no line in the start log, and the batch goes on.
         write_control_table(rpt_group_file_path(0, 2), RPT_FAMILY_GROUP,
                             date_text(prm_params.data_date).c_str());
       },
       .starts = {"QRMMOD3A 4"},
       .child_words = "X 912",
       .missing_programs = {"QRMMOD3C"},
       .screen_texts = {" FUNCTION ERROR", "Function not installed."}},
      {.label = "no master ticker list",
       .words = {"X", "912", "0"},
       .request = request_with({0, 12}),
       .prepare =
           [portfolio] {
             // Without the ticker list the requested stock step must not start at all, while the
             // portfolio step still runs. The current portfolio table makes that stage 8, and the
             // message must reach both the screen and COMM.ER.
             plat_delete("TICKERS\\TICLIST.DAT");
             plat_delete("TICKERS\\TICLIST.IDX");
             portfolio(false)();
           },
       .starts = {"QRMMOD6A 8"},
       .child_words = "X 912",
       .screen_texts = {"Master Ticker List Not Found"},
       .logged = "Master Ticker List not found"},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one path, so the directory of the case before has to go before run() copies
    // a new one there.
    std::filesystem::remove_all(work);
    RunResult r = run(c);
    EXPECT_EQ(r.exit_code, 0);
    // Checked on its own because a chain cut off at the bound would otherwise show up just as a
    // confusing difference between the two start lists.
    EXPECT_FALSE(r.start_bound_hit);
    EXPECT_EQ(start_lines(r.log), expected_starts(c));
    for (const std::string& t : c.screen_texts) EXPECT_NE(r.log.find(t), std::string::npos) << t;
    if (!c.logged.empty()) {
      EXPECT_NE(read_file(work + "/COMM.ER").find(c.logged), std::string::npos);
    }
    if (!c.deleted.empty()) {
      struct stat st;
      // A failing stat is the wanted result here: the file must be gone.
      EXPECT_NE(stat((work + "/REPORTS/" + c.deleted).c_str(), &st), 0) << c.deleted;
    }
  }
}

// The accepted codes run from 912 to 914, so 911 and 915 test both edges. The mode letter is case
// sensitive, and a mode without a code is not enough.
TEST_F(Driver, RefusedCommandLines) {
  make_batch_dir(work, kWednesday);
  link_program(work, "QRMMOD3B");
  // The recorders are linked so that a start made by mistake would succeed and be logged, rather
  // than fail unnoticed.
  for (const char* p : {"QRMMOD3C", "QRM"}) link_program(work, "standin_recorder", p);
  const std::vector<std::vector<std::string>> refused = {
      {}, {"T"}, {"t", "912"}, {"Q", "912"}, {"T", "911"}, {"T", "915"}};
  for (const auto& words : refused) {
    RunOptions options;
    options.clock = kThursdayClock;
    RunResult r = run_program(work, "QRMMOD3B", words, options);
    std::string label;
    for (const std::string& w : words) label += w + " ";
    EXPECT_EQ(r.exit_code, 0) << label;
    EXPECT_EQ(r.output, kRefusal) << label;
    // The one start line is the driver's own.
    EXPECT_EQ(start_lines(r.log).size(), 1u) << label;
  }
}

// Resuming at 8 goes past the last step, so what is left is the index update and the menu. The
// update needs both code 913 and a Y in the third report flag; the second and third cases each
// take away one of the two.
TEST_F(Driver, AccessIndexAfterTheBatch) {
  struct Case {
    std::vector<std::string> words;
    const char* flags;
    bool updated;
  } cases[] = {
      {{"T", "913", "8"}, "--report-flags NNYNN", true},
      {{"T", "912", "8"}, "--report-flags NNYNN", false},
      {{"T", "913", "8"}, "--report-flags NNNNN", false},
  };
  for (const Case& c : cases) {
    std::string label = c.words[1] + " " + c.flags;
    std::filesystem::remove_all(work);
    make_batch_dir(work, kWednesday, c.flags);
    link_program(work, "QRMMOD3B");
    link_program(work, "standin_recorder", "QRM");
    RunOptions options;
    options.clock = kThursdayClock;
    RunResult r = run_program(work, "QRMMOD3B", c.words, options);
    EXPECT_EQ(r.exit_code, 0) << label;
    auto shots = parse_snapshots(r.log);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back().event, "exit 0");
    // The last snapshot is the exit, so the one before it is the screen at the moment the menu was
    // started. The progress text of the update must still be on it.
    const Snapshot& chain = shots[shots.size() - 2];
    EXPECT_EQ(chain.event, "chain QRM") << label;
    struct stat st;
    // The cases without an update expect ACCESS.DAT to be absent, so its presence shows that the
    // driver wrote it.
    const bool exists = stat((work + "/TICKERS/ACCESS.DAT").c_str(), &st) == 0;
    EXPECT_EQ(exists, c.updated) << label;
    if (!c.updated) continue;
    EXPECT_EQ(chain.rows[2].find("Updating Access Index"), 13u);
    EXPECT_EQ(chain.rows[8].find("Ticker     Estimated time remaining"), 13u);

    // The index is read back through the market code, which needs the directory's parameters and
    // calendar, so the directory is set up again in this process after the driver has ended.
    InWorkDir in(work, kThursdayClock);
    const DayNumber e = prm_params.data_date;
    DayNumber first = 0, last = 0, complete = 0;
    AccessFile file;
    ASSERT_EQ(acc_open(e, first, last, complete, file), 0);
    // The index must reach up to the data date, and its row for that day must count at least one
    // stock; an index with empty rows would not pass.
    EXPECT_EQ(last, e);
    AccessRow row;
    ASSERT_EQ(acc_read_row(1, file, e, row), 0);
    EXPECT_GT(row.stocks, 0);
    acc_close(file);
  }
}

}  // namespace

namespace {

// Here the roles are turned round: QRMMOD6A is the program under test and the driver is the
// recorder. Stage 7 must write the control table and stage 8 must leave it alone, and both resume
// the driver with 8.
TEST_F(Driver, PortfolioStandInWritesOrKeepsTheControlTable) {
  make_batch_dir(work, kWednesday);
  link_program(work, "QRMMOD6A");
  link_program(work, "standin_recorder", "QRMMOD3B");
  const std::string control = work + "/REPORTS/CQRMPFT.DBF";
  const std::string request = request_with({12});
  // Reads the control table back and returns its date, or 0 if it cannot be read, which matches no
  // expected date. The intraday mark comes out through the reference.
  auto control_date = [&](const char* clock, bool& intraday) {
    InWorkDir in(work, clock);
    DayNumber day = 0;
    std::string text;
    // Starting at -1 makes the checks for 0 prove that the values were really read from the
    // record.
    double cost = -1, gain = -1;
    if (pft_read_control(text, cost, gain) == 0) day = dt_text_to_serial(text);
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(gain, 0);
    // The table is opened a second time because pft_read_control does not hand out the intraday
    // mark. The field references must be bound after the open and before the read. The InWorkDir
    // destructor shuts the table layer down afterwards.
    const int t = tbl_open(pft_file_path(PFT_FILE_CONTROL));
    pft_bind_control_fields();
    intraday = t >= 0 && tbl_logical(pft_control_refs.intraday);
    return day;
  };

  struct Case {
    const char* clock;
    bool intraday;
  } cases[] = {
      {kThursdayClock, false},
      // The data date is today and the market is open.
      {"1995-01-04 11:00:00", true},
  };
  // Both cases run in the same directory, so the second also shows that stage 7 replaces an
  // existing table: the date stays 4 January and the intraday mark changes from false to true.
  for (const Case& c : cases) {
    RunOptions options;
    options.clock = c.clock;
    RunResult r = run_program(work, "QRMMOD6A", {"X", "912", request, "7"}, options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD6A X 912 " + request + " 7",
                                                            "QRMMOD3B X 912 8"}));
    bool intraday = false;
    EXPECT_EQ(control_date(c.clock, intraday), dt_serial_of_date(4, 1, 1995)) << c.clock;
    EXPECT_EQ(intraday, c.intraday) << c.clock;
  }

  // The output stage keeps what is there, the record untouched.
  const std::string before = read_file(control);
  RunOptions options;
  options.clock = kThursdayClock;
  RunResult keep = run_program(work, "QRMMOD6A", {"T", "913", request, "8"}, options);
  EXPECT_EQ(start_lines(keep.log).back(), "QRMMOD3B T 913 8");
  EXPECT_EQ(read_file(control), before);

  // The stage is required and must be 7 or 8. Mode D is refused here although the driver accepts
  // it, because the driver passes X to its programs in that mode.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"X", "912", request}, {"X", "912", request, "6"}, {"Q", "912", request, "7"},
      {"D", "912", request, "7"}, {"T", "911", request, "7"}, {"T", "915", request, "8"}};
  for (const auto& words : refused) {
    RunResult r = run_program(work, "QRMMOD6A", words, options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal);
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
  // A refused command line must also leave the control table as it was, even when it names the
  // writing stage 7.
  EXPECT_EQ(read_file(control), before);
}

}  // namespace
