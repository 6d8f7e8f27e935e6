// The group calculation over generated working directories: the tables'
// structure, rows and summary, the indexes and the report open, no data
// and ESC, and the summary line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "analysis/report_criteria.h"
#include "common/dialog_wait.h"
#include "common/market_calendar.h"
#include "common/message_pager.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_paths.h"
#include "platform/tables/tables.h"
#include "platform/video.h"
#include "programs/groupreports/group_calc.h"
#include "programs/groupreports/group_report_tables.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

namespace {

// Runs the group calculation on sample data in a temporary directory and checks the files, rows,
// screen and error log it leaves. A test calls generate, then start, which enters the directory,
// resets the platform with scripted keys and clock, and loads parameters and criteria; only then
// can the calculation run. The table system, batch flag and current directory belong to the whole
// process, so the teardown resets them. Two tests at the end check plain text functions without
// this fixture.
struct GroupCalc : ::testing::Test {
  std::string home = fs::current_path();
  TempDir dir;
  std::string w = dir.file("W");
  ReportCriteria criteria;
  void generate(int groups, int sectors) {
    reset_platform({{"ORV_KEYS", "x x"}, {"ORV_SCREEN", dir.file("gen.log")}});
    SampleOptions o;
    o.dir = w;
    o.stocks = 12;
    o.funds = 2;
    o.groups = groups;
    o.sectors = sectors;
    o.all_current = true;
    o.report_request = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
    o.messages_dir = ORV_MESSAGES_DIR;
    std::string error;
    // A fatal assertion leaves only this helper, so the test body still goes on after a failed
    // generation.
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    dt_holiday_year = 0;
  }
  void start(const std::string& keys = "x x x x x x", const std::string& clock = "1995-01-06 10:00:00",
             const std::string& disk_free = "") {
    // The calculation works with relative paths, so its tables and COMM.ER land in the generated
    // directory.
    fs::current_path(w);
    // The default clock stands one day after 5 January 1995, the report date the daily test
    // expects.
    std::map<std::string, std::string> env = {
        {"ORV_SCREEN", w + "/screen.log"}, {"ORV_CLOCK", clock}, {"ORV_KEYS", keys}};
    if (!disk_free.empty()) env["ORV_DISK_FREE"] = disk_free;
    reset_platform(env);
    dt_holiday_year = 0;
    prm_read_params(0);
    msg_set_file("VEDIVU3.MSG");
    msg_show(0);
    ASSERT_EQ(tbl_init(2, 1, 12, 3000, 0), 0);
    rpt_alloc_criteria(criteria);
    rpt_load_criteria(0, criteria);
  }
  void TearDown() override {
    rpt_free_criteria(criteria);
    msg_show(-1);
    tbl_shutdown();
    sys_batch_run = 0;
    dt_holiday_year = 0;
    // Goes back before the members are destroyed; the next fixture takes its home from the current
    // directory and must not find this temporary one.
    fs::current_path(home);
  }
  // The host path of a DOS path relative to the working directory.
  static std::string host(std::string path) {
    for (char& c : path)
      if (c == '\\') c = '/';
    return path;
  }
  bool exists(int weekly, int type) { return fs::exists(host(rpt_group_file_path(weekly, type))); }

  struct Row {
    std::map<std::string, std::string> f;
  };
  // Every record of a table, field texts by name.
  std::vector<Row> rows(const std::string& path) {
    std::vector<Row> out;
    int t = tbl_open(path);
    // A table that does not open is reported here and gives an empty list, so the caller's count
    // checks fail too.
    EXPECT_GE(t, 0) << path;
    if (t < 0) return out;
    for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
      Row r;
      for (int i = 0; i < tbl_field_count(); ++i) {
        TableFieldRef ref = tbl_field_at(i);
        // The key is the field's position written in decimal, so BKOUT is found under "24".
        r.f[std::to_string(i)] = tbl_text(ref);
      }
      out.push_back(r);
    }
    tbl_close(t);
    return out;
  }
};

// Field positions of the group report table.
enum { TICKER = 0, TYPE = 2, WT_RSR = 8, TS = 13, NUMBER = 17, BKOUT = 24 };
// Throws for a position the row lacks, so a table with too few fields cannot pass as blank.
std::string at(const GroupCalc::Row& r, int field) { return r.f.at(std::to_string(field)); }

}  // namespace

