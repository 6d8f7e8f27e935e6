// The keyed lists as the data maintenance program opens them: only lists
// that exist (an open would create a missing one), and the ticker list
// record with the 33 bytes that the other programs do not transfer.
#pragma once
#include <string>

#include "market/master_lists.h"

// Slots: the ticker list; a second list (groups, accounts, options); the
// position files.
constexpr int kTickerSlot = 0, kListSlot = 1, kPositionSlot = 2;

// Opens <directory><name>.DAT/.IDX on the slot when both exist: 0; -1 when
// they do not; else the open's error.
int dm_open_list(int slot, int directory, const std::string& name);
// The same for a path without extension.
int dm_open_list_path(int slot, const std::string& path);
void dm_close_list(int slot);

// A ticker list record with field 18 (bytes 94-126).
constexpr int kCarriedWidth = 33;
struct WholeTickerRecord {
  TickerListRecord fields;
  char carried[kCarriedWidth + 1] = {};
};
// kf_call with all 18 fields.
int dm_ticker_call(int slot, char letter, char* text, WholeTickerRecord& record);
