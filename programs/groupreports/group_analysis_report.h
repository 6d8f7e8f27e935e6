// The Daily and Weekly Group and Sector Analysis Reports: the rows of one
// kind of the group report table in TS order, shown page by page or printed.
#pragma once
#include <cstdint>
#include <string_view>

#include "analysis/report_criteria.h"
#include "programs/groupreports/group_report_rows.h"

constexpr int GROUP_KIND_SECTORS = 0;
constexpr int GROUP_KIND_GROUPS = 1;

// The module's entry on the table open in TS order. A batch run prints
// and returns the printer's result; an interactive one views, and after G
// recomputes the table (`regenerated` 1) and returns the computation's result.
int16_t rpt_group_analysis_report(int interactive, int weekly, int kind, std::string_view date_text,
                                  std::string_view summary, int16_t& regenerated,
                                  const ReportCriteria& criteria);

// The viewer: 0 after ESC or G (`regenerated` 1), else the printer's result.
int16_t rpt_view_group_analysis(int weekly, int kind, std::string_view date_text,
                                std::string_view summary, int16_t& regenerated,
                                const ReportCriteria& criteria);
// 0 printed, 1 interrupted with ESC or the printer not ready.
int16_t rpt_print_group_analysis(int weekly, int kind, std::string_view date_text,
                                 std::string_view summary, const ReportCriteria& criteria);

// Up to `limit` rows of the kind from the current record on, to the screen
// (print 0, from row 6) or the printer: the rows written, or -1 when the
// kind's rows are exhausted. Leaves the table before the next row of the
// kind; sets `escape` when ESC was pressed.
int16_t rpt_list_group_rows(int print, int page, int limit, int16_t& escape, int kind);

void rpt_show_group_analysis_header(int weekly, int kind, std::string_view date_text,
                                    std::string_view summary, const ReportCriteria& criteria);
// The seven printed header lines.
void rpt_print_group_analysis_header(int weekly, int page, std::string_view print_title,
                                     std::string_view date_text, std::string_view summary,
                                     const ReportCriteria& criteria);
// "VR GE 90    10 Days since Vantor Rating", centred on the screen row or
// printed as a centred line.
void rpt_group_criteria_line(int weekly, int print, int row, const ReportCriteria& criteria);

// One row at its columns: on the screen row, or as a printed line.
void rpt_put_group_analysis_row(int print, int row, const GroupRowTexts& texts);

// Whether a row's TYPE belongs to the groups (1) or the sectors (0).
bool rpt_group_row_of_kind(std::string_view type, int kind);
