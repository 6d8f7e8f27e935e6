// Menu follow-up of the report programs.
#include "market/menu_followup.h"

#include "common/frame.h"

// Turns a report's result code into the words the menu program is started with; three codes become
// another number followed by "0".
std::vector<std::string> rpt_menu_followup(int code) {
  switch (code) {
    case 912:
      return {"912", "0"};
    case 913:
      return {"1296", "0"};
    case 914:
      return {"1392", "0"};
    default:
      return {std::to_string(code)};
  }
}

int16_t rpt_chain_to_menu(const std::string& mode_word, int code) {
  std::vector<std::string> words{mode_word};
  // The returned vector stays alive until the loop ends.
  for (std::string& w : rpt_menu_followup(code)) words.push_back(w);
  return run_chain_program("QRM.EXE", words);
}