TEST_F(GroupCalc, DailyAndWeeklyPassesOverEveryGroupType) {
  generate(3, 2);
  start();
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  EXPECT_TRUE(exists(0, GROUP_FILE_CONTROL));
  // Structure as other dBASE readers see it.
  std::string table = rpt_group_file_path(0, GROUP_FILE_TABLE);
  std::string control = rpt_group_file_path(0, GROUP_FILE_CONTROL);
  // An independent reader checks the raw layout. A dBASE header takes 32 bytes, 32 more for each
  // field and one terminator: 25 fields give 833 and 9 fields give 321.
  write_file("check.py",
             "import sys\nfrom dbfread import DBF\n"
             "t = DBF(sys.argv[1]); c = DBF(sys.argv[2])\n"
             "assert open(sys.argv[1],'rb').read(1) == b'\\x03'\n"
             "assert (len(t.fields), t.header.headerlen, t.header.recordlen) == (25, 833, 173)\n"
             "assert t.fields[0].name == 'TICKER' and t.fields[24].name == 'BKOUT'\n"
             "assert (len(c.fields), c.header.headerlen, c.header.recordlen) == (9, 321, 45)\n"
             "assert len(list(c)) == 2\n");
  // A failed Python assert ends the script with a nonzero status. The paths need forward slashes,
  // as the shell would take backslashes for escapes.
  EXPECT_EQ(std::system(("/usr/bin/python3 check.py " + host(table) + " " + host(control)).c_str()),
            0);

  auto got = rows(table);
  std::map<std::string, int> types;
  for (const Row& r : got) {
    ++types[at(r, TYPE)];
    EXPECT_NE(at(r, NUMBER), "  ");
  }
  // 3 industry groups, a fund group, 2 sectors, a user group and a group of
  // groups; the 'B' group is passed over.
  EXPECT_EQ(types, (std::map<std::string, int>{{"A", 1}, {"G", 3}, {"M", 1}, {"S", 2}, {"U", 1}}));
  auto summary = rows(control);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(at(summary[0], 0), "19950105");
  EXPECT_EQ(at(summary[0], 1), "F");
  // The first record counts every type except 'S', 1 + 3 + 1 + 1 = 6, and the second the 2
  // sectors.
  EXPECT_EQ(std::stoi(at(summary[0], 8)), 6);
  EXPECT_EQ(std::stoi(at(summary[1], 8)), 2);

  // Indexes, then the report in TS order and in breakout order.
  int t = tbl_open(table);
  ASSERT_EQ(rpt_index_group_report(0, t), 0);
  tbl_close_all();
  for (int type : {3, 4, 5}) EXPECT_TRUE(exists(0, type)) << type;
  std::string date, groups, sectors;
  ASSERT_EQ(rpt_open_group_report(0, 817, date, groups, sectors), 0);
  EXPECT_EQ(date, "01/05/95");
  EXPECT_EQ(groups.rfind("Score  ", 0), 0u);
  EXPECT_EQ(sectors.rfind("Score  ", 0), 0u);
  // Starts far above the scores so that the first row passes; afterwards TS may repeat but not
  // rise, as the 200-TS key demands.
  double previous = 1e9;
  for (int m = tbl_go_top(); m == TBL_OK && !tbl_eof(); m = tbl_skip(1)) {
    double ts = tbl_number(rpt_group_refs.ts);
    EXPECT_LE(ts, previous);
    previous = ts;
  }
  // No close is needed before this, since opening a report closes all tables first. Code 850 takes
  // index type 4 instead of 3.
  ASSERT_EQ(rpt_open_group_report(0, 850, date, groups, sectors), 0);
  tbl_close_all();

  // Weekly: the weekly set only, no breakout marks.
  ASSERT_EQ(rpt_run_group_calc_stage(1, criteria), 0);
  auto weekly = rows(rpt_group_file_path(1, GROUP_FILE_TABLE));
  EXPECT_EQ(weekly.size(), got.size());
  for (const Row& r : weekly) EXPECT_EQ(at(r, BKOUT), " ");
  t = tbl_open(rpt_group_file_path(1, GROUP_FILE_TABLE));
  ASSERT_EQ(rpt_index_group_report(1, t), 0);
  tbl_close_all();
  EXPECT_TRUE(exists(1, 3));
}

