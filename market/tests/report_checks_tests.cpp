// Report run checks: master lists, report dates, disk space and ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/market_calendar.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/report_checks.h"
#include "market/report_dir.h"
#include "market/report_settings.h"
#include "common/dos_services.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"

namespace {

// Runs the checks made before a report starts against a scratch directory, a scripted clock and
// scripted keys. The fixture makes that directory current, so the files a test writes there are
// the ones the checks find. start() rebuilds the platform and the parameters and may be called
// again in mid-test with other keys or disk space, but it leaves files alone. Outcomes are judged
// by return value, by the COMM.ER log and by the screen snapshots.
class ReportChecks : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because it needs dir.path; being destroyed first, it also leaves the
  // directory before dir goes.
  ScopedCwd cwd{dir.path};
  void SetUp() override { start({}); }
  void TearDown() override { sys_batch_run = 0; }
  // The screen log and clock are set after the caller's values, so a test cannot replace them.
  // sys_batch_run is not touched here.
  void start(std::map<std::string, std::string> env) {
    env["ORV_SCREEN"] = dir.file("screen.log");
    env["ORV_CLOCK"] = "2026-03-04 10:00:00";
    reset_platform(env);
    rpt_set_report_dir("");
    prm_params = SystemParams{};
    // The arguments are day, month, year: this is 4 January 1995, a Wednesday, which the date
    // tests build on.
    prm_params.data_date = dt_serial_of_date(4, 1, 1995);
    dt_date_order = DateOrder{};
  }
  std::string log() { return read_file(dir.file("COMM.ER")); }
  std::string screen() { return read_file(dir.file("screen.log")); }
};

TEST_F(ReportChecks, MasterListsAndMarketIndex) {
  EXPECT_EQ(rpt_check_master_lists(0), 0);
  EXPECT_NE(log().find("Master Ticker List not found"), std::string::npos);
  // Empty files are enough to get past the list check, so the next call for list 0 fails on the
  // market index instead.
  write_file(dir.file("TICLIST.DAT"), "");
  write_file(dir.file("TICLIST.IDX"), "");
  EXPECT_EQ(rpt_check_master_lists(1), 0);
  EXPECT_NE(log().find("Group/Sector List not found"), std::string::npos);
  EXPECT_EQ(rpt_check_master_lists(2), 0);
  EXPECT_NE(log().find("Account List not found"), std::string::npos);

  EXPECT_EQ(rpt_check_master_lists(0), 0);
  EXPECT_NE(log().find("Reports:  SPX 01/04/95 Relative Strength Market Index not found"),
            std::string::npos)
      << log();
  write_file(dir.file("spx.idd"), "x");
  EXPECT_EQ(rpt_check_master_lists(0), 1);

  // A symbol that is no plain ticker never builds a path.
  write_file(dir.file("MARKET.IDX"), "../spx\r\n");
  // The log already holds this same message from the SPX check, so it is emptied to make the next
  // search mean something.
  write_file(dir.file("COMM.ER"), "");
  EXPECT_EQ(rpt_check_master_lists(0), 0);
  EXPECT_NE(log().find("Relative Strength Market Index not found"), std::string::npos);
  write_file(dir.file("MARKET.IDX"), " D J I \r\n");
  write_file(dir.file("DJI.DTA"), "x");
  EXPECT_EQ(rpt_check_master_lists(0), 1);
}

TEST_F(ReportChecks, ReportDates) {
  const DayNumber wed = dt_serial_of_date(4, 1, 1995);
  const DayNumber fri = dt_serial_of_date(30, 12, 1994);
  // A weekly run on Wednesday falls back to the last finished week, which ended on Friday 30
  // December.
  EXPECT_EQ(rpt_report_date(912, wed, wed), fri);
  EXPECT_EQ(rpt_report_date(913, wed, wed), fri);
  EXPECT_EQ(rpt_report_date(911, wed, wed), wed);
  // An older file date moves a daily run back to it.
  EXPECT_EQ(rpt_report_date(911, wed, fri), fri);
  EXPECT_EQ(rpt_report_date(912, wed + 2, fri), fri);

  dt_default_holidays(1995);
  int free_slot = 0;
  while (dt_holidays.days[free_slot] != 0) ++free_slot;
  // With Thursday and Friday added as holidays, Wednesday becomes the last trading day of its
  // week, so the weekly date stays on it.
  dt_holidays.days[free_slot] = wed + 1;
  dt_holidays.days[free_slot + 1] = wed + 2;
  ASSERT_EQ(dt_save_holidays(1995), 1);
  EXPECT_EQ(rpt_report_date(912, wed, wed), wed);
  // A holiday expected day goes back first.
  EXPECT_EQ(rpt_report_date(912, wed + 1, wed + 1), wed);
}

