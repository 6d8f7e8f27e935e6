// QRMMOD3F end to end, headless, over generated directories with the named
// funds: the command lines it refuses, the batch computation and output
// through the real index rebuilder, the menu's viewer with G and P, the
// printed report, and the roads without funds, after ESC, short of disk
// space and with a risk-free rate that does not parse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/report_criteria.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

namespace {

// Compared with a run's whole output, so a refused start may print this line and nothing more.
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// Builds the 27-character request word of the batch command line, all 'N' but for the character at
// index 14. A 'Y' there makes the batch print the fund report, and an 'N' leaves the printer file
// empty.
std::string request(char report) {
  std::string r(27, 'N');
  r[14] = report;
  return r;
}

// A fund's record as python3-dbfread reads it: the fields in table order,
// None as an empty text.
using DbfRecord = std::vector<std::string>;
// Positions within a DbfRecord, so the order must follow the table's columns. RISK1 and GRADE1
// begin five risk and grade pairs: pair k is at RISK1 + 2 * k and GRADE1 + 2 * k, which puts the
// last grade at 9 + 8 = 17 and gives a record 18 fields.
enum Field { MTICKER, MNAME, MURC, RCC, MRSI, MVOL, RETURN, RISK, RISK1, GRADE1 };

// Gives each test a freshly generated data directory and chains of real program starts inside it.
// A test may call generate() again with other sample options, which throws away what SetUp made.
struct FundReportProgram : ::testing::Test {
  // Must stay the first member, because the initialisers of w and printer call dir.file().
  TempDir dir;
  std::string w = dir.file("W");
  std::string printer = dir.file("printer.out");
  RunOptions options;

