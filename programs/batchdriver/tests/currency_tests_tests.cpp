// The batch driver's currency tests in process: the weekly window by the
// weekday of the expected day, the daily test, the Market Log header, and
// the control tables that must read as stale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "common/dialog_wait.h"
#include "common/market_calendar.h"
#include "market/report_dir.h"
#include "platform/files.h"
#include "programs/batchdriver/batch_steps.h"
#include "programs/batchdriver/tests/batch_dir.h"
#include "programs/batchdriver/tests/batch_tables.h"

namespace {

// The tests take their days from January 1995, where the 1st is a Sunday, so the 6th and the 13th
// are Fridays.
DayNumber jan(int day) { return dt_serial_of_date(day, 1, 1995); }
std::string text(DayNumber d) { return dt_serial_to_layout_text(4, d); }

// The currency tests take the family as an argument, and each family has its own field list, so
// the table cases are repeated for all four.
constexpr int kFamilies[] = {RPT_FAMILY_STOCK, RPT_FAMILY_FUND, RPT_FAMILY_GROUP,
                             RPT_FAMILY_PORTFOLIO};

// Gives each test an empty directory as the current one, with the table layer running. The member
// order matters: cwd is built from dir.path, so dir has to come first.
class Currency : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path};
  // A clock in February puts today well after the January data dates, so neither the market hours
  // nor today's date affects a case unless it sets its own clock.
  void SetUp() override { start("1995-02-01 12:00:00"); }
  void TearDown() override {
    tbl_shutdown();
    // This flag and the holiday year are global, so they are put back for the tests that follow in
    // the same process.
    sys_batch_run = 0;
    dt_holiday_year = 0;
  }
  // Can be called again in the middle of a test to move the clock, and for that reason it shuts
  // the table layer down before setting it up anew. Files already in the directory stay.
  void start(const std::string& clock) {
    tbl_shutdown();
    reset_platform({{"ORV_CLOCK", clock}, {"ORV_SCREEN", dir.file("screen.log")}});
    // Marks the process as a batch run, so that an error dialog goes on by itself. Without it the
    // missing field case could wait for a key.
    sys_batch_run = 1;
    rpt_set_report_dir("");
    dt_holiday_year = 0;
    ASSERT_EQ(tbl_init(1, 1, 12, 3000, 0), 0);
  }
};

