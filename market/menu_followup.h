// The follow-up words a report program passes to the menu after its run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 912 "912 0", 913 "1296 0", 914 "1392 0", any other code itself.
std::vector<std::string> rpt_menu_followup(int code);

// Chains to the menu with the mode word whole and the code's follow-up;
// returns only when the menu cannot be started (the chain's result).
int16_t rpt_chain_to_menu(const std::string& mode_word, int code);
