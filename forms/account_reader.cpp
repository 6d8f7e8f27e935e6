// Position records on the keyed-file engine and the portfolio file names.
#include "forms/account_reader.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "common/block_file.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/paths.h"

namespace {

// Walks, stores and decodes position records, and builds the file names and symbols that belong to
// an account or ticker. A record stays a block of raw bytes: accessors pick fields at fixed
// offsets, and the engine receives the whole block as one field through a single helper. Names are
// validated before they are joined to a prefix or directory, and a rejected name comes back as an
// empty string, which callers must check for.
constexpr int kDateOffset = 2, kLetterOffset = 4, kKindOffset = 6, kSymbolOffset = 10,
              kSymbolWidth = 9, kSharesOffset = 19;

// The whole record travels as the one field.
const int16_t kFieldTable[] = {0, 0, kPositionRecordBytes};
// The field sits at index 1; index 0 is a filler that matches the null first entry of the buffers
// in call.
const int16_t kFieldNumbers[] = {0, 1};

// Passes the record through a char buffer in both directions. It is copied in for every letter,
// since a store needs its contents, but copied back only for a status above 0, so a failed read
// leaves the caller's record unchanged.
int call(int slot, char letter, char* key, uint8_t* record) {
  char buffer[kPositionRecordBytes + 1];
  std::memcpy(buffer, record, kPositionRecordBytes);
  char* buffers[] = {nullptr, buffer};
  int status = kf_call(slot, 0, letter, key, 1, buffers, kFieldTable, kFieldNumbers,
                       kPositionRecordBytes);
  if (status > 0) std::memcpy(record, buffer, kPositionRecordBytes);
  return status;
}

std::span<const uint8_t> view(const PositionRecord& r) { return {r.bytes, kPositionRecordBytes}; }

// A fixed text field: up to its first NUL, trailing blanks cut.
std::string trimmed_field(std::string_view field) {
  // Without a NUL the search gives npos and the whole field is kept, as happens when a text fills
  // its full width.
  field = field.substr(0, field.find('\0'));
  size_t end = field.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1));
}

// With the three-letter prefixes this keeps position file names within eight characters.
constexpr size_t kAccountMaxLength = 5;

// The directory is joined as it stands, so it must already end in its separator.
std::string position_path(std::string_view name) {
  if (!plat_name_is_plain(name)) return "";
  return std::string(prm_directory(DIR_POSITION)) + std::string(name);
}

}  // namespace

DayNumber pft_position_date(const PositionRecord& r) { return blk_get_coded16(view(r), kDateOffset); }
bool pft_position_is_short(const PositionRecord& r) {
  return r.bytes[kLetterOffset] == 'S' || r.bytes[kLetterOffset] == 's';
}
char pft_position_kind(const PositionRecord& r) { return static_cast<char>(r.bytes[kKindOffset]); }

std::string pft_position_symbol(const PositionRecord& r) {
  return trimmed_field(
      std::string_view(reinterpret_cast<const char*>(r.bytes + kSymbolOffset), kSymbolWidth));
}

void pft_set_position_symbol(PositionRecord& r, std::string_view symbol) {
  std::span<uint8_t> b(r.bytes, kPositionRecordBytes);
  // The symbol takes bytes 10 to 18 and the share count starts at 19, so the cut to nine
  // characters protects the next field.
  blk_put_text_padded(b, kSymbolOffset, symbol.substr(0, kSymbolWidth), kSymbolWidth);
}

uint16_t pft_position_shares(const PositionRecord& r) {
  // The cast restores counts above 32767: 40000 is read as -25536 and returned as 40000.
  return static_cast<uint16_t>(blk_get_i16(view(r), kSharesOffset));
}

int pft_first_position(int slot, char* key, PositionRecord& record) {
  return call(slot, 'F', key, record.bytes);
}

int pft_next_position(int slot, char* key, PositionRecord& record) {
  return call(slot, 'N', key, record.bytes);
}

int pft_store_position(int slot, const PositionRecord& record, const char* key) {
  char text[KF_TEXT_SIZE] = {};
  // A null key is stored as an empty one. The array starts zeroed, so a key cut at KF_MAX_KEY is
  // still terminated as long as KF_TEXT_SIZE is larger.
  std::strncpy(text, key ? key : "", KF_MAX_KEY);
  // The helper may write back into the record it is given, so the caller's const record is copied
  // first.
  PositionRecord copy = record;
  return call(slot, 'S', text, copy.bytes);
}

std::string pft_account_number(const AccountRecord& record) {
  return trimmed_field(std::string_view(record.account, sizeof record.account));
}

int pft_account_is_valid(std::string_view account) {
  // The length is checked after trimming, so blanks that pad a fixed field do not count.
  std::string trimmed = trimmed_field(account);
  return trimmed.size() <= kAccountMaxLength && px_ticker_is_valid(trimmed) ? 1 : 0;
}

std::string pft_position_file_name(bool closed, std::string_view account) {
  if (!pft_account_is_valid(account)) return "";
  // Account "AB12" followed by blanks gives "PFTAB12" when open and "CLSAB12" when closed.
  std::string name = std::string(closed ? "CLS" : "PFT") + trimmed_field(account);
  return plat_name_is_plain(name) ? name : "";
}

std::string pft_portfolio_symbol(std::string_view account) {
  if (!pft_account_is_valid(account)) return "";
  std::string symbol = "$";
  symbol += trimmed_field(account);
  return symbol;
}

int pft_read_account(int slot, std::string_view account, AccountRecord& record) {
  char text[KF_TEXT_SIZE] = {};
  // The account is cut to the key size but not trimmed; trailing blanks go into the key.
  std::memcpy(text, account.data(), std::min<size_t>(account.size(), KF_MAX_KEY));
  // An empty account returns the same 0 as one that is not found, without calling the engine.
  if (!text[0]) return 0;
  return ml_call(slot, 0, 'G', text, record);
}

// Reading stops at the first character that is not part of a number; "1250" gives 12.5, and null
// gives 0.
double pft_hundredths(const char* digits) { return digits ? std::atoi(digits) * 0.01 : 0.0; }

std::string pft_option_data_path(std::string_view base) {
  if (!px_ticker_is_valid(base)) return "";
  // The ticker is checked alone first, then position_path checks the full name: "IBM" gives
  // DO_IBM.DAT in the position directory.
  return position_path("DO_" + std::string(base) + ".DAT");
}

std::string pft_ticker_history_path(std::string_view ticker) {
  if (!px_ticker_is_valid(ticker)) return "";
  return position_path(std::string(ticker) + "PCR.HST");
}
