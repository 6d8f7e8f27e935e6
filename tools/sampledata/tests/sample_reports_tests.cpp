// The generator's report directory files read back as the report programs
// read them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/report_criteria.h"
#include "common/memory.h"
#include "market/report_dir.h"
#include "market/report_settings.h"
#include "testsupport/testsupport.h"

namespace {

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
  EXPECT_EQ(read_file(reports + "DQRMRC.IDX").substr(0, 9), "DRC\r\n15\r\n");

  reset_platform();
  ScopedCwd cwd(dir.file("w"));
  rpt_set_report_dir("REPORTS\\");
  std::string flags;
  EXPECT_EQ(rpt_read_selection(flags), 0);
  EXPECT_EQ(flags, "YNNNNNNNNNNYNNNNNNNNNNNNNNY");
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  for (int weekly : {0, 1}) {
    EXPECT_EQ(rpt_load_criteria(weekly, criteria), 0);
    for (int i = 0; i < kCriteriaCount; ++i)
      EXPECT_STREQ(criteria.slot[i], rpt_criterion_default(i)) << weekly << " " << i;
  }
  rpt_free_criteria(criteria);
  rpt_set_report_dir("");
}

}  // namespace
