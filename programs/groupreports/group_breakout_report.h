// The Group Trendline Breakout Report: the rows of the daily group report
// table marked "X" in BKOUT, in the breakout order, on the page viewer and
// printer of the report modules.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/report_criteria.h"
#include "analysis/report_pages.h"
#include "programs/groupreports/group_report_rows.h"

// The module's entry on the daily table open in the breakout order. A
// batch run prints and returns the printer's result; an interactive one
// views, and after G recomputes the daily table (`regenerated` 1) and
// returns the computation's result.
int16_t rpt_group_breakout_report(int interactive, int16_t& regenerated, std::string_view date_text,
                                  const ReportCriteria& criteria);

void rpt_show_group_breakout_header(std::string_view date_text, const ReportCriteria& criteria);
// The body lister of the module (the viewer's contract).
int16_t rpt_list_group_breakouts(int print, int page, int limit, int16_t& escape);
void rpt_print_group_breakout_header(int page, std::string_view date_text,
                                     const ReportCriteria& criteria);

// One row at its screen or printed columns.
void rpt_put_group_breakout_row(int print, int row, const GroupRowTexts& texts);

extern const ReportModule kGroupBreakoutModule;
