// The portfolio program's account, position and option files as the system
// reads them: position records walked and stored on a keyed-file slot, the
// account list's numbers, and the names of the per-account and per-ticker
// files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/day_numbers.h"
#include "market/master_lists.h"

// One open or closed position: 108 bytes kept as they are, with the fields
// the system uses read and written in place.
constexpr int kPositionRecordBytes = 108;
struct PositionRecord {
  uint8_t bytes[kPositionRecordBytes] = {};
};

DayNumber pft_position_date(const PositionRecord& r);
bool pft_position_is_short(const PositionRecord& r);  // letter 'S' or 's'
char pft_position_kind(const PositionRecord& r);      // 'S' stock; 'E', 'I' options
// Up to the first NUL, trailing blanks cut.
std::string pft_position_symbol(const PositionRecord& r);
void pft_set_position_symbol(PositionRecord& r, std::string_view symbol);  // cut to 9
uint16_t pft_position_shares(const PositionRecord& r);

// 'F' and 'N' on the slot, in key order: a status above 0 delivered a record
// (and its key into `key`, KF_TEXT_SIZE bytes).
int pft_first_position(int slot, char* key, PositionRecord& record);
int pft_next_position(int slot, char* key, PositionRecord& record);
// 'S' of the whole record under `key`; 0 or less: the store failed.
int pft_store_position(int slot, const PositionRecord& record, const char* key);

// An account number as the files name it: the field up to its first NUL,
// trailing blanks cut.
std::string pft_account_number(const AccountRecord& record);
// 1 when the (trimmed) account can name its files: 1-5 characters that
// pass px_ticker_is_valid.
int pft_account_is_valid(std::string_view account);

// "PFT" (open) or "CLS" (closed) and the trimmed account: the position
// file's name for kf_files_exist in the account directory; "" when the
// account cannot name a file (as for a missing file).
std::string pft_position_file_name(bool closed, std::string_view account);
// "$" and the trimmed account: the portfolio group's symbol; "" likewise.
std::string pft_portfolio_symbol(std::string_view account);

// The ACCLIST record of the account from the list open on the slot: the
// engine's status (the record number; 0 when there is none).
int pft_read_account(int slot, std::string_view account, AccountRecord& record);
// The account list's numbers in hundredths: the digits times 0.01.
double pft_hundredths(const char* digits);

// Files of the portfolio position directory; "" when the name cannot name
// a file.
std::string pft_option_data_path(std::string_view base);      // "DO_" base ".DAT"
std::string pft_ticker_history_path(std::string_view ticker);  // ticker "PCR.HST"
// The option data file's owning ticker: block 1, 6 bytes NUL-padded.
constexpr int kOptionOwnerOffset = 492;
constexpr int kOptionOwnerWidth = 6;