TEST_F(GroupCalc, NoDataAndEscapeLeaveNoControlTable) {
  generate(0, 0);
  start();
  sys_batch_run = 1;
  // 3 means no data, which the main program treats as a finished batch step rather than a failure.
  EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 3);
  EXPECT_FALSE(exists(0, GROUP_FILE_CONTROL));
  std::string log = read_file("COMM.ER");
  EXPECT_NE(log.find("No data for Daily Group/Sector Reports"), std::string::npos) << log;
  // Checked before the interactive run below, which does put a screen into the same log.
  EXPECT_EQ(read_file("screen.log").find("=== screen"), std::string::npos);

  sys_batch_run = 0;
  EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 3);
  EXPECT_NE(read_file("screen.log").find("No Report Data"), std::string::npos);
  EXPECT_FALSE(exists(0, GROUP_FILE_CONTROL));
}

TEST_F(GroupCalc, ShortDiskStopsBeforeThePass) {
  generate(2, 1);
  // The last argument sets the free disk space, here too small for the calculation to begin.
  start("x x x", "1995-01-06 10:00:00", "100");
  EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 1);
  EXPECT_FALSE(exists(0, GROUP_FILE_CONTROL));
  EXPECT_NE(read_file("COMM.ER").find("Insufficient disk space"), std::string::npos);
}

TEST_F(GroupCalc, ProgressLinesScrollAndTheWeightBoxIsRestored) {
  // With the three further rows seen in the first test, this makes 22 symbols for the 19 lines
  // from row 4 to 22, so the list has to scroll.
  generate(16, 3);
  start();
  ASSERT_EQ(rpt_run_group_calc_stage(0, criteria), 0);
  const uint8_t* v = video_memory();
  // Text-mode memory holds two bytes a cell, the character before its attribute, and 80 cells a
  // row.
  auto ch = [&](int row, int col) { return v[(row * 80 + col) * 2]; };
  for (int row : {4, 21, 22}) {
    EXPECT_EQ(ch(row, 12), 179) << row;
    EXPECT_EQ(ch(row, 51), 179) << row;
    EXPECT_NE(ch(row, 2), ' ') << row;  // a symbol on every line
  }
  EXPECT_EQ(ch(23, 12), 207);
  std::string box;
  for (int c = 24; c < 57; ++c) box.push_back(static_cast<char>(ch(13, c)));
  EXPECT_EQ(box.find("Calculating"), std::string::npos);
}

TEST_F(GroupCalc, EscapeStopsThePass) {
  generate(2, 1);
  start("!ESC x x x");
  // A stop by key gives 1, not the 3 of missing data, and leaves no control table that a later
  // open could take for a finished set.
  EXPECT_EQ(rpt_run_group_calc_stage(0, criteria), 1);
  EXPECT_FALSE(exists(0, GROUP_FILE_CONTROL));
}

TEST_F(GroupCalc, EmptyControlTableIsDeletedAtOpen) {
  generate(0, 0);
  start();
  int table = -1, control = -1;
  // Both tables are created without a record, which the open must treat as no report at all.
  ASSERT_EQ(rpt_create_group_tables(0, table, control), 0);
  tbl_close_all();
  std::string date, groups, sectors;
  EXPECT_EQ(rpt_open_group_report(0, 817, date, groups, sectors), 1);
  EXPECT_FALSE(exists(0, GROUP_FILE_CONTROL));
}

TEST(GroupSummary, LineTexts) {
  GroupSummaryCounts c{3, 2, 1, 4, 12, 7, 5};
  // Of 5 in total, 3 and 2 are 60 and 40 percent, 1 and 4 are 20 and 80; 12 and 7 stay counts.
  EXPECT_EQ(rpt_group_summary_line(c), "Score  60+ 40-    Delta  20+ 80-    Ave Delta  12+ 7-");
  GroupSummaryCounts none{3, 2, 1, 4, 12, 7, 0};
  EXPECT_EQ(rpt_group_summary_line(none), "Score  0+ 0-    Delta  0+ 0-    Ave Delta  12+ 7-");
}

TEST(GroupMembers, NumberText) {
  EXPECT_EQ(rpt_member_number_text(0), " 0");
  EXPECT_EQ(rpt_member_number_text(99), "99");
  // The text is two characters wide: 99 is the last number that fits, and from 100 on the mark
  // replaces it.
  EXPECT_EQ(rpt_member_number_text(100), "**");
  EXPECT_EQ(rpt_member_number_text(2500), "**");
}
