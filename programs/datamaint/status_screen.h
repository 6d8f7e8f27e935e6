// Change Status Codes: tickers, their options and groups set active or
// inactive, one symbol or all.
#pragma once

// The answers' codes: 1 active, 0 inactive, -1 no change.
constexpr int DM_ACTIVE = 1, DM_INACTIVE = 0, DM_NO_CHANGE = -1;

// Sets the statuses of one symbol (empty: every symbol) of the ticker list
// (tickers and options) and the group list; a missing list or option file
// is passed over, never made. false when stopped by ESC or a header that
// could not be written.
bool dm_change_statuses(const char* symbol, int tickers, int options, int groups);

// The screen until ESC.
void dm_status_screen();
