// The command line that the report programs read alike: the mode word, the
// function code and, for a batch code, the request and stage words. Each
// program checks its own codes and stages on top.
#pragma once
#include <string>

// 1 for the report batch codes 912-914.
int rpt_is_batch_code(int code);

struct ReportRun {
  std::string mode_word;  // word 1, passed on whole
  std::string code_text;  // the function code as a number text
  int code = 0;
  bool batch = false;     // codes 912-914
  int weekly = 0;
  std::string request;    // batch words 3 and 4, passed on unchanged
  std::string stage;
};

// False when the line must be refused whatever the program: fewer than two
// words, a mode other than 'T' or 'X', or a batch code without words 3 and 4.
bool rpt_read_report_command(int argc, char** argv, ReportRun& run);
