// Currency tests of the report batch steps.
#include "programs/batchdriver/currency_tests.h"

#include <fcntl.h>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "market/comm_settings.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_checks.h"
#include "market/report_dir.h"
#include "market/report_table_date.h"
#include "platform/files.h"
#include "platform/tables/tables.h"
#include "programs/batchdriver/portfolio_tables.h"
#include "programs/fundreport/fund_report_tables.h"
#include "programs/marketlog/market_log_file.h"

namespace {

// Judges whether stored report data is current by comparing a date and an intraday mark with the
// expected data day. The two table tests share read_control, which opens a control table, binds
// its family's fields, copies both values out and closes it before anything is compared; the
// Market Log test takes the same two facts from a file header. Data that cannot be read gives 0.
constexpr int kHoliday = 7;

// The binding points the shared date and intraday references at the open table, so read_control
// can read through them whatever the family.
void bind_family(int family) {
  switch (family) {
    case RPT_FAMILY_STOCK:
      rpt_bind_summary_fields();
      break;
    case RPT_FAMILY_FUND:
      rpt_bind_fund_control_fields();
      break;
    case RPT_FAMILY_GROUP:
      rpt_bind_group_summary_fields();
      break;
    default:
      pft_bind_control_fields();
      break;
  }
}

// The control record's date and intraday mark; false when the table is
// missing, empty (then deleted), unreadable or its date no valid day.
bool read_control(const std::string& path, int family, DayNumber& day, bool& intraday) {
  // Checked first because bind_family's default case would bind any other number as a portfolio
  // table.
  if (family < RPT_FAMILY_STOCK || family > RPT_FAMILY_PORTFOLIO) return false;
  const int control = rpt_open_control_table(path);
  if (control < 0) return false;
  bind_family(family);
  const std::string date = tbl_date(rpt_control_date_ref);
  intraday = tbl_logical(rpt_control_intraday_ref);
  tbl_close(control);
  if (!rpt_valid_table_date(date)) return false;
  day = dt_layout_text_to_serial(4, date);
  return true;
}

// With e a Tuesday and p the Monday before it, Monday passes only while i is set.
bool is_expected_day(DayNumber data_date, DayNumber day) {
  DayNumber e = 0, p = 0;
  int i = 0;
  cfg_expected_data_day(data_date, e, p, i);
  return day == e || (i && day == p);
}

}  // namespace

int rpt_control_is_today(DayNumber data_date, const std::string& path, int family) {
  DayNumber day = 0;
  bool intraday = false;
  if (!read_control(path, family, day, intraday) || intraday) return 0;
  return is_expected_day(data_date, day) ? 1 : 0;
}

int rpt_control_in_week(DayNumber data_date, int& last_day, const std::string& path, int family) {
  DayNumber day = 0;
  bool intraday = false;
  const bool readable = read_control(path, family, day, intraday);
  const DayNumber today = prm_today_weekday();
  DayNumber e = 0, p = 0;
  int i = 0;
  cfg_expected_data_day(today < data_date ? today : data_date, e, p, i);
  // Steps back over holidays to a trading day; the 30-step limit ends the loop whatever the
  // calendar returns.
  for (int guard = 0; guard < 30 && dt_market_weekday(e) == kHoliday; ++guard) --e;
  if (!readable) {
    day = static_cast<DayNumber>(e - 10);
    intraday = true;
  }
  DayNumber start = 0, end = 0;
  rpt_week_bounds(e, start, end);
  last_day = end == e ? 1 : 0;
  // With a window of 100 to 104, e = 102 accepts unmarked days 100 to 103, while e = 104 demands
  // 104, or p when i is set.
  if (last_day) return day == e || (i && day == p) ? 1 : 0;
  return start <= day && day < end && !intraday ? 1 : 0;
}

int rpt_market_log_is_today(DayNumber data_date) {
  const std::string path = rpt_report_dir() + "MARKET.LOG";
  const int fd = plat_open(path, O_RDONLY);
  if (ferr_check_open_handle(fd, path, 1) != 0) return 0;
  uint8_t block[kBlockBytes] = {};
  const int16_t got = blk_read_block(fd, 1, block);
  blk_close_file(fd);
  // A failed or short read stops here, before a partly filled block is decoded.
  if (got < kBlockBytes) return 0;
  MarketLogHeader header;
  mlog_decode_header(block, header);
  if (header.intraday != 0) return 0;
  return is_expected_day(data_date, header.data_day) ? 1 : 0;
}
