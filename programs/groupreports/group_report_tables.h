// The daily or weekly group report table and its control table: creating
// them, their sort indexes, the summary texts and opening a report.
#pragma once
#include <cstdint>
#include <string>

// Group report file types (the path is rpt_group_file_path).
constexpr int GROUP_FILE_TABLE = 1;
constexpr int GROUP_FILE_CONTROL = 2;
constexpr int GROUP_FILE_TS_INDEX = 3;
constexpr int GROUP_FILE_BREAKOUT_INDEX = 4;
constexpr int GROUP_FILE_TICKER_INDEX = 5;

constexpr int kGroupBreakoutReportCode = 850;
// The mark of a value that failed the range check, in its weight field.
constexpr const char* kGroupOutOfRangeMark = " **";

// The key expression of index type 3, 4 or 5.
const char* rpt_group_index_expression(int type);

// Deletes the set's old indexes, creates the table (25 fields) and the
// control table (9 fields) and binds both; 0 or the file check's result.
int16_t rpt_create_group_tables(int weekly, int& table, int& control);

// Builds the indexes of the table (type 3; daily also 4 and 5), each
// created, rebuilt and closed; the first error.
int16_t rpt_index_group_report(int weekly, int table);

// One control record's counts.
struct GroupSummaryCounts {
  long ts_up = 0, ts_dn = 0, dts_up = 0, dts_dn = 0, adts_up = 0, adts_dn = 0, total = 0;
};
// "Score  u+ d-    Delta  du+ dd-    Ave Delta  au+ ad-" (zeros without a total).
std::string rpt_group_summary_line(const GroupSummaryCounts& counts);

// The date text and both lines from the open, selected control table.
void rpt_group_summary_texts(std::string& date_text, std::string& groups_line,
                             std::string& sectors_line);
// 1 when CGRPT.DBF is missing or empty (an empty one is deleted); else the
// texts, the table closed, 0.
int16_t rpt_read_group_summary(int weekly, std::string& date_text, std::string& groups_line,
                               std::string& sectors_line);
// Closes all tables, reads the summary, opens the table with the index of
// the code (850 the breakout order, else TS order) on its first record: 0;
// 1 when a file is missing or the table is empty (all tables then closed).
int16_t rpt_open_group_report(int weekly, int code, std::string& date_text,
                              std::string& groups_line, std::string& sectors_line);
