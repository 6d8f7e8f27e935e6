// The mutual fund report's tables: the report table, its control table and
// its index in the report directory, their field references, and creating,
// indexing, dating and opening them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/tables/tables.h"

constexpr int FUND_FILE_TABLE = 1;    // QRMMRPT.DBF
constexpr int FUND_FILE_CONTROL = 2;  // CMRPT.DBF
constexpr int FUND_FILE_INDEX = 3;    // QRMMRPT.NDX

// The report directory followed by the file of type 1-3; another type gives
// an empty path.
std::string rpt_fund_file_path(int type);

struct FundReportFieldRefs {
  TableFieldRef mticker, mname, murc, rcc, mrsi, mvol, return_pct, risk, risk1, grade1, risk2,
      grade2, risk3, grade3, risk4, grade4, risk5, grade5;
};
struct FundSummaryFieldRefs {
  TableFieldRef rpt_date, intraday;
};
extern FundReportFieldRefs rpt_fund_refs;
extern FundSummaryFieldRefs rpt_fund_summary_refs;

// Look the fields up on the selected table; the number of names it lacks.
int rpt_bind_fund_fields();
int rpt_bind_fund_control_fields();

// Creates both tables and binds them; 0 or the first open check's error.
int16_t rpt_create_fund_tables(int& table, int& control);
// Builds QRMMRPT.NDX (highest RISK first, equal RISK all kept) on the table
// and closes it; 0 or the first error.
int16_t rpt_index_fund_report(int table);
// The report date in the user's order: 0, or 1 when the control table is
// missing, unreadable or empty (an empty one is deleted).
int16_t rpt_fund_report_date(std::string& date_text);
// Opens the table with its index for the report: 0, or 1 when the data
// are missing (every table is then closed).
int16_t rpt_open_fund_tables(std::string& date_text);
