// A recording stand-in for tests: under any program's name it logs its start
// line and exits 0, or chains on when ORV_STANDIN_<NAME> holds
// "PROGRAM.EXE word ..." (words one blank apart). ORV_STANDIN_<NAME>_<last
// word>, when set, comes first, so one stand-in answers each batch stage
// apart.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/frame.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  std::string var = "ORV_STANDIN_" + plat_program_name();
  const char* next = nullptr;
  if (argc > 1) next = std::getenv((var + "_" + argv[argc - 1]).c_str());
  if (!next) next = std::getenv(var.c_str());
  if (next) {
    std::vector<std::string> words;
    std::string s = next;
    size_t i = 0;
    while (i < s.size()) {
      size_t j = s.find(' ', i);
      if (j == std::string::npos) j = s.size();
      if (j > i) words.push_back(s.substr(i, j - i));
      i = j + 1;
    }
    if (!words.empty()) {
      std::string program = words.front();
      words.erase(words.begin());
      run_chain_program(program, words);
    }
  }
  plat_exit(0);
}
