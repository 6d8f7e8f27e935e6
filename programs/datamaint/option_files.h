// The portfolio program's option files as the data maintenance program
// changes them: the status or the option base of every option record of a
// stock, and the option base data file DO_<base>.DAT.
#pragma once
#include <string>
#include <string_view>

#include "market/master_lists.h"

// Mode 1: every record of <ticker>OPT gets status 'A' (status 1) or 'I'.
// Mode 0: every option symbol gets the base in front of its last two
// characters, its key 1 entry moved with it; a symbol already on the base
// stays. 0; -1 when the option files do not exist; else the open's error.
int dm_update_option_file(int mode, std::string_view ticker, std::string_view base, int status);

// The option base data file of the record's option base, written from
// fields 1 and 11 to 17 when fields 11, 15 and 16 are filled, in one
// replace. 0; 1 for an existing file shorter than a block; or the error
// after its dialog.
int dm_write_option_base_file(const TickerListRecord& record);

// The ticker at byte 492 of block 1 of DO_<base>.DAT (up to 6 characters):
// true when the file exists (a short file owns nothing: "").
bool dm_option_base_owner(std::string_view base, std::string& owner);

// The duplicate option base box, kept until a key.
void dm_duplicate_option_base_box(std::string_view old_ticker, std::string_view owner,
                                  std::string_view base);
