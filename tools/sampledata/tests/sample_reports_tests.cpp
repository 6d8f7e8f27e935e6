// The generator's report directory files read back as the report programs
// read them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/report_criteria.h"
#include "common/memory.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/report_dir.h"
#include "market/report_settings.h"
#include "testsupport/testsupport.h"

namespace {

// Runs the generator through the shell and reads its report files back, first as raw bytes and
// then through the report and keyed-file libraries. The first test covers the request, the
// settings and the criteria; the second covers what --report-batch adds to a directory. The
// library reads need the platform reset and the change of directory before them, and the report
// directory, being shared state, is set for them and set back afterwards.
TEST(SampleReports, RequestSettingsAndCriteriaFiles) {
  TempDir dir;
  const std::string command = "cd '" + dir.path + "' && '" + built_programs_dir() +
                              "/sampledata' --dir w --stocks 3 --funds 0 --days 30 " +
                              "--report-request YNNNNNNNNNNYNNNNNNNNNNNNNNY 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string reports = dir.file("w/REPORTS/");
  EXPECT_EQ(read_file(reports + "REPORT.CTR"), "YNNNNNNNNNNYNNNNNNNNNNNNNNY\r\n");
  EXPECT_EQ(read_file(reports + "MARKET.IDX"), "SPX\r\n");
  EXPECT_EQ(read_file(reports + "MKTSEC.IDX"), "ZALL\r\n");
  EXPECT_EQ(read_file(reports + "LWPAGEBK.IDX"), "N\r\n");
  EXPECT_EQ(read_file(reports + "GENRPTS.IDX"), "N\r\n");
  // The daily criteria file opens with its tag line, followed by the first default, 15.
  EXPECT_EQ(read_file(reports + "DQRMRC.IDX").substr(0, 9), "DRC\r\n15\r\n");

  reset_platform();
  ScopedCwd cwd(dir.file("w"));
  rpt_set_report_dir("REPORTS\\");
  std::string flags;
  EXPECT_EQ(rpt_read_selection(flags), 0);
  EXPECT_EQ(flags, "YNNNNNNNNNNYNNNNNNNNNNNNNNY");
  ReportCriteria criteria;
  // The slots must be allocated before a load and are freed once both files are checked; the
  // weekly load reuses those of the daily one.
  rpt_alloc_criteria(criteria);
  for (int weekly : {0, 1}) {
    EXPECT_EQ(rpt_load_criteria(weekly, criteria), 0);
    for (int i = 0; i < kCriteriaCount; ++i)
      EXPECT_STREQ(criteria.slot[i], rpt_criterion_default(i)) << weekly << " " << i;
  }
  rpt_free_criteria(criteria);
  rpt_set_report_dir("");
}

// Every family of the report batch has something to work on, whatever the
// seed and counts.
TEST(SampleReports, ReportBatchDirectory) {
  // extra is added to the command line; request and report_flags are what the files must then
  // hold. The first case shows the batch defaults, 27 times Y and NNYNN, and the other two replace
  // the flags alone or both.
  struct Case {
    const char* seed;
    std::string extra;
    std::string request, report_flags;
  } cases[] = {
      {"1", "", std::string(27, 'Y'), "NNYNN"},
      {"2", "--report-flags YNNNY", std::string(27, 'Y'), "YNNNY"},
      {"3", "--report-request NNNNNNNNNNNNNNNYNNNNNNNNNNN --report-flags NNNNN",
       "NNNNNNNNNNNNNNNYNNNNNNNNNNN", "NNNNN"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The counts are all 0, so the funds, groups and sectors found below must come from
    // --report-batch itself.
    const std::string command = "cd '" + dir.path + "' && '" + built_programs_dir() +
                                "/sampledata' --dir w --seed " + c.seed +
                                " --stocks 0 --funds 0 --groups 0 --sectors 0 --days 30 " +
                                "--report-batch " + c.extra + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.seed;
    EXPECT_EQ(read_file(dir.file("w/REPORTS/REPORT.CTR")), c.request + "\r\n");
    // The five report flags stand at byte 372 of the parameter file.
    EXPECT_EQ(read_file(dir.file("w/QRMCOMM.IDX")).substr(372, 5), c.report_flags);

    reset_platform();
    // Declared after the TempDir and so destroyed before it: the working directory is left before
    // the temporary one goes, in each round of the loop.
    ScopedCwd cwd(dir.file("w"));
    char text[KF_TEXT_SIZE];
    std::string name = "TICKERS\\TICLIST";
    ASSERT_EQ(kf_call(0, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0), 0);
    int active_funds = 0;
    TickerListRecord t{};
    // Only funds (type M) that are active (status A) count; an inactive one would not satisfy the
    // check.
    for (int rec = ml_call(0, 0, 'F', text, t); rec > 0; rec = ml_call(0, 0, 'N', text, t))
      active_funds += t.type[0] == 'M' && t.status[0] == 'A';
    kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_GT(active_funds, 0) << c.seed;

    name = "GROUPS\\GRPLIST";
    ASSERT_EQ(kf_call(0, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0), 0);
    // Collects one type letter for each group whose first member slot is filled, so two G groups
    // and an S group give "GGS" in some order. A group without members adds nothing.
    std::string types_with_members;
    GroupListRecord g{};
    for (int rec = ml_call(0, 0, 'F', text, g); rec > 0; rec = ml_call(0, 0, 'N', text, g))
      if (!ml_group_member(g, 0).empty()) types_with_members += g.type[0];
    kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_NE(types_with_members.find('G'), std::string::npos) << c.seed;
    EXPECT_NE(types_with_members.find('S'), std::string::npos) << c.seed;
  }

  // Four report flags instead of five must be refused. The command line accepts text of any length
  // here, so the non-zero exit code comes from sd_generate failing.
  TempDir bad;
  const std::string refused = "cd '" + bad.path + "' && '" + built_programs_dir() +
                              "/sampledata' --dir w --report-batch --report-flags NNYN 2>/dev/null";
  EXPECT_NE(std::system(refused.c_str()), 0);
}

}  // namespace
