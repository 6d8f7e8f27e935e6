// The Mutual Fund Report: the report table in its index order, highest VAR
// first, on the page viewer and printer of the report modules.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/report_criteria.h"
#include "analysis/report_pages.h"
#include "common/day_numbers.h"

inline constexpr char kNoFundText[] = "(No mutual fund tickers present.)";

// The module's entry on the table open with its index. A batch run
// (interactive 0) prints and returns the printer's result; an interactive
// one views, and after G computes the tables again (`regenerated` 1) and
// returns the computation's result.
int16_t rpt_fund_report(int interactive, int16_t& regenerated, std::string_view date_text,
                        DayNumber today, const ReportCriteria& criteria);

void rpt_show_fund_report_header(std::string_view date_text, const ReportCriteria& criteria);
// The body lister (the viewer's contract).
int16_t rpt_list_fund_lines(int print, int page, int limit, int16_t& escape);
void rpt_print_fund_report_header(int page, std::string_view date_text,
                                  const ReportCriteria& criteria);

// "12 Month Return Period - Risk-Free Interest Rate 5.00" from criteria 52
// and 53 as stored.
std::string rpt_fund_criteria_line(const ReportCriteria& criteria);
// VAR's seven columns: RISK as a price text with two decimals, "   ***"
// for the no-data mark, asterisks when it does not fit.
std::string rpt_fund_var_text(double risk);

extern const ReportModule kFundReportModule;
