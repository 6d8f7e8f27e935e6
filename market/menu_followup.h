// The follow-up words a report program passes to the menu after its run.
#pragma once
#include <string>
#include <vector>

// 912 "912 0", 913 "1296 0", 914 "1392 0", any other code itself.
std::vector<std::string> rpt_menu_followup(int code);
