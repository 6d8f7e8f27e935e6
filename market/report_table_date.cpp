// Report control tables: open on the record, check the date text.
#include "market/report_table_date.h"

#include <cctype>

#include "common/day_numbers.h"
#include "platform/files.h"
#include "platform/tables/tables.h"

// Guards the use of a control table: one function opens it only with a record to read, the other
// accepts its date text only as a real day in range.
int rpt_open_control_table(const std::string& path) {
  const int control = tbl_open(path);
  if (control < 0) return -1;
  if (tbl_go_top() == TBL_OK) return control;
  // Counted while the table is still open; a table with records that fails to position is kept.
  const bool empty = tbl_record_count() == 0;
  tbl_close(control);
  if (empty) plat_delete(path);
  return -1;
}

bool rpt_valid_table_date(const std::string& text) {
  // Exactly eight digits, so std::stoi cannot throw.
  if (text.size() != 8) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(4, 2));
  const int day = std::stoi(text.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > dt_month_length(year, month)) return false;
  const long serial = dt_serial_wide(day, month, year);
  return serial >= kDayNumberMin && serial <= kDayNumberMax;
}
