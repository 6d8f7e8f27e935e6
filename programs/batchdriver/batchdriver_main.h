// QRMMOD3B, the report batch driver: runs the selected reports family after
// family, each by starting the program that outputs (current data) or first
// recomputes (stale data) it; that program starts the driver again with the
// value of the step to resume at.
#pragma once
#include <string>

// What a command line asks for.
struct BatchCommand {
  std::string mode_word;   // word 1 as given
  std::string code_word;   // word 2 as given
  int code = 0;            // the code the steps test with
  bool resume = false;     // word 3 present: resume at the step it names
  int resume_value = 0;
  // Words 1 and 2 of the step programs' command lines.
  std::string child_mode, child_code;
};

// False for a command line the driver refuses (the start-up line).
bool batch_parse_command(int argc, char** argv, BatchCommand& command);

// The program's main: ends by starting a program or by exiting with 0.
[[noreturn]] void batchdriver_main(int argc, char** argv);