  void SetUp() override { generate(); }
  // The seed and the end date are fixed because the tests compare exact figures, such as ALT's
  // volatility of 22.71 and the week ending 12/31/21.
  static SampleOptions sample() {
    SampleOptions o;
    o.seed = 5;
    o.stocks = 4;
    o.funds = 2;
    o.days = 1800;
    o.end_year = 2021, o.end_month = 12, o.end_day = 31;
    o.named_funds = true;
    return o;
  }
  // Rebuilds the data directory from nothing. It also resets options, so a test that needs its own
  // environment or clock has to set them after this call, not before. The ASSERT leaves only this
  // function, not the calling test.
  void generate(SampleOptions o = sample()) {
    fs::remove_all(w);
    reset_platform();
    o.dir = w;
    o.messages_dir = ORV_MESSAGES_DIR;
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    // Linked only after the directory has been removed and generated again, since the links live
    // in it.
    link_program(w, "QRMMOD3F");
    link_program(w, "QRMMOD3G");
    // The menu QRM and the next batch program QRMMOD3B are replaced by a recorder under their
    // names, so a chain ends there and still shows up in the start lines.
    for (const char* n : {"QRM", "QRMMOD3B"}) link_program(w, "standin_recorder", n);
    options = RunOptions{};
    // The Monday after the sample's last day, Friday 12/31/21, so that Friday is the latest
    // completed week.
    options.clock = "2022-01-03 08:00:00";
    options.env["ORV_PRINTER"] = printer;
    // Stops programs that would chain to one another for ever. The longest chain expected here has
    // four starts, and run() fails the test if the bound is reached.
    options.max_starts = 8;
    // The printer file lies outside w, so remove_all does not clear it. Emptying it here keeps
    // earlier output out of the next check.
    write_file(printer, "");
  }
  // Works on a copy of options, so the keys of one run do not leak into the next, while changes a
  // test makes to options itself stay in force.
  RunResult run(const std::vector<std::string>& words, const std::string& keys = "") {
    RunOptions o = options;
    o.keys = keys;
    RunResult r = run_program(w, "QRMMOD3F", words, o);
    EXPECT_FALSE(r.start_bound_hit);
    return r;
  }
  // Returned as a set, so two listings compare equal whatever order the directory is read in.
  std::set<std::string> reports() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(w) / "REPORTS"))
      names.insert(e.path().filename().string());
    return names;
  }
  bool report_file(const std::string& name) { return reports().count(name) > 0; }
  // Both tables as python3-dbfread reads them: the funds by ticker, and the
  // control record.
  std::map<std::string, DbfRecord> funds(DbfRecord& control) {
    // Errors of the reader go to the same file as its output, so the failed check below can show
    // them.
    const std::string out = dir.file("dbf.txt");
    const std::string command =
        "cd '" + w + "/REPORTS' && /usr/bin/python3 -c \"from dbfread import DBF\n"
        "for name in ('QRMMRPT.DBF', 'CMRPT.DBF'):\n"
        "  for r in DBF(name): print('|'.join('' if v is None else str(v) for v in r.values()))\""
        " > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(out);
    std::map<std::string, DbfRecord> rows;
    std::istringstream in(read_file(out));
    for (std::string line; std::getline(in, line);) {
      DbfRecord fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
      // getline yields no cell after a final separator. A record whose last field is None ends in
      // '|', so its empty last field is added here; otherwise "a|b|" would count two fields
      // instead of three.
      if (line.back() == '|') fields.push_back("");
      // The two tables are told apart by field count alone: two fields are the control record,
      // anything longer is a fund. Without a control record the caller's value stays as it was.
      if (fields.size() == 2) control = fields;
      else if (!fields.empty()) rows[fields[MTICKER]] = fields;
    }
    return rows;
  }
  // Finds the first snapshot whose event begins with the given word and which has the text in some
  // row. The result points into shots, so the vector must outlive it; nullptr means no such
  // screen.
  static const Snapshot* shown(const std::vector<Snapshot>& shots, const std::string& text,
                               const std::string& event = "key") {
    for (const Snapshot& s : shots) {
      if (s.event.rfind(event, 0) != 0) continue;
      for (const std::string& row : s.rows)
        if (row.find(text) != std::string::npos) return &s;
    }
    return nullptr;
  }
  // The weekly criteria file with criterion 53 replaced.
  void write_risk_free_rate(const std::string& text) {
    // Criteria are known by their line position after the WRC heading, so the full list has to be
    // written even though one value differs from its default.
    std::string file = "WRC\r\n";
    for (int i = 0; i < kCriteriaCount; ++i)
      file += std::string(i == CRIT_RISK_FREE_RATE ? text.c_str() : rpt_criterion_default(i)) + "\r\n";
    write_file(w + "/REPORTS/WQRMRC.IDX", file);
  }
};

}  // namespace

// Covers a wrong mode letter, a lower-case one, a wrong or absent report number, an absent request
// or stage, and stages outside the accepted ones. "22" shows that a stage merely beginning with 2
// is not enough. A refusal still exits with 0, chains to nothing and leaves REPORTS as it was.
TEST_F(FundReportProgram, RefusedCommandLines) {
  const std::string r = request('Y');
  const std::vector<std::vector<std::string>> lines = {
      {"Q", "880"},         {"T", "881"},         {"T"},
      {"t", "880"},         {"X", "912"},         {"X", "912", r},
      {"X", "912", r, "4"}, {"X", "915", r, "2"}, {"X", "912", r, "22"}};
  const std::set<std::string> before = reports();
  for (const auto& words : lines) {
    RunResult res = run(words);
    SCOPED_TRACE(words.size() > 1 ? words[0] + " " + words[1] : words[0]);
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(res.output, kRefusal);
    EXPECT_EQ(start_lines(res.log).size(), 1u);
  }
  EXPECT_EQ(reports(), before);
}

