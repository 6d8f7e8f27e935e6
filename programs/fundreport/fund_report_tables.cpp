// Mutual fund report tables: paths, bindings, creation, index, date, open.
#include "programs/fundreport/fund_report_tables.h"

#include "common/date_texts.h"
#include "common/file_error.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_fields.h"
#include "market/report_index_build.h"
#include "market/report_table_date.h"
#include "platform/files.h"

// Creates, indexes, dates and opens the tables behind the mutual fund report. The two globals hold
// the field references that records are read and written through; a bind fills them from the table
// selected at that moment, so each bind directly follows the create or open of its own table.
// Creating leaves both tables open, and the index is built separately once the records are in.
// Opening reads the date from the control table first and ends on the report table's first record
// in index order.
FundReportFieldRefs rpt_fund_refs;
FundSummaryFieldRefs rpt_fund_summary_refs;

namespace {

using FR = FundReportFieldRefs;
struct FundBinding {
  const char* name;
  TableFieldRef FR::*ref;
};
// A field added to FundReportFieldRefs needs a row here too, or it is neither bound nor counted as
// missing.
const FundBinding kFundBindings[] = {
    {"MTICKER", &FR::mticker}, {"MNAME", &FR::mname},   {"MURC", &FR::murc},
    {"RCC", &FR::rcc},         {"MRSI", &FR::mrsi},     {"MVOL", &FR::mvol},
    {"RETURN", &FR::return_pct}, {"RISK", &FR::risk},   {"RISK1", &FR::risk1},
    {"GRADE1", &FR::grade1},   {"RISK2", &FR::risk2},   {"GRADE2", &FR::grade2},
    {"RISK3", &FR::risk3},     {"GRADE3", &FR::grade3}, {"RISK4", &FR::risk4},
    {"GRADE4", &FR::grade4},   {"RISK5", &FR::risk5},   {"GRADE5", &FR::grade5},
};

// Negating RISK turns the ascending key order into highest first: 3.00 is keyed as -3 and comes
// before -12.50, keyed as 12.5. The no-data mark -999.99 becomes 999.99 and so sorts last.
const char kFundIndexKey[] = "RISK * -1";

int missing(const TableFieldRef& ref) { return tbl_ref_valid(ref) ? 0 : 1; }

}  // namespace

std::string rpt_fund_file_path(int type) {
  static const char* const kBase[] = {"QRMMRPT.DBF", "CMRPT.DBF", "QRMMRPT.NDX"};
  if (type < FUND_FILE_TABLE || type > FUND_FILE_INDEX) return "";
  return rpt_report_dir() + kBase[type - 1];
}

int rpt_bind_fund_fields() {
  int misses = 0;
  for (const FundBinding& b : kFundBindings) {
    rpt_fund_refs.*b.ref = tbl_field_ref(b.name);
    misses += missing(rpt_fund_refs.*b.ref);
  }
  return misses;
}

int rpt_bind_fund_control_fields() {
  rpt_fund_summary_refs.rpt_date = tbl_field_ref("RPT_DATE");
  rpt_fund_summary_refs.intraday = tbl_field_ref("INTRADAY");
  rpt_control_date_ref = rpt_fund_summary_refs.rpt_date;
  rpt_control_intraday_ref = rpt_fund_summary_refs.intraday;
  return missing(rpt_fund_summary_refs.rpt_date) + missing(rpt_fund_summary_refs.intraday);
}

int16_t rpt_create_fund_tables(int& table, int& control) {
  const std::string table_path = rpt_fund_file_path(FUND_FILE_TABLE);
  table = rpt_create_table(table_path, kFundReportFields, kFundReportFieldCount);
  int16_t result = ferr_check_negative_handle(table, table_path);
  if (result == 0) rpt_bind_fund_fields();
  // The control table is tried even when the report table failed; if both fail, the report table's
  // error is the one returned.
  const std::string control_path = rpt_fund_file_path(FUND_FILE_CONTROL);
  control = rpt_create_table(control_path, kFundSummaryFields, kFundSummaryFieldCount);
  const int16_t control_result = ferr_check_negative_handle(control, control_path);
  if (control_result == 0) rpt_bind_fund_control_fields();
  return result != 0 ? result : control_result;
}

int16_t rpt_index_fund_report(int table) {
  tbl_select(table);
  const std::string path = rpt_fund_file_path(FUND_FILE_INDEX);
  return rpt_make_index(tbl_index_create(path, kFundIndexKey, 0, 0, nullptr), path);
}

int16_t rpt_fund_report_date(std::string& date_text) {
  const std::string path = rpt_fund_file_path(FUND_FILE_CONTROL);
  const int control = rpt_open_control_table(path);
  if (control < 0) return 1;
  rpt_bind_fund_control_fields();
  // The date must be read before the close below; a serial of 0 counts as no date.
  const DayNumber day = dt_layout_text_to_serial(4, tbl_date(rpt_fund_summary_refs.rpt_date));
  tbl_close(control);
  if (day == 0) return 1;
  date_text = dt_serial_to_text(day);
  return 0;
}

int16_t rpt_open_fund_tables(std::string& date_text) {
  tbl_close_all();
  int16_t result = rpt_fund_report_date(date_text);
  if (result != 0) return result;
  const std::string table_path = rpt_fund_file_path(FUND_FILE_TABLE);
  const int table = tbl_open(table_path);
  if (table < 0) {
    // A table that exists but does not open is a file error; a missing one
    // only means the report has to be computed.
    const int fd = plat_open(table_path, 0);
    if (fd >= 0) {
      plat_close(fd);
      ferr_check_negative_handle(table, table_path);
    }
    // The result 1 makes the program compute the report, whatever stopped the open.
    result = 1;
  } else if (tbl_go_top() != TBL_OK) {
    result = 1;
  } else {
    rpt_bind_fund_fields();
    // The record found above was first in file order, so the position is set again once the index
    // is active.
    if (tbl_index_open(rpt_fund_file_path(FUND_FILE_INDEX)) < 0) result = 1;
    else tbl_go_top();
  }
  if (result != 0) tbl_close_all();
  return result;
}
