// The weighting pass, the scores, the sort orders and the progress screen
// over tables written by hand.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "common/screen.h"
#include "common/tests/screen_capture.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_paths.h"
#include "platform/tables/tests/table_test_env.h"
#include "platform/video.h"
#include "programs/groupreports/group_calc.h"
#include "programs/groupreports/group_report_tables.h"

namespace {

// Checks the group report routines against rows small enough to work out by hand. The fixture
// creates the tables afresh for each test and leaves the main one selected. Where rows are needed,
// add() writes them to the selected table, the routine under test runs over them, and column()
// reads one field back by ticker. The selection is state shared with the table layer, so a test
// that wants the control table must select it first.
struct GroupTables : TableTestEnv {
  int table = -1, control = -1;
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
    ASSERT_EQ(rpt_create_group_tables(0, table, control), 0);
    tbl_select(table);
  }
  // A failed append ends only this helper, because a fatal assertion returns from the function it
  // stands in; the calling test goes on.
  void add(const char* ticker, const char* type, double rsr, double mac, double ts = 0,
           const char* bkout = "", const char* mark = "") {
    ASSERT_EQ(tbl_append_blank(), 0);
    const GroupReportFieldRefs& r = rpt_group_refs;
    tbl_put_text(r.ticker, ticker);
    tbl_put_text(r.type, type);
    tbl_put_number(r.rsr, rsr);
    tbl_put_number(r.mac, mac);
    tbl_put_number(r.ts, ts);
    tbl_put_text(r.bkout, bkout);
    tbl_put_text(r.wt_dmi, mark);
    tbl_write_record();
  }
  // Keys are cut at the first blank of the padded ticker, while values keep their padding. A
  // repeated ticker would overwrite the earlier entry, so rows need distinct ones.
  std::map<std::string, std::string> column(const TableFieldRef& ref) {
    std::map<std::string, std::string> out;
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
      std::string t = tbl_text(rpt_group_refs.ticker);
      out[t.substr(0, t.find(' '))] = tbl_text(ref);
    }
    return out;
  }
};

}  // namespace

TEST_F(GroupTables, WeightsPerKind) {
  add("GA", "G", 10, 2.0);
  add("GB", "A", 20, -4.0);
  add("GC", "U", 19.55556, -3.8, 0, "", " **");
  add("SA", "S", 5, 1.0);
  add("SB", "S", 5, 0.5);
  // Element 0 bounds rsr and element 1 bounds mac. GC's rsr weight is (19.55556 - 10) / (20 - 10)
  // * 99 = 94.6.
  const double gmax[5] = {20, 2.0, 0, 0, 0}, gmin[5] = {10, -4.0, 0, 0, 0};
  const double smax[5] = {5, 1.0, 0, 0, 0}, smin[5] = {5, 0.5, 0, 0, 0};
  ASSERT_EQ(rpt_compute_group_weights(1, gmax, gmin), 0);
  ASSERT_EQ(rpt_compute_group_weights(0, smax, smin), 0);
  const GroupReportFieldRefs& r = rpt_group_refs;
  // SA and SB share one rsr, so their range is zero and the weight must be 0.
  EXPECT_EQ(column(r.wt_rsr), (std::map<std::string, std::string>{
                                  {"GA", "   0 "}, {"GB", "  99 "}, {"GC", "  95 "},
                                  {"SA", "   0 "}, {"SB", "   0 "}}));
  // Mac is scaled from zero, not from the minimum, and negatives stand in brackets: GC is 3.8 /
  // 4.0 * 99 = 94, SB is 0.5 / 1.0 * 99 = 49.5, shown as 50.
  EXPECT_EQ(column(r.wt_mac), (std::map<std::string, std::string>{
                                  {"GA", "  99 "}, {"GB", " (99)"}, {"GC", " (94)"},
                                  {"SA", "  99 "}, {"SB", "  50 "}}));
  // The mark stays; 94.6 shows as 95 without a star; sectors weigh apart.
  EXPECT_EQ(column(r.wt_dmi)["GC"], " **  ");
  EXPECT_EQ(column(r.star), (std::map<std::string, std::string>{
                                {"GA", "*"}, {"GB", "*"}, {"GC", " "}, {"SA", "*"}, {"SB", " "}}));
}