// Follows the batch round trip: stage 2 computes and hands over to QRMMOD3G with stage 3, which
// starts QRMMOD3F again at stage 3, and that goes on to QRMMOD3B without the request word.
TEST_F(FundReportProgram, BatchComputesThroughTheRebuilder) {
  const std::string r = request('N');
  RunResult res = run({"X", "912", r, "2"});
  EXPECT_EQ(res.exit_code, 0);
  EXPECT_EQ(start_lines(res.log),
            (std::vector<std::string>{"QRMMOD3F X 912 " + r + " 2", "QRMMOD3G X 912 " + r + " 3",
                                      "QRMMOD3F X 912 " + r + " 3", "QRMMOD3B X 912 3"}));
  EXPECT_EQ(read_file(printer), "");

  DbfRecord control;
  std::map<std::string, DbfRecord> rows = funds(control);
  EXPECT_EQ(control, (DbfRecord{"2021-12-31", "False"}));
  // Done before the rows[...] lookups below, because operator[] adds an empty record for a missing
  // ticker and would spoil both this check and the count.
  for (const char* absent : {"FSTALE", "FINACT"}) EXPECT_EQ(rows.count(absent), 0u) << absent;
  // Besides the named funds, the two generated ones and no stock.
  EXPECT_EQ(rows.size(), 9u);
  const DbfRecord& alt = rows["ALT"];
  // Stops the test here if ALT is missing or short, since the lines below index into the record.
  ASSERT_EQ(alt.size(), 18u);
  EXPECT_EQ(alt[MNAME], "Alternating Income Fund");
  EXPECT_EQ(alt[MURC], "FUNDS");
  EXPECT_EQ(alt[MVOL], "22.71");
  // The leading blanks survive the reader, so RETURN is held as text; a numeric field would come
  // back without them.
  EXPECT_EQ(alt[RETURN], "   0.00");
  EXPECT_EQ(alt[RISK], "-0.22");
  EXPECT_EQ(alt[RISK1], "-1.12");
  // 1000 is the text for a rank correlation of 1, and a fund without one has an empty field.
  EXPECT_EQ(rows["FA"][RCC], "1000");
  EXPECT_EQ(rows["FB"][RCC], "1000");
  EXPECT_EQ(rows["FNONE"][RCC], "");
  const DbfRecord& flat = rows["FFLAT"];
  // -999.99 marks a fund without a risk figure. It is a real number in the table, so such funds
  // sort below the others, while the figures that could not be computed are left blank and graded
  // '*'.
  EXPECT_EQ(flat[RISK], "-999.99");
  EXPECT_EQ(flat[MVOL], "");
  EXPECT_EQ(flat[RETURN], "");
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(flat[RISK1 + 2 * k], "") << k;
    EXPECT_EQ(flat[GRADE1 + 2 * k], "*") << k;
  }
  const DbfRecord& young = rows["FYOUNG"];
  EXPECT_NE(young[RISK], "-999.99");
  // Starts at 1 because the first period is graded even for this fund; the loop over the rows
  // below checks that letter.
  for (int k = 1; k < 5; ++k) EXPECT_EQ(young[GRADE1 + 2 * k], "*") << k;
  EXPECT_NE(rows["FGAP"][RISK], "-999.99");
  for (const auto& [ticker, fields] : rows) {
    if (ticker == "FFLAT") continue;
    EXPECT_NE(fields[GRADE1].find_first_of("FDCBA"), std::string::npos) << ticker;
  }
  EXPECT_NE(read_file(w + "/COMM.ER").find("Reports:  FSTALE 12/13/21 last updated - Ignored"),
            std::string::npos);
}

