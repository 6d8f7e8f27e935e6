// Test helpers of the batch driver: working directories made by the sample
// data generator for the report batch (one per data date, copied for each
// case), and the system's files of such a directory set up in process.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/day_numbers.h"
#include "common/market_calendar.h"
#include "market/params.h"
#include "market/report_dir.h"
#include "platform/tables/tables.h"
#include "testsupport/testsupport.h"

// A fresh copy of the --report-batch directory for the data date (YYYY-MM-DD)
// at `work`; `extra` are further generator flags.
inline void make_batch_dir(const std::string& work, const std::string& end,
                           const std::string& extra = "--report-flags NNNNN",
                           int stocks = 12, int days = 400) {
  static std::map<std::string, std::unique_ptr<TempDir>> made;
  const std::string key = end + " " + extra + " " + std::to_string(stocks) + " " +
                          std::to_string(days);
  std::unique_ptr<TempDir>& dir = made[key];
  if (!dir) {
    dir = std::make_unique<TempDir>();
    const std::string command = "'" + built_programs_dir() + "/sampledata' --dir '" +
                                dir->file("w") + "' --seed 3 --stocks " + std::to_string(stocks) +
                                " --funds 2 --groups 3 --sectors 1 --days " +
                                std::to_string(days) + " --end " + end + " --report-batch " +
                                extra + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::filesystem::copy(dir->file("w"), work, std::filesystem::copy_options::recursive);
}

// The platform, the system parameters and the table layer of a working
// directory, in this process, for the scope.
struct InWorkDir {
  ScopedCwd cwd;
  InWorkDir(const std::string& work, const std::string& clock) : cwd(work) {
    reset_platform({{"ORV_CLOCK", clock}});
    dt_holiday_year = 0;
    prm_read_params(0);
    tbl_init(1, 1, 12, 3000, 0);
  }
  ~InWorkDir() {
    tbl_shutdown();
    dt_holiday_year = 0;
    rpt_set_report_dir("");
  }
  InWorkDir(const InWorkDir&) = delete;
  InWorkDir& operator=(const InWorkDir&) = delete;
};

// Makes the days holidays in the directory's calendar.
inline void add_holidays(std::initializer_list<DayNumber> days) {
  for (DayNumber d : days) {
    int day, month, year;
    dt_date_of_serial(d, day, month, year);
    dt_holiday_year = 0;
    ASSERT_EQ(dt_load_holidays(year), 1);
    int slot = 0;
    while (slot < kHolidays && dt_holidays.days[slot] != 0) ++slot;
    ASSERT_LT(slot, kHolidays);
    dt_holidays.days[slot] = d;
    ASSERT_EQ(dt_save_holidays(year), 1);
  }
  dt_holiday_year = 0;
}
