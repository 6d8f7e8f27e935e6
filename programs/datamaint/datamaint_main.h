// QRMMOD2A's main: the data maintenance functions by code.
#pragma once

constexpr int FC_REDUCE_DATA_FILE = 580, FC_STOCK_SPLIT = 581, FC_FUND_DISTRIBUTION = 582,
              FC_SYMBOL_CHANGE = 592, FC_CHANGE_STATUS = 624;

// Runs the function of the code and chains to the menu; refuses a start
// without mode 'T'.
int datamaint_main(int argc, char** argv);
