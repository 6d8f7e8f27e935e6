// The ticker symbol change: its steps in order, each first checking whether
// it is done already, the journal rewritten after each, so that a change
// cut off anywhere is finished by running it again from its journal.
#pragma once
#include <string>
#include <string_view>

#include "programs/datamaint/change_journal.h"

enum ChangeResult { DM_CHANGE_DONE = 0, DM_CHANGE_FAILED = 1, DM_CHANGE_STOPPED = 2 };

// Runs the change from its step with the ticker list open on kTickerSlot:
// done (journal deleted), failed at a step (after its dialog; the journal
// names the step), or stopped by the test hook.
int dm_run_change(SymbolChange& change);

// Renames a file when it exists: 0 (also when it does not), else the DOS
// error after the file error dialog.
int dm_rename_checked(const std::string& from, const std::string& to);

// Test hook: the change ends right after the step's work, its journal
// still naming that step, as a crash there would leave it. 0 lifts it.
void dm_test_stop_after_step(int step);
