// The batch run flag and the key wait that every library dialog uses.
#pragma once
#include <cstdint>

// 1 during an unattended report batch: dialogs wait at most 60 seconds.
extern int16_t sys_batch_run;

// Interactive: waits for one key. Batch: waits up to 60 seconds, ending
// early on a waiting key, then takes a key only if one is waiting.
// Returns 1 with the key in kind/code when one was taken, else 0.
int dlg_wait_key(int& kind, int16_t& code);
