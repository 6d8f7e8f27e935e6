// The Ticker Symbol Change screen.
#pragma once

// The screen until ESC; a change that a journal names is finished first.
void dm_symbol_change_screen();
