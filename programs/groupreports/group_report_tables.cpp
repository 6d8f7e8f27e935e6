// Creating, indexing, reading and opening the group report table set.
#include "programs/groupreports/group_report_tables.h"

#include <cctype>
#include <cmath>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "common/file_error.h"
#include "common/text_format.h"
#include "market/report_bindings.h"
#include "market/report_fields.h"
#include "market/report_index_build.h"
#include "market/report_paths.h"
#include "market/report_table_date.h"
#include "platform/files.h"
#include "platform/tables/tables.h"

namespace {

// Builds the report table, its control table and its sort indexes on disk, and reopens them later
// for a report. Creating binds the shared field references, through which rows are then written;
// indexing follows on the filled table. Opening reads the summary first, then leaves the report
// table open under one index. Each of these paths binds the references again, because later reads
// and writes go through them.
std::string path_of(int weekly, int type) { return rpt_group_file_path(weekly, type); }

// Index types are consecutive numbers, so the loops run from 3 up to this one: 3 alone for weekly,
// 3 to 5 for daily.
int last_index_type(int weekly) { return weekly ? GROUP_FILE_TS_INDEX : GROUP_FILE_TICKER_INDEX; }

// A new table beside old indexes would be described by an older order.
void delete_old_indexes(int weekly) {
  for (int type = GROUP_FILE_TS_INDEX; type <= last_index_type(weekly); ++type) {
    const std::string path = path_of(weekly, type);
    // Repeats while the delete returns 0; the bound of 16 ends the loop even if it never returns
    // anything else.
    for (int tries = 0; tries < 16 && plat_delete(path) == 0; ++tries) {
    }
  }
}

// The caller must rule out a total of 0, as the division is unchecked. 3 of 5 gives 0.6 and the
// text 60.
std::string percent_of(long part, long total) {
  char text[kPercentTextBytes];
  char trimmed[kPercentTextBytes];
  txt_percent_text(0, static_cast<float>(static_cast<double>(part) / static_cast<double>(total)),
                   text);
  return txt_filter(trimmed, text, TXT_DROP_BLANKS);
}

// A count field read back; a damaged one (overflow mark, not finite) is 0.
long count_of(const TableFieldRef& ref) {
  const double v = tbl_number(ref);
  // Tested before the cast, because converting a double beyond the range of long is undefined;
  // 1.0e9 fits even a 32-bit long.
  if (!std::isfinite(v) || std::fabs(v) > 1.0e9) return 0;
  return static_cast<long>(v);
}

GroupSummaryCounts read_counts() {
  const GroupSummaryFieldRefs& r = rpt_group_summary_refs;
  GroupSummaryCounts c;
  c.ts_up = count_of(r.ts_up);
  c.ts_dn = count_of(r.ts_dn);
  c.dts_up = count_of(r.dts_up);
  c.dts_dn = count_of(r.dts_dn);
  c.adts_up = count_of(r.adts_up);
  c.adts_dn = count_of(r.adts_dn);
  c.total = count_of(r.total);
  return c;
}

}  // namespace

const char* rpt_group_index_expression(int type) {
  switch (type) {
    // Subtracting from 200 makes an ascending key give descending scores: TS 98 becomes 102.00000
    // and sorts before TS 97 with 103.00000. The fixed width keeps text order equal to number
    // order, and the ticker orders equal scores.
    case GROUP_FILE_TS_INDEX: return "STR(200-TS,10,5)+TICKER";
    case GROUP_FILE_BREAKOUT_INDEX: return "BKOUT+TICKER";
    case GROUP_FILE_TICKER_INDEX: return "TICKER";
    default: return "";
  }
}

