// The report tables the Market Log reads, each opened, read and closed.
#include "programs/marketlog/report_summaries.h"

#include <algorithm>
#include <cmath>

#include "common/date_texts.h"
#include "common/text_format.h"
#include "market/access_index.h"
#include "market/report_bindings.h"
#include "market/report_paths.h"
#include "market/report_table_date.h"
#include "platform/tables/tables.h"
#include "programs/groupreports/group_report_tables.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

// Turns records of the daily report tables into header percentages and sector line texts. Each
// control table is opened, bound, checked against the data day, turned from counts into percents
// and closed within one call. The group report table stays open after mlog_open_group_report,
// because each mlog_fill_sector_texts call seeks in it by ticker. The field references are shared
// globals, so they are bound after the open and before the first read.
constexpr int kDaily = 0;
constexpr int kScoreChars = 5;  // a field of 6 with its terminator

// The control table's RPT_DATE is the data day.
bool of_data_day(const TableFieldRef& date_ref, DayNumber data_day) {
  const std::string date = tbl_date(date_ref);
  return rpt_valid_table_date(date) && dt_layout_text_to_serial(4, date) == data_day;
}

// Non-finite numbers count as 0, and the clamp keeps the cast within int, since converting an
// out-of-range double is undefined. Fractions are cut: 0.9 becomes 0.
int count_of(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

std::string padded_symbol(const std::string& symbol) {
  std::string key = symbol.substr(0, 8);
  key.resize(8, ' ');
  return key;
}

}  // namespace

int16_t mlog_share(double part, double whole) {
  const int w = count_of(whole);
  if (w <= 0) return -1;
  // A part outside the whole is held to 0..w, so a damaged count cannot pass 100 percent.
  return acc_percent(std::clamp(count_of(part), 0, w), w);
}

void mlog_stock_summary_pcts(DayNumber data_day, MarketLogHeader& header) {
  const int control = rpt_open_control_table(rpt_stock_file_path(kDaily, STOCK_FILE_CONTROL));
  if (control < 0) return;
  rpt_bind_summary_fields();
  const StockSummaryFieldRefs& r = rpt_summary_refs;
  if (of_data_day(r.rpt_date, data_day)) {
    const double total = tbl_number(r.wal_tot);
    header.wal_up = mlog_share(tbl_number(r.wal_up), total);
    header.wal_down = mlog_share(tbl_number(r.wal_dn), total);
    // The whole is the sum of the two sides: 30 up and 10 down give 75 and 25, and 0 with 0 leaves
    // both at -1.
    const double us = tbl_number(r.u_up) + tbl_number(r.u_dn);
    header.us_up = mlog_share(tbl_number(r.u_up), us);
    header.us_down = mlog_share(tbl_number(r.u_dn), us);
  }
  tbl_close(control);
}

int16_t mlog_group_summary_pcts(DayNumber data_day, MarketLogHeader& header) {
  const int control = rpt_open_control_table(rpt_group_file_path(kDaily, GROUP_FILE_CONTROL));
  if (control < 0) return 1;
  rpt_bind_group_summary_fields();
  const GroupSummaryFieldRefs& r = rpt_group_summary_refs;
  int16_t result = 1;
  if (of_data_day(r.rpt_date, data_day)) {
    const double total = tbl_number(r.total);
    header.score_up = mlog_share(tbl_number(r.ts_up), total);
    header.score_down = mlog_share(tbl_number(r.ts_dn), total);
    header.delta_up = mlog_share(tbl_number(r.dts_up), total);
    header.delta_down = mlog_share(tbl_number(r.dts_dn), total);
    // Moves to the second record, the sectors' one. The percentages set above stay even when this
    // check fails.
    if (tbl_skip(1) == TBL_OK && !tbl_eof() && count_of(tbl_number(r.total)) >= 1) result = 0;
  }
  tbl_close(control);
  return result;
}

int16_t mlog_open_group_report() {
  const int table = tbl_open(rpt_group_file_path(kDaily, GROUP_FILE_TABLE));
  if (table < 0) return 1;
  if (tbl_index_open(rpt_group_file_path(kDaily, GROUP_FILE_TICKER_INDEX)) < 0) {
    tbl_close(table);
    return 1;
  }
  rpt_bind_group_fields();
  return 0;
}

std::string mlog_score_text(double value) {
  char text[kPercentTextBytes];
  // The scaling makes 45.67 into 0.4567, printed as "  46"; -12.3 prints as " (12)".
  std::string s = txt_percent_text(1, static_cast<float>(value * 0.01), text);
  return static_cast<int>(s.size()) > kScoreChars ? std::string(kScoreChars, '*') : s;
}

void mlog_fill_sector_texts(MarketLogSectorLine& line) {
  const std::string key = padded_symbol(line.symbol);
  const GroupReportFieldRefs& r = rpt_group_refs;
  // Both sides are 8 characters wide, so a row fills the line on a whole match alone; otherwise
  // the line keeps what it had.
  if (tbl_seek(key) != TBL_OK || tbl_text(r.ticker) != key) return;
  line.ts = mlog_score_text(tbl_number(r.ts));
  line.dts = mlog_score_text(tbl_number(r.dts));
  const TableFieldRef texts[kSectorTexts] = {r.pup_vr, r.pdown_vr, r.mdosc, r.dirmov, r.mfosc};
  for (int i = 0; i < kSectorTexts; ++i) line.texts[i] = tbl_text(texts[i]).substr(0, 3);
}
