// QRMMOD3F, the mutual fund report program: from the menu it shows the
// report (computing the tables first when there are none); in a report
// batch it computes the tables or prints the report.
#pragma once
#include <string>

#include "market/report_command.h"

// Batch stage "2" calculates, "3" outputs.
using FundReportRun = ReportRun;

// False when the command line must be refused: fewer than two words, a mode
// other than 'T' or 'X', a code other than 880 and 912-914, or a batch code
// without a request and a stage "2" or "3".
bool rpt_parse_fund_command(int argc, char** argv, FundReportRun& run);

// 1 when the request asks for the report (position 14 'Y'; positions past
// its end are 'N').
int rpt_fund_report_requested(const std::string& request);

// The whole run; returns the exit code after the chain could not be made.
int fundreport_main(int argc, char** argv);