int16_t rpt_create_group_tables(int weekly, int& table, int& control) {
  delete_old_indexes(weekly);
  const std::string table_path = path_of(weekly, GROUP_FILE_TABLE);
  table = rpt_create_table(table_path, kGroupReportFields, kGroupReportFieldCount);
  // On a failure here the control handle stays as the caller set it.
  int16_t result = ferr_check_negative_handle(table, table_path);
  if (result != 0) return result;
  rpt_bind_group_fields();
  const std::string control_path = path_of(weekly, GROUP_FILE_CONTROL);
  control = rpt_create_table(control_path, kGroupSummaryFields, kGroupSummaryFieldCount);
  result = ferr_check_negative_handle(control, control_path);
  if (result == 0) rpt_bind_group_summary_fields();
  return result;
}

int16_t rpt_index_group_report(int weekly, int table) {
  int result = tbl_select(table);
  for (int type = GROUP_FILE_TS_INDEX; type <= last_index_type(weekly) && result == 0; ++type) {
    const std::string path = path_of(weekly, type);
    result = rpt_make_index(tbl_index_create(path, rpt_group_index_expression(type), 1, 0, nullptr),
                            path);
  }
  return static_cast<int16_t>(result);
}

std::string rpt_group_summary_line(const GroupSummaryCounts& c) {
  // Score and Delta are shares of the total, while Ave Delta is written as plain counts and so
  // appears even without a total.
  auto share = [&](long part) { return c.total > 0 ? percent_of(part, c.total) : std::string("0"); };
  return "Score  " + share(c.ts_up) + "+ " + share(c.ts_dn) + "-    Delta  " + share(c.dts_up) +
         "+ " + share(c.dts_dn) + "-    Ave Delta  " + std::to_string(c.adts_up) + "+ " +
         std::to_string(c.adts_dn) + "-";
}

void rpt_group_summary_texts(std::string& date_text, std::string& groups_line,
                             std::string& sectors_line) {
  date_text.clear();
  GroupSummaryCounts groups, sectors;
  // The first record holds the groups and the date, the second the sectors. A missing record
  // leaves its counts at zero, and an invalid date leaves the text empty.
  if (tbl_go_top() == TBL_OK) {
    const std::string date = tbl_date(rpt_group_summary_refs.rpt_date);
    if (rpt_valid_table_date(date)) date_text = dt_serial_to_text(dt_layout_text_to_serial(4, date));
    groups = read_counts();
    if (tbl_skip(1) == TBL_OK) sectors = read_counts();
  }
  groups_line = rpt_group_summary_line(groups);
  sectors_line = rpt_group_summary_line(sectors);
}

int16_t rpt_read_group_summary(int weekly, std::string& date_text, std::string& groups_line,
                               std::string& sectors_line) {
  const std::string path = path_of(weekly, GROUP_FILE_CONTROL);
  const int control = rpt_open_control_table(path);
  if (control < 0) return 1;
  rpt_bind_group_summary_fields();
  rpt_group_summary_texts(date_text, groups_line, sectors_line);
  tbl_close(control);
  return 0;
}

int16_t rpt_open_group_report(int weekly, int code, std::string& date_text,
                              std::string& groups_line, std::string& sectors_line) {
  int result = tbl_close_all();
  if (result != 0) return static_cast<int16_t>(result);
  result = rpt_read_group_summary(weekly, date_text, groups_line, sectors_line);
  if (result == 0) {
    const int table = tbl_open(path_of(weekly, GROUP_FILE_TABLE));
    // An empty table counts as a missing one, so that the caller computes it; the count is asked
    // only after a successful open.
    if (table < 0 || tbl_record_count() == 0) result = 1;
  }
  if (result == 0) {
    rpt_bind_group_fields();
    const int type = code == kGroupBreakoutReportCode ? GROUP_FILE_BREAKOUT_INDEX
                                                      : GROUP_FILE_TS_INDEX;
    // A missing index gives the same 1 as a missing table, which makes the main program compute
    // the set anew.
    if (tbl_index_open(path_of(weekly, type)) < 0) result = 1;
  }
  if (result == 0) tbl_go_top();
  if (result != 0) tbl_close_all();
  return static_cast<int16_t>(result);
}
