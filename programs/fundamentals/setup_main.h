// QRMMOD4A's entry: the command line, the set-up function of the code and
// the way back to the menu.
#pragma once

constexpr int FC_FUND_PARAMETERS = 1713, FC_FUND_FIELDS = 1714, FC_CLEAR_FUND_DATA = 1716;

// Runs the function of argv[2] in mode 'T' and chains to QRM with
// "<mode word> <code word> 0"; fewer than two words or a mode word not
// starting with 'T' get the start-up line. 0 when the chain did not start.
int fundamentals_setup_main(int argc, char** argv);
