// The communications launcher's table from (mode, code, exit code) to the
// follow-up words for the menu.
#pragma once
#include <string>
#include <vector>

// The words after the mode word: for example {"1719", "1"} or {"1312"}.
std::vector<std::string> comm_followup(const std::string& mode_word, const std::string& code_word,
                                       int exit_code);