// Generates again with another printer type, as SetUp has already built the directory with the
// default one. The chain of starts is the same as without printing.
TEST_F(FundReportProgram, PrintedInTheBatchWhenRequested) {
  SampleOptions o = sample();
  o.printer_type = "HPL";
  generate(o);
  const std::string r = request('Y');
  RunResult res = run({"X", "912", r, "2"});
  EXPECT_EQ(start_lines(res.log),
            (std::vector<std::string>{"QRMMOD3F X 912 " + r + " 2", "QRMMOD3G X 912 " + r + " 3",
                                      "QRMMOD3F X 912 " + r + " 3", "QRMMOD3B X 912 3"}));
  const std::vector<Snapshot> shots = parse_snapshots(res.log);
  // Looks at the screen as it stood when control passed to QRMMOD3B, not at one waiting for a key.
  const Snapshot* chain = shown(shots, "Mutual Fund Report", "chain QRMMOD3B");
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(column_of(chain->rows[4], "Mutual Fund Report"), 13);

  const std::string printed = read_file(printer);
  ASSERT_GT(printed.size(), 100u);
  EXPECT_EQ(printed.substr(0, 4), "\x1b@\x1b&");
  // The literal is split because E is a hexadecimal digit: written together, \x1bE would be read
  // as one escape.
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\x1b" "E");
  std::vector<std::string> lines;
  // Skips the first line, which carries the printer's setup sequences, so that lines[0] is the
  // page heading. Splitting at '\n' leaves the '\r' on the lines.
  std::istringstream in(printed.substr(printed.find("\r\n") + 2));
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
  ASSERT_EQ(lines.size(), 15u);  // five header lines, nine funds, the page end
  EXPECT_EQ(lines[0].find("ORV Lodestock"), 33u);
  EXPECT_EQ(lines[0].find("Page"), 71u);
  EXPECT_EQ(lines[0].find("1 "), 76u);
  const std::string title = "Mutual Fund Report for Week Ending 12/31/21";
  // Centred in 80 columns: the title has 43 characters, so it starts at (80 - 43) / 2 = 18.
  EXPECT_EQ(lines[1].find(title), (80 - title.size()) / 2);
  EXPECT_EQ(lines[4].find("Ticker  Name"), 5u);
  EXPECT_EQ(lines[4].find(" URC      VAR  Return   Vol   RS  RCC Grade"), 35u);
  // Funds in VAR order; ALT's name and report code in 29 columns.
  bool alt = false;
  for (size_t i = 5; i < 14; ++i)
    if (lines[i].substr(5, 4) == "ALT ") {
      alt = true;
      // The name has 23 characters and is cut to 22; with two blanks and the five of FUNDS that
      // fills the 29 columns.
      EXPECT_EQ(lines[i].substr(13, 29), "Alternating Income Fun  FUNDS");
      EXPECT_EQ(lines[i].substr(42, 7), "  -0.22");
    }
  EXPECT_TRUE(alt);
  EXPECT_NE(lines[13].find("FFLAT"), std::string::npos);  // the last of nine
}

// With no tables yet, opening the viewer goes through the index rebuilder by itself before the
// page appears. The later runs find the tables in place.
TEST_F(FundReportProgram, MenuViewerGeneratesAndPrints) {
  RunResult res = run({"T", "880"}, "ESC");
  EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F T 880", "QRMMOD3G T 880",
                                                            "QRMMOD3F T 880", "QRM T 880"}));
  const std::vector<Snapshot> shots = parse_snapshots(res.log);
  const Snapshot* page = shown(shots, "Mutual Fund Report for Week Ending 12/31/21");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(column_of(page->rows[0], " ORV Lodestock"), 32);
  const std::string criteria = "12 Month Return Period - Risk-Free Interest Rate 5.00";
  // The text has 53 characters, so it starts at column 13. The 5.00 is the rate in force when no
  // criteria file has been written by the test.
  EXPECT_EQ(column_of(page->rows[2], criteria), (80 - static_cast<int>(criteria.size())) / 2);
  std::vector<std::string> order;
  for (int row = 5; row < 14; ++row) {
    const std::string& line = page->rows[row];
    // The ticker is the word between the first and the second blank of the row.
    std::string ticker = line.substr(line.find(' ') + 1);
    order.push_back(ticker.substr(0, ticker.find(' ')));
    if (order.back() == "ALT") {
      EXPECT_EQ(column_of(line, "  -0.22 "), 42);
    }
  }
  EXPECT_EQ(order.back(), "FFLAT");
  const std::string& flat = page->rows[13];
  EXPECT_EQ(column_of(flat, "   ***    ***"), 42);
  EXPECT_EQ(column_of(flat, "***      *****"), 64);

  // The tables now exist, so the pass through QRMMOD3G comes from the G key, which computes the
  // report anew.
  res = run({"T", "880"}, "G ESC");
  EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F T 880", "QRMMOD3G T 880",
                                                            "QRMMOD3F T 880", "QRM T 880"}));
  // P prints from the tables at hand: no rebuild, and the program returns to the menu without a
  // further key.
  res = run({"T", "880"}, "P");
  EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F T 880", "QRM T 880"}));
  EXPECT_NE(read_file(printer).find("Mutual Fund Report for Week Ending 12/31/21"),
            std::string::npos);
}

