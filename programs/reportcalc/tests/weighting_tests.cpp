// The weighting pass over a fixture table and the summary's intraday rule.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/block_file.h"
#include "market/params.h"
#include "market/report_fields.h"
#include "platform/files.h"
#include "platform/tables/tables.h"
#include "programs/reportcalc/stock_values.h"
#include "programs/reportcalc/ticker_pass.h"
#include "programs/reportcalc/weighting.h"
#include "programs/stockreports/stock_report_tables.h"
#include "testsupport/testsupport.h"

namespace {

// Raw inputs of one fixture record. A non-empty stwt plays the part of a mark that is already in
// the weight field before the weighting runs.
struct Row {
  double dst, dlt, rsr, mac;
  const char* wal_sig = "";
  const char* stwt = "";
};

struct WeightFixture : ::testing::Test {
  TempDir dir;
  // Declared after dir, so it is destroyed first, while the directory object still exists.
  std::unique_ptr<ScopedCwd> cwd;
  double maxima[kCalcColumns], minima[kCalcColumns];
  void SetUp() override {
    reset_platform();
    cwd = std::make_unique<ScopedCwd>(dir.path);
    ASSERT_EQ(tbl_init(3, 1, 12, 3000, 0), 0);
    // Each maximum starts low and each minimum high, so the first value put into a column replaces
    // both.
    for (int i = 0; i < kCalcColumns; ++i) maxima[i] = -1111.1, minima[i] = 1111.1;
  }
  void TearDown() override { tbl_shutdown(); }

  // Writes the rows with their extremes the way the pass keeps them, weights them.
  std::vector<std::vector<std::string>> weigh(const std::vector<Row>& rows) {
    const int t = rpt_create_table("W.DBF", kStockReportFields, kStockReportFieldCount);
    EXPECT_GE(t, 0);
    rpt_bind_stock_fields();
    const R& f = rpt_stock_refs;
    for (const Row& r : rows) {
      tbl_append_blank();
      const std::pair<const TableFieldRef*, std::pair<int, double>> values[] = {
          {&f.vt_dst_c, {COL_DST, r.dst}}, {&f.vt_dlt_c, {COL_DLT, r.dlt}},
          {&f.rsr, {COL_RSR, r.rsr}},       {&f.mac, {COL_MAC, r.mac}}};
      for (const auto& [ref, cv] : values) {
        tbl_put_number(*ref, cv.second);
        // A marked row stores its DST value but leaves the extremes alone. In the second test the
        // 5 is skipped, so both ends of the column are 7.
        if (ref == &f.vt_dst_c && *r.stwt) continue;
        maxima[cv.first] = std::max(maxima[cv.first], cv.second);
        minima[cv.first] = std::min(minima[cv.first], cv.second);
      }
      tbl_put_text(f.wal_sig, r.wal_sig);
      tbl_put_text(f.vt_stwt, r.stwt);
      tbl_write_record();
    }
    rpt_compute_weighted_values(maxima, minima);
    std::vector<std::vector<std::string>> out;
    // A second walk reads back what the weighting wrote. The order in each inner vector gives the
    // indexes used by the tests: 0 and 1 for the linear weights, 2 for RSR, 3 for MAC, 4 for the
    // star, 5 for the WAL weight.
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1))
      out.push_back({tbl_text(f.vt_stwt), tbl_text(f.vt_ltwt), tbl_text(f.wt_rsr),
                     tbl_text(f.wt_mac), tbl_text(f.star), tbl_text(f.wal_pwt)});
    return out;
  }
  using R = ReportFieldRefs;
};

}  // namespace

TEST_F(WeightFixture, LinearSignedStarAndNoSignal) {
  // DST runs from 10 to 30, so a step is 20 / 100 = 0.2 and the value 20 weighs 10 / 0.2 = 50. RSR
  // has the same values on a scale of 99: 20 weighs 49.5, shown as 50.
  auto out = weigh({{10, 10, 10, -1.0}, {20, 20, 20, -0.5}, {30, 30, 30, 0.5}});
  ASSERT_EQ(out.size(), 3u);
  const char* stwt[] = {"  0.00", " 50.00", "100.00"};
  const char* ltwt[] = {"  0", " 50", "100"};
  const char* rsr[] = {"   0", "  50", "  99"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i][0], stwt[i]);
    EXPECT_EQ(out[i][1], ltwt[i]);
    EXPECT_EQ(out[i][2], std::string(rsr[i]) + " ");
    EXPECT_EQ(out[i][5], "101   ");
  }
  // Negative values are scaled by the minimum alone: 0.5 / (1.0 / 99) = 49.5, shown in
  // parentheses.
  EXPECT_EQ(out[1][3], " (50)");
  EXPECT_EQ(out[0][4], "*");  // MAC at its minimum: -99
  EXPECT_EQ(out[1][4], " ");
  EXPECT_EQ(out[2][4], "*");
}

TEST_F(WeightFixture, StarAtNinetyFiveMarkKeptEqualExtremes) {
  // RSR runs from 0 to 99, which makes the step 1, so the value 95 lands exactly on the star's
  // limit.
  auto out = weigh({{5, 5, 0, 0, "", "  **"}, {7, 7, 95, 0}, {7, 7, 99, 0}});
  EXPECT_EQ(out[0][0], "  **  ");
  EXPECT_EQ(out[1][2], "  95 ");
  EXPECT_EQ(out[1][4], "*");
  // Both unmarked values are 7: step 0, weight 0.
  EXPECT_EQ(out[1][0], "  0.00");
  EXPECT_EQ(out[2][0], "  0.00");
}

TEST(Summary, IntradayRule) {
  CalcSummary s;
  s.db_size = 10;
  s.latest = 100;
  s.current = 8;
  // The limit is 0.9 * 10 = 9: 8 is below it, while 9 is not and falls through to the flag passed
  // in.
  EXPECT_TRUE(rpt_summary_intraday(s, 0, 100, 100, false));  // fewer than 90 % current
  s.current = 9;
  EXPECT_FALSE(rpt_summary_intraday(s, 0, 100, 100, false));
  EXPECT_TRUE(rpt_summary_intraday(s, 0, 100, 100, true));
  EXPECT_FALSE(rpt_summary_intraday(s, 1, 101, 100, true));  // weekly, before today
  s.latest = 99;
  EXPECT_TRUE(rpt_summary_intraday(s, 0, 100, 100, false));  // behind the expected day
}
