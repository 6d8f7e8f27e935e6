// The " Clear Fundamental Data " screen: what to clear (fundamentals, user
// report codes or both) and for which tickers, groups, sectors or scan
// file, then the clearing.
#pragma once

// Runs the screen until ESC; each "Y" to "Continue?:" runs one clearing
// with the values shown, which stay for the next. Without readable
// fundamental parameters: message 64 and the screen ends.
void fund_clear_data_screen();