// With no funds neither stage reaches the index rebuilder; both log the message and go straight to
// QRMMOD3B. The request asks for printing, yet the printer file must stay empty.
TEST_F(FundReportProgram, WithoutFundsNothingIsLeft) {
  SampleOptions o = sample();
  o.funds = 0;
  o.named_funds = false;
  generate(o);
  const std::string r = request('Y');
  for (const char* stage : {"2", "3"}) {
    SCOPED_TRACE(stage);
    RunResult res = run({"X", "912", r, stage});
    EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F X 912 " + r + " " + stage,
                                                              "QRMMOD3B X 912 3"}));
    EXPECT_FALSE(report_file("CMRPT.DBF"));
    std::string log = read_file(w + "/COMM.ER");
    EXPECT_NE(log.find("Reports:  12/31/21 No data for Mutual Fund Report"), std::string::npos)
        << log;
    // Removed so that the second stage has to write the message itself.
    fs::remove(w + "/COMM.ER");
  }
  RunResult res = run({"T", "880"}, "ENTER");
  EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F T 880", "QRM T 880"}));
  EXPECT_NE(shown(parse_snapshots(res.log), "No Report Data"), nullptr);
  EXPECT_FALSE(report_file("CMRPT.DBF"));
  EXPECT_EQ(read_file(printer), "");
}

// An interrupted computation must leave no control table, and a start without enough disk space
// must leave existing tables byte for byte as they were.
TEST_F(FundReportProgram, StoppedOrShortLeavesNoNewTables) {
  RunResult res = run({"T", "880"}, "!ESC");
  EXPECT_EQ(start_lines(res.log), (std::vector<std::string>{"QRMMOD3F T 880", "QRM T 880"}));
  EXPECT_FALSE(report_file("CMRPT.DBF"));

  const std::string r = request('N');
  // Produces good tables first, so the run short of space has something it could damage.
  run({"X", "912", r, "2"});
  const std::string table = read_file(w + "/REPORTS/QRMMRPT.DBF");
  const std::string control = read_file(w + "/REPORTS/CMRPT.DBF");
  // Two empty texts would also compare equal, and the check at the end would then prove nothing.
  ASSERT_FALSE(control.empty());
  options.env["ORV_DISK_FREE"] = "1000";
  res = run({"X", "912", r, "2"});
  // A single start means the chain ends here: neither the rebuilder nor QRMMOD3B is run.
  EXPECT_EQ(start_lines(res.log).size(), 1u);
  EXPECT_NE(read_file(w + "/COMM.ER").find("Insufficient disk space"), std::string::npos);
  EXPECT_EQ(read_file(w + "/REPORTS/QRMMRPT.DBF"), table);
  EXPECT_EQ(read_file(w + "/REPORTS/CMRPT.DBF"), control);
}

// The comma makes the rate unreadable. The program reports that on the bottom row, carries on with
// 5 and reaches the same -0.22 for ALT as the batch test does with the default rate.
TEST_F(FundReportProgram, UnparsableRiskFreeRateCountsAsFive) {
  write_risk_free_rate("5,00");
  const std::string r = request('N');
  RunResult res = run({"X", "912", r, "2"});
  const std::vector<Snapshot> shots = parse_snapshots(res.log);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(shots[0].event, "chain QRMMOD3G");
  const std::string message = "Invalid character present.";
  // Row 24 is the last of the 25 screen rows; the 26 characters of the message start at column 27.
  EXPECT_EQ(column_of(shots[0].rows[24], message), (80 - static_cast<int>(message.size())) / 2);
  DbfRecord control;
  EXPECT_EQ(funds(control)["ALT"][RISK], "-0.22");
}
