// Report 10, the Ticker Trendline Breakout Report: the module functions it
// binds to the report page viewer and printer.
#pragma once
#include <cstdint>
#include <string_view>

#include "analysis/report_criteria.h"
#include "analysis/report_pages.h"

void rpt_show_ticker_breakout_header(std::string_view date_text, const ReportCriteria& criteria);
// The body lister of the viewer's contract over the breakout order.
int16_t rpt_list_ticker_breakouts(int print, int page, int limit, int16_t& escape);
void rpt_print_ticker_breakout_header(int page, std::string_view date_text,
                                      const ReportCriteria& criteria);

extern const ReportModule kTickerBreakoutModule;