// The window has two forms. If the expected day is the last trading day of its week, the table
// must carry that very day and its intraday mark does not matter. Otherwise the date may run from
// the last Friday up to, but not including, the next one, and an intraday mark makes the table
// stale. For Tuesday the 10th, the 6th and the 12th both pass.
TEST_F(Currency, WeeklyWindowByTheWeekdayOfTheExpectedDay) {
  // The week of Monday 9 to Friday 13 January 1995; Friday the 6th ends the
  // week before. Data dates before today: e is the data date.
  struct Case {
    const char* label;
    DayNumber data_date;
    std::vector<DayNumber> holidays;
    DayNumber table;
    const char* intraday;
    // last_day is 1 when the expected day closes its week, whether or not the table is current:
    // "Fri, last Friday" expects 0 and 1. For a Saturday or Sunday it is 0, and the window starts
    // at the Friday just past.
    int current, last_day;
  } cases[] = {
      {"Mon, last Friday", jan(9), {}, jan(6), "F", 1, 0},
      {"Mon, Thursday before", jan(9), {}, jan(5), "F", 0, 0},
      {"Mon, intraday", jan(9), {}, jan(6), "T", 0, 0},
      {"Tue, day before Friday", jan(10), {}, jan(12), "F", 1, 0},
      {"Wed, Friday of its week", jan(11), {}, jan(13), "F", 0, 0},
      {"Wed, last Friday", jan(11), {}, jan(6), "F", 1, 0},
      {"Wed, only Thursday off", jan(11), {jan(12)}, jan(6), "F", 1, 0},
      {"Wed, Thursday and Friday off: itself", jan(11), {jan(12), jan(13)}, jan(11), "F", 1, 1},
      {"Wed, Thursday and Friday off: intraday mark ignored", jan(11), {jan(12), jan(13)},
       jan(11), "T", 1, 1},
      {"Wed, Thursday and Friday off: last Friday", jan(11), {jan(12), jan(13)}, jan(6), "F", 0, 1},
      {"Thu, last Friday", jan(12), {}, jan(6), "F", 1, 0},
      {"Thu, Friday off: itself", jan(12), {jan(13)}, jan(12), "F", 1, 1},
      {"Thu itself off: steps back to Wed", jan(12), {jan(12)}, jan(6), "F", 1, 0},
      {"Fri, itself", jan(13), {}, jan(13), "F", 1, 1},
      {"Fri, intraday mark ignored", jan(13), {}, jan(13), "T", 1, 1},
      {"Fri, last Friday", jan(13), {}, jan(6), "F", 0, 1},
      {"Sat, Friday", jan(14), {}, jan(13), "F", 1, 0},
      {"Sun, Friday", jan(15), {}, jan(13), "F", 1, 0},
      {"Sun, Saturday", jan(15), {}, jan(14), "F", 1, 0},
  };
  for (const Case& c : cases) {
    // Removes the holidays of the case before. add_holidays saves to this file and loads it again
    // for each day, so two holidays of one case add up.
    plat_delete("holiday.idx");
    for (DayNumber d : c.holidays) add_holidays({d});
    dt_holiday_year = 0;
    for (int family : kFamilies) {
      write_control_table("CONTROL.DBF", family, text(c.table).c_str(), c.intraday);
      // A value the function does not return, so the check below also shows that last_day was set.
      int last_day = -1;
      EXPECT_EQ(rpt_control_in_week(c.data_date, last_day, "CONTROL.DBF", family), c.current)
          << c.label << " family " << family;
      EXPECT_EQ(last_day, c.last_day) << c.label;
    }
    dt_holiday_year = 0;
  }
  // Today's last weekday bounds the week when the data date is later.
  start("1995-01-10 12:00:00");
  write_control_table("CONTROL.DBF", RPT_FAMILY_STOCK, text(jan(6)).c_str());
  int last_day = -1;
  // Today is Tuesday the 10th, so the data date of Friday the 13th is pulled back to it. The table
  // of the 6th is then current and last_day is 0, where the "Fri, last Friday" case above gets 0
  // and 1 for the same two dates.
  EXPECT_EQ(rpt_control_in_week(jan(13), last_day, "CONTROL.DBF", RPT_FAMILY_STOCK), 1);
  EXPECT_EQ(last_day, 0);
}

// A table dated on the expected day and not marked intraday is current. While the market is open
// on that day, the day before (p) passes too. At 17:00 it no longer does, and at 08:00 the
// expected day itself is still the 10th, so the 10th passes for that reason.
TEST_F(Currency, DailyTestOnTheExpectedDayOrTheDayBeforeWhileOpen) {
  struct Case {
    const char* label;
    const char* clock;
    DayNumber table;
    const char* intraday;
    int current;
  } cases[] = {
      {"d = e", "1995-02-01 12:00:00", jan(11), "F", 1},
      {"d before e", "1995-02-01 12:00:00", jan(10), "F", 0},
      {"d after e", "1995-02-01 12:00:00", jan(12), "F", 0},
      {"marked intraday", "1995-02-01 12:00:00", jan(11), "T", 0},
      {"market open: d = p", "1995-01-11 12:00:00", jan(10), "F", 1},
      {"market open: d = e", "1995-01-11 12:00:00", jan(11), "F", 1},
      {"market closed: d = p", "1995-01-11 17:00:00", jan(10), "F", 0},
      {"before the open: e is the day before", "1995-01-11 08:00:00", jan(10), "F", 1},
  };
  for (const Case& c : cases) {
    // The clock is part of the case, so the platform and the table layer are set up afresh each
    // time.
    start(c.clock);
    for (int family : kFamilies) {
      write_control_table("CONTROL.DBF", family, text(c.table).c_str(), c.intraday);
      EXPECT_EQ(rpt_control_is_today(jan(11), "CONTROL.DBF", family), c.current)
          << c.label << " family " << family;
    }
  }
}

