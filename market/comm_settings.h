// The communication settings (QRMCOMM.IDX): market hours, the expected data
// day, the report options and the fundamentals programs' settings.
#pragma once
#include "common/day_numbers.h"

constexpr const char* kCommSettingsFileName = "QRMCOMM.IDX";

// Expected last complete data day, the trading day before it and whether
// the market is open on the data date now (0 or 1).
void cfg_expected_data_day(DayNumber data_date, DayNumber& expected_day, DayNumber& previous_day,
                           int& intraday);

// The five Y/N options at 372 ("NNNNN" when the file cannot be read).
void cfg_read_report_flags(char five_flags[6]);

// Mode 0 reads the three settings; mode 1 writes `digit246` (0-5, else 5).
// 0; -1 missing file or short block; the open check's result; the close
// error; -2 for another mode.
int cfg_fund_settings(int mode, int& digit5, int& digit246, int& number21);