TEST_F(ReportChecks, DataDateMismatchShowsHelp) {
  write_file(dir.file("VEDIVU3.MSG"), read_file(std::string(ORV_MESSAGES_DIR) + "/VEDIVU3.MSG"));
  start({{"ORV_KEYS", "ESC ESC ESC ESC ESC ESC"}});
  sys_batch_run = 1;
  rpt_message_file(1);
  // Opening the message file ends batch mode.
  EXPECT_EQ(sys_batch_run, 0);
  // These two dates fit the data date of 4 January: the same day for a daily run and the Friday
  // before for a weekly one. The four below miss on either side, and each shows one help screen.
  rpt_check_data_date(0, "01/04/95");
  rpt_check_data_date(1, "12/30/94");
  const size_t fitting = parse_snapshots(screen()).size();
  EXPECT_EQ(fitting, 0u);
  rpt_check_data_date(0, "01/05/95");
  rpt_check_data_date(0, "01/03/95");
  rpt_check_data_date(1, "12/29/94");
  rpt_check_data_date(1, "01/09/95");
  EXPECT_EQ(parse_snapshots(screen()).size(), 4u) << screen();
  rpt_message_file(0);
}

TEST_F(ReportChecks, DiskSpaceWarning) {
  EXPECT_EQ(rpt_check_disk_space(), 0);  // no price files, no message
  for (int i = 0; i < 420; ++i) write_file(dir.file(numbered("T", i) + ".dta"), "");
  start({{"ORV_DISK_FREE", "21504"}});
  // 21504 bytes is exactly 21 * 1024 and is enough for 420 price files; one byte less brings up
  // the warning.
  EXPECT_EQ(rpt_check_disk_space(), 1);
  start({{"ORV_DISK_FREE", "21503"}, {"ORV_KEYS", "ENTER"}});
  EXPECT_EQ(rpt_check_disk_space(), 0);
  auto shots = parse_snapshots(screen());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[8].find(" WARNING"), std::string::npos);
  EXPECT_EQ(shots[0].rows[10].substr(13), "There is insufficient space on your ORV system drive");
  EXPECT_EQ(shots[0].rows[14].substr(13, 43), "You will need approximately 22K to generate");
  EXPECT_EQ(shots[0].rows[18].substr(13), "Please delete unnecessary files.");
  EXPECT_EQ(video_memory()[(14 * 80 + 13) * 2], ' ');  // screen restored
  EXPECT_NE(log().find("Insufficient disk space - ORV system drive"), std::string::npos);

  start({{"ORV_DISK_FREE", "0"}});
  // No keys are scripted now. In a batch run the warning must give up by itself, which moves the
  // clock on from 10:00 to 10:01.
  sys_batch_run = 1;
  EXPECT_EQ(rpt_check_disk_space(), 0);
  int16_t h, m, sec, hundredths;
  sys_get_time(h, m, sec, hundredths);
  EXPECT_EQ(h * 60 + m, 10 * 60 + 1);
}

TEST_F(ReportChecks, RangeCheck) {
  // The starting extremes lie outside the accepted range, so the first good value replaces both
  // the maximum and the minimum.
  double maxima[6] = {-1111.1, -1111.1, -1111.1, -1111.1, -1111.1, -1111.1};
  double minima[6] = {1111.1, 1111.1, 1111.1, 1111.1, 1111.1, 1111.1};
  EXPECT_EQ(rpt_check_range(1, "ABC", 0, 999.9, maxima, minima), 0);
  EXPECT_DOUBLE_EQ(maxima[0], 999.9);
  EXPECT_DOUBLE_EQ(minima[0], 999.9);
  // NAN and INFINITY are float macros; the casts give the list one element type. Refused values
  // must leave the extremes untouched.
  for (double bad : {1000.0, -1000.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(rpt_check_range(1, "ABC", 0, bad, maxima, minima), -1) << bad;
  }
  EXPECT_DOUBLE_EQ(maxima[0], 999.9);
  EXPECT_EQ(rpt_check_range(0, "XYZ", 3, 5000, maxima, minima), -1);
  EXPECT_NE(log().find("ABC 01/04/95"), std::string::npos) << log();
  EXPECT_NE(log().find(" Range error (RSR) - Check price/volume data for validity"),
            std::string::npos);
  EXPECT_NE(log().find("(21 day OBV)"), std::string::npos);
}

}  // namespace
