// The command line of the stock report programs (the reports, their
// computation and their index rebuilder): one rule for all three.
#pragma once
#include <string>

struct StockCommand {
  int code = 0;
  bool batch = false;  // codes 912-914
  int weekly = 0;
  int report = 0;      // 1-10 for an interactive code, 0 in a batch
};

// Mode 'T' or 'X' and a code 17-25 (daily reports 1-9), 33-41 (weekly
// reports 1-9) or 849 (the daily breakout report, 10); or a batch code
// 912-914 with words 3 and 4, word 4 "0" (daily) or "1" (weekly). False
// when the line must be refused.
bool rpt_stock_command(int argc, char** argv, StockCommand& command);
