// The stock reports program: one report shown from the menu, or the
// requested daily or weekly reports printed in a batch, and the chain on.
#pragma once
#include <string_view>

// The next report the request selects from the scan position on (daily:
// positions 0-8 give reports 1-9, 11 report 10, 9 and 10 passed over, the
// scan ends at 12; weekly: 16-24 give reports 1-9), or -1. Positions past
// the request's end read 'N'; only 'Y' selects. The position is left one
// past the last one examined.
int rpt_next_requested_report(int& position, int weekly, std::string_view request);

// The whole run; returns the exit code when the chain did not start.
int stockreports_main(int argc, char** argv);
