// Holiday rules, holiday.idx and the trading-day test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/day_numbers.h"
#include "common/market_calendar.h"
#include "testsupport/testsupport.h"

namespace {

// Runs a test inside a fresh working directory with a fresh calendar.
struct CalendarDir {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  CalendarDir() {
    reset_platform();
    // A year of 0 makes the next lookup start afresh from the file in the current directory.
    // Without it the years kept from an earlier test would answer.
    dt_holiday_year = 0;
    dt_clear_holidays();
    std::strcpy(dt_holidays.names[0], "New Year's Day");
  }
};

// Builds one record byte by byte: the year in two bytes, low byte first, then ten names of 20
// bytes, then ten day numbers from byte 202, also low byte first. That makes 222 bytes. Names
// other than the first stay empty.
std::string holiday_record(int year, const std::string& first_name, const DayNumber* days) {
  std::string r(kHolidayRecordBytes, '\0');
  r[0] = static_cast<char>(year & 0xFF);
  r[1] = static_cast<char>(year >> 8);
  r.replace(2, first_name.size(), first_name);
  for (int i = 0; i < kHolidays; ++i) {
    r[202 + 2 * i] = static_cast<char>(days[i] & 0xFF);
    r[203 + 2 * i] = static_cast<char>((days[i] >> 8) & 0xFF);
  }
  return r;
}

}  // namespace

TEST(MarketCalendar, DefaultRules) {
  dt_default_holidays(1995);
  // Day and month of each holiday, in the order of the table. A day of 0 marks an entry without a
  // date, which is stored as day number 0.
  const int expected[10][2] = {{2, 1},  {20, 2}, {14, 4}, {29, 5}, {4, 7},
                               {4, 9},  {23, 11}, {25, 12}, {0, 0}, {0, 0}};
  for (int i = 0; i < 10; ++i) {
    DayNumber want = expected[i][0] ? dt_serial_of_date(expected[i][0], expected[i][1], 1995) : 0;
    EXPECT_EQ(dt_holidays.days[i], want) << i;
  }
  dt_default_holidays(2011);  // 1 January a Saturday: no New Year's holiday
  EXPECT_EQ(dt_holidays.days[0], 0);
  // A holiday on a Sunday moves to the Monday after it, and one on a Saturday to the Friday
  // before: 4 July becomes the 5th and 25 December the 24th.
  dt_default_holidays(2004);  // 4 July a Sunday, 25 December a Saturday
  EXPECT_EQ(dt_holidays.days[4], dt_serial_of_date(5, 7, 2004));
  EXPECT_EQ(dt_holidays.days[7], dt_serial_of_date(24, 12, 2004));
  EXPECT_EQ(dt_holidays.days[2], dt_serial_of_date(9, 4, 2004));
}

TEST(MarketCalendar, CreatesTheFileInAnEmptyDirectory) {
  CalendarDir cd;
  dt_holidays = HolidayTable{{"New Year's Day", "Presidents' Day", "Good Friday", "Memorial Day",
                              "Independence Day", "Labor Day", "Thanksgiving Day",
                              "Christmas Day", "Other", "Other"},
                             {}};
  // The first lookup finds no file, computes the year and writes it. The result 7 means a holiday;
  // other days give their weekday with Monday as 0, so Thursday is 3.
  EXPECT_EQ(dt_market_weekday(5583), 7);  // Good Friday 1995
  EXPECT_EQ(dt_market_weekday(5582), 3);
  EXPECT_EQ(dt_market_weekday(5484), 3);
  const std::string file = read_file(cd.dir.file("holiday.idx"));
  ASSERT_EQ(file.size(), 5772u);
  // Records are placed by year from 1970 on: 1995 is record 25 and starts at 25 * 222 = 5550. The
  // skipped years are filled with zeros, and the file ends after this record, at 5772.
  EXPECT_EQ(file.find_first_not_of('\0'), 5550u);
  EXPECT_EQ(file.substr(5550, 2), "\xCB\x07");
  EXPECT_EQ(file.substr(5552, 20), std::string("New Year's Day") + std::string(6, '\0'));
  // Day numbers are stored low byte first: 69 15 is 0x1569 = 5481, which is 2 January 1995. The
  // last two entries have no date and stay zero.
  EXPECT_EQ(file.substr(5752, 20),
            std::string("\x69\x15\x9A\x15\xCF\x15\xFC\x15\x20\x16\x5E\x16\xAE\x16\xCE\x16", 16) +
                std::string(4, '\0'));
}