// Tables that exist but cannot give a usable date must read as stale in both tests. The one
// without records is deleted as well, while those with a bad date or a missing field stay on disk.
TEST_F(Currency, UnusableControlTablesAreStale) {
  const DayNumber e = jan(11);
  const std::string day = text(e);
  struct Case {
    const char* label;
    const char* date;  // null: no record
    // An empty list means the family's own fields. The last case passes INTRADAY alone, so the
    // lookup of RPT_DATE has nothing to find.
    std::vector<FieldSpec> fields;
    bool deleted;
  } cases[] = {
      {"empty", nullptr, {}, true},
      {"blank date", "        ", {}, false},
      {"no such month", "19951340", {}, false},
      {"no such day", "19950230", {}, false},
      {"not digits", "1995O111", {}, false},
      {"no RPT_DATE field", day.c_str(), {{"INTRADAY", 'L', 1, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    for (int family : kFamilies) {
      // Written again for each family, because the test of the empty table removes the file.
      write_control_table("CONTROL.DBF", family, c.date, "F", c.fields);
      int last_day = -1;
      EXPECT_EQ(rpt_control_is_today(e, "CONTROL.DBF", family), 0) << c.label << " " << family;
      // The daily test has already deleted the empty table, so the weekly test would just see a
      // missing file, which is checked further down.
      if (!c.deleted) {
        EXPECT_EQ(rpt_control_in_week(e, last_day, "CONTROL.DBF", family), 0) << c.label;
      }
      struct stat st;
      EXPECT_EQ(stat("CONTROL.DBF", &st) != 0, c.deleted) << c.label << " " << family;
    }
  }
  int last_day = -1;
  EXPECT_EQ(rpt_control_is_today(e, "MISSING.DBF", RPT_FAMILY_STOCK), 0);
  EXPECT_EQ(rpt_control_in_week(e, last_day, "MISSING.DBF", RPT_FAMILY_STOCK), 0);
  // A directory under the table's name exists but cannot be opened as a table, which is a
  // different failure from a missing file.
  ASSERT_EQ(mkdir("ADIR.DBF", 0755), 0);
  EXPECT_EQ(rpt_control_is_today(e, "ADIR.DBF", RPT_FAMILY_GROUP), 0);
  EXPECT_EQ(rpt_control_in_week(e, last_day, "ADIR.DBF", RPT_FAMILY_GROUP), 0);
  // A missing field was reported, and the batch went on by itself.
  EXPECT_NE(read_file(dir.file("screen.log")).find("f4ref()"), std::string::npos);
  // A current table is current again in every family.
  for (int family : kFamilies) {
    // After this many failed reads a good table must still pass, so the zeros above cannot come
    // from a table layer that has stopped working.
    write_control_table("CONTROL.DBF", family, day.c_str());
    EXPECT_EQ(rpt_control_is_today(e, "CONTROL.DBF", family), 1) << family;
  }
}

// The log is current under the same day rule as the tables, with its header word in place of the
// intraday field: any value other than 0 tried here makes it stale.
TEST_F(Currency, MarketLogHeader) {
  struct Case {
    const char* label;
    const char* clock;
    int day, intraday;
    // 0 keeps the whole image. The cut to 300 bytes leaves a correct day in the header, yet the
    // log must be refused because its first block is incomplete.
    size_t bytes;
    int current;
  } cases[] = {
      {"the expected day", "1995-02-01 12:00:00", jan(11), 0, 0, 1},
      {"FF FF", "1995-02-01 12:00:00", -1, 0, 0, 0},
      {"intraday word set", "1995-02-01 12:00:00", jan(11), 1, 0, 0},
      {"day before", "1995-02-01 12:00:00", jan(10), 0, 0, 0},
      {"short block", "1995-02-01 12:00:00", jan(11), 0, 300, 0},
      {"market open: day before", "1995-01-11 12:00:00", jan(10), 0, 0, 1},
  };
  for (const Case& c : cases) {
    start(c.clock);
    write_market_log(dir.file("MARKET.LOG"), c.day, c.intraday, c.bytes);
    EXPECT_EQ(rpt_market_log_is_today(jan(11)), c.current) << c.label;
  }
  plat_delete("MARKET.LOG");
  EXPECT_EQ(rpt_market_log_is_today(jan(11)), 0);
}

// A step test answers 0 for nothing to do, 1 for a current table whose reports are to be put out,
// and 2 for a table to compute. Plain 912 acts on selected steps alone. Codes 913 and 914 and
// "generate all" also compute stale tables nobody selected, and then put out a current weekly
// table just when its week is closed: 1 on Friday the 13th, 0 on Wednesday the 11th.
TEST_F(Currency, StepTestsBySelectionCodeAndCurrency) {
  // The stock steps with their control tables in the working directory.
  struct Case {
    const char* label;
    StepTest test;
    DayNumber data_date, table;  // table 0: none
    int code, generate_all;
    bool selected;
    int expected;
  } cases[] = {
      {"912 daily, unselected current", rpt_step_daily_stock, jan(11), jan(11), 912, 0, false, 0},
      {"912 daily, unselected stale", rpt_step_daily_stock, jan(11), 0, 912, 0, false, 0},
      {"912 daily, selected current", rpt_step_daily_stock, jan(11), jan(11), 912, 0, true, 1},
      {"912 daily, selected stale", rpt_step_daily_stock, jan(11), jan(10), 912, 0, true, 2},
      {"913 daily, unselected current", rpt_step_daily_stock, jan(11), jan(11), 913, 0, false, 0},
      {"913 daily, unselected stale", rpt_step_daily_stock, jan(11), 0, 913, 0, false, 2},
      {"914 daily, selected current", rpt_step_daily_stock, jan(11), jan(11), 914, 0, true, 1},
      {"912 all, unselected stale", rpt_step_daily_stock, jan(11), 0, 912, 1, false, 2},
      {"912 weekly, selected current", rpt_step_weekly_stock, jan(11), jan(6), 912, 0, true, 1},
      {"912 weekly, unselected stale", rpt_step_weekly_stock, jan(11), 0, 912, 0, false, 0},
      {"913 weekly Wed, selected current", rpt_step_weekly_stock, jan(11), jan(6), 913, 0, true, 0},
      {"913 weekly Wed, unselected stale", rpt_step_weekly_stock, jan(11), jan(5), 913, 0, false, 2},
      {"913 weekly Fri, selected current", rpt_step_weekly_stock, jan(13), jan(13), 913, 0, true, 1},
      {"913 weekly Fri, unselected current", rpt_step_weekly_stock, jan(13), jan(13), 913, 0, false, 0},
      {"912 all weekly Wed, selected current", rpt_step_weekly_stock, jan(11), jan(6), 912, 1, true, 0},
  };
  for (const Case& c : cases) {
    const int weekly = c.test == rpt_step_weekly_stock;
    const std::string path = weekly ? "WCQRMRPT.DBF" : "DCQRMRPT.DBF";
    // Without this a case with table 0 would find the table of the case before and read it as its
    // own.
    plat_delete(path);
    if (c.table != 0) write_control_table(path, RPT_FAMILY_STOCK, text(c.table).c_str());
    std::string flags(27, 'N');
    // Position 16 is one of the weekly stock step's flags and position 0 one of the daily step's.
    if (c.selected) flags[weekly ? 16 : 0] = 'Y';
    EXPECT_EQ(c.test(c.code, c.generate_all, c.data_date, flags), c.expected) << c.label;
  }

  // Code 912 and nothing computed: a step recomputes when one of its own
  // request positions is set, and does nothing for any other.
  plat_delete("DCQRMRPT.DBF");
  plat_delete("WCQRMRPT.DBF");
  // Together the lists cover all 27 positions. Position 11 is the one shared flag: it belongs to
  // both the daily stock and the daily group step, so setting it makes two steps compute.
  const struct {
    StepTest test;
    std::vector<int> positions;
  } steps[] = {
      {rpt_step_daily_stock, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}},
      {rpt_step_weekly_stock, {16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {rpt_step_mutual_fund, {14}},
      {rpt_step_daily_group, {9, 10, 11}},
      {rpt_step_weekly_group, {25, 26}},
      {rpt_step_market_log, {15}},
      {rpt_step_portfolio, {12, 13}},
  };
  for (const auto& step : steps) {
    for (int p = 0; p < 27; ++p) {
      std::string flags(27, 'N');
      flags[p] = 'Y';
      const bool own = std::find(step.positions.begin(), step.positions.end(), p) !=
                       step.positions.end();
      // The expected 2 relies on the directory holding no control table and no Market Log, so a
      // step that sees its own flag finds its data stale.
      EXPECT_EQ(step.test(912, 0, jan(11), flags), own ? 2 : 0)
          << "step " << (&step - steps) + 1 << " position " << p;
    }
  }
}

// The last case sets this function apart from strchr, which would find the terminating zero at
// position 2.
TEST(CharIndex, FirstPositionOrMinusOne) {
  EXPECT_EQ(txt_char_index('Y', "NNYNY"), 2);
  EXPECT_EQ(txt_char_index('Y', "NNNNN"), -1);
  EXPECT_EQ(txt_char_index('Y', ""), -1);
  EXPECT_EQ(txt_char_index('\0', "NY"), -1);
}

}  // namespace