TEST_F(GroupTables, FailedWeightWriteIsReturned) {
  add("GA", "G", 10, 2.0);
  add("GB", "G", 20, -4.0);
  // Pending rows go out first, so that what fails below is the weighting pass's own write.
  ASSERT_EQ(tbl_flush(), 0);
  // The table's descriptor turned read-only under the layer: every record
  // write fails.
  const auto table_file = std::filesystem::canonical(rpt_group_file_path(0, GROUP_FILE_TABLE));
  int fd = -1;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path(), ec) == table_file)
      fd = std::stoi(e.path().filename().string());
  }
  ASSERT_GE(fd, 0);
  const int read_only = open(table_file.c_str(), O_RDONLY);
  ASSERT_GE(read_only, 0);
  // dup2 swaps the open file behind the same descriptor number, so the table layer keeps using fd;
  // it stays open when read_only is closed.
  ASSERT_EQ(dup2(read_only, fd), fd);
  close(read_only);
  const double gmax[5] = {20, 2.0, 0, 0, 0}, gmin[5] = {10, -4.0, 0, 0, 0};
  EXPECT_EQ(rpt_compute_group_weights(1, gmax, gmin), TBL_ERR_WRITE);
}

TEST_F(GroupTables, SortOrdersAndScores) {
  add("B", "G", 0, 0, 40);
  add("C", "G", 0, 0, -10, "X");
  add("A", "G", 0, 0, 40);
  ASSERT_EQ(rpt_index_group_report(0, table), 0);
  ASSERT_GE(tbl_index_open(rpt_group_file_path(0, GROUP_FILE_TS_INDEX)), 0);
  std::string order;
  for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1))
    order += tbl_text(rpt_group_refs.ticker).substr(0, 1);
  // Highest ts comes first and equal values go by ticker: A and B tie at 40, C has -10.
  EXPECT_EQ(order, "ABC");
  ASSERT_GE(tbl_index_open(rpt_group_file_path(0, GROUP_FILE_BREAKOUT_INDEX)), 0);
  ASSERT_EQ(tbl_seek("X"), 0);
  EXPECT_EQ(tbl_text(rpt_group_refs.ticker).substr(0, 1), "C");

  EXPECT_EQ(rpt_group_score(0.3f, 0.5f), -50.0f);
  EXPECT_EQ(rpt_group_score(0.5f, 0.5f), 50.0f);
  // 25.0 / 2 = 12.5 rounds up to 13, 24.8 / 2 = 12.4 goes down to 12, and a zero count gives 0.
  EXPECT_EQ(rpt_average_delta(25.0, 2), 13);
  EXPECT_EQ(rpt_average_delta(24.8, 2), 12);
  EXPECT_EQ(rpt_average_delta(5.0, 0), 0);
}

TEST_F(GroupTables, ProgressScreen) {
  rpt_show_group_progress(0);
  const uint8_t* v = video_memory();
  // A cell is two bytes, character then attribute, in rows of 80: row 2, column 33 starts at byte
  // (2 * 80 + 33) * 2 = 386.
  auto ch = [&](int row, int col) { return v[(row * 80 + col) * 2]; };
  auto text = [&](int row, int col, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(ch(row, col + static_cast<int>(i))));
    return s;
  };
  EXPECT_EQ(text(0, 31, 13), "ORV Lodestock");
  EXPECT_NE(text(1, 0, 80).find(" Generating Daily Group/Sector Reports "), std::string::npos);
  EXPECT_EQ(ch(1, 12), 209);
  EXPECT_NE(ch(1, 51), 209);
  EXPECT_EQ(ch(3, 12), 197);
  EXPECT_EQ(ch(3, 51), 197);
  EXPECT_EQ(ch(23, 12), 207);
  EXPECT_EQ(ch(23, 51), 207);
  for (int row : {2, 4, 22}) EXPECT_EQ(ch(row, 12), 179) << row;
  EXPECT_EQ(text(2, 2, 10), "ticker  ty");
  EXPECT_EQ(text(2, 33, 15), "Generating ....");
  EXPECT_TRUE(v[(2 * 80 + 33) * 2 + 1] & 0x80);  // blinking
  EXPECT_EQ(text(2, 55, 23), "ts    dts      er   num");
}

TEST_F(GroupTables, DamagedControlRecordGivesEmptyTexts) {
  tbl_select(control);
  ASSERT_EQ(tbl_append_blank(), 0);
  tbl_put_number(rpt_group_summary_refs.ts_up, 3);
  // With a negative total, the count of 3 must not reach the texts, which read as all zeros.
  tbl_put_number(rpt_group_summary_refs.total, -2);
  tbl_write_record();
  tbl_close_all();
  std::string date = "x", groups, sectors;
  ASSERT_EQ(rpt_read_group_summary(0, date, groups, sectors), 0);
  EXPECT_EQ(date, "");
  EXPECT_EQ(groups, "Score  0+ 0-    Delta  0+ 0-    Ave Delta  0+ 0-");
  EXPECT_EQ(sectors, groups);
}