TEST(MarketCalendar, RecordFoundIsUsedUnchanged) {
  CalendarDir cd;
  DayNumber days[kHolidays] = {5482};  // 3 January 1995 only
  const std::string file = std::string(25 * kHolidayRecordBytes, '\0') +
                           holiday_record(1995, "Snow Day", days);
  write_file(cd.dir.file("HOLIDAY.IDX"), file);
  // Using a record that is already there must not need write access. The comparison of the file's
  // bytes further down also covers root, whom the permission bits do not stop.
  chmod(cd.dir.file("HOLIDAY.IDX").c_str(), 0444);
  EXPECT_EQ(dt_market_weekday(5482), 7);
  EXPECT_EQ(dt_market_weekday(5583), 4);  // no Good Friday in this record
  EXPECT_STREQ(dt_holidays.names[0], "Snow Day");
  EXPECT_EQ(read_file(cd.dir.file("HOLIDAY.IDX")), file);
  // 31 December counts against its own year.
  EXPECT_EQ(dt_market_weekday(dt_serial_of_date(31, 12, 1995)), 6);
}

TEST(MarketCalendar, ForeignShortOrUnwritableRecordsTakeTheDefaults) {
  CalendarDir cd;
  DayNumber days[kHolidays] = {5482};
  // A record of 1994 stored where 1995 belongs, then a short tail.
  write_file(cd.dir.file("holiday.idx"), std::string(25 * kHolidayRecordBytes, '\0') +
                                             holiday_record(1994, "X", days) + "\xCC\x07Short");
  // A record counts only if the year inside it matches its place. This one says 1994 in the place
  // of 1995, so the default holidays are used and written over it.
  EXPECT_EQ(dt_load_holidays(1995), 1);
  EXPECT_EQ(dt_holidays.days[2], 5583);
  // The tail carries the right year, 0x07CC = 1996, but has just 7 bytes, so it is not used
  // either. Writing the defaults completes it, and the file then holds 27 whole records.
  EXPECT_EQ(dt_load_holidays(1996), 1);
  EXPECT_EQ(dt_holidays.days[2], dt_serial_of_date(5, 4, 1996));
  const std::string file = read_file(cd.dir.file("holiday.idx"));
  EXPECT_EQ(file.size(), 27u * kHolidayRecordBytes);
  EXPECT_EQ(file.substr(25 * kHolidayRecordBytes, 2), "\xCB\x07");
  // There is no place for years before 1970. Loading one fails and leaves an empty table, and
  // saving one is refused.
  EXPECT_EQ(dt_load_holidays(1969), 0);
  EXPECT_EQ(dt_holidays.days[2], 0);
  EXPECT_EQ(dt_save_holidays(1969), 0);

  // A name that cannot be opened or written keeps the computed table.
  std::filesystem::remove(cd.dir.file("holiday.idx"));
  // A directory with the file's name cannot be opened for writing, not even by root, so both the
  // load and the save meet an error.
  std::filesystem::create_directory(cd.dir.file("holiday.idx"));
  dt_holiday_year = 0;
  EXPECT_EQ(dt_market_weekday(5583), 7);
  EXPECT_EQ(dt_save_holidays(1995), 0);
  EXPECT_EQ(dt_holidays.days[2], 0);  // a failed save clears
  EXPECT_EQ(dt_market_weekday(dt_serial_of_date(1, 1, 1969)), 2);  // before 1970: no holidays
}

TEST(MarketCalendar, YearsOfARunAreKeptUntilAFreshStart) {
  CalendarDir cd;
  DayNumber snow[kHolidays] = {5482};  // 3 January 1995
  DayNumber none[kHolidays] = {};
  // Writes valid records for both 1994 and 1995, so that changing between the years reads them and
  // does not fall back on the defaults.
  auto write_years = [&](const DayNumber* days1995) {
    write_file(cd.dir.file("HOLIDAY.IDX"), std::string(24 * kHolidayRecordBytes, '\0') +
                                               holiday_record(1994, "", none) +
                                               holiday_record(1995, "", days1995));
  };
  write_years(snow);
  EXPECT_EQ(dt_market_weekday(5482), 7);
  EXPECT_EQ(dt_market_weekday(5480), 6);  // 1 January 1995, then 1994
  EXPECT_EQ(dt_market_weekday(dt_serial_of_date(30, 12, 1994)), 4);
  // Changes the file behind the calendar's back. The year already loaded keeps answering until
  // dt_holiday_year is set to 0, after which the day is an ordinary Tuesday, 1.
  write_years(none);
  EXPECT_EQ(dt_market_weekday(5482), 7);  // the kept year, not the file
  dt_holiday_year = 0;
  EXPECT_EQ(dt_market_weekday(5482), 1);
  // A saved year is read again.
  dt_market_weekday(dt_serial_of_date(30, 12, 1994));
  // The last lookup was for 1994, so the table is filled by hand and saved under 1995. The final
  // lookup must then see the new holiday, although the year kept before had none.
  std::memcpy(dt_holidays.days, snow, sizeof snow);
  ASSERT_EQ(dt_save_holidays(1995), 1);
  EXPECT_EQ(dt_market_weekday(5482), 7);
}
