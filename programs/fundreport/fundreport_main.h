// QRMMOD3F, the mutual fund report program: from the menu it shows the
// report (computing the tables first when there are none); in a report
// batch it computes the tables or prints the report.
#pragma once
#include <string>

struct FundReportRun {
  std::string mode_word;  // word 1, passed on whole
  std::string code_text;  // the function code as a number text
  int code = 0;
  bool batch = false;     // codes 912-914
  std::string request;    // batch word 3, passed on unchanged
  std::string stage;      // batch word 4: "2" calculate, "3" output
};

// False when the command line must be refused: fewer than two words, a mode
// other than 'T' or 'X', a code other than 880 and 912-914, or a batch code
// without a request and a stage "2" or "3".
bool rpt_parse_fund_command(int argc, char** argv, FundReportRun& run);

// 1 when the request asks for the report (position 14 'Y'; positions past
// its end are 'N').
int rpt_fund_report_requested(const std::string& request);

// The whole run; returns the exit code after the chain could not be made.
int fundreport_main(int argc, char** argv);
