// Master list layouts, their record buffers and their places.
#include "market/master_lists.h"

#include <cstring>

#include "market/keyed_file.h"
#include "market/params.h"
#include "market/ticker_name.h"

// Connects the typed list records to the keyed record files. An ml_call overload picks the layout
// and the record's first buffer, and call_with works out where the other buffers lie before
// handing them to kf_call. This depends on record members and layout agreeing in order and width.
// The other functions reach into a group's member slots or build the list paths.
const FieldLayout ticker_list_layout = {
    128, 17, {0, 0, 8, 43, 44, 45, 46, 48, 54, 55, 56, 64, 67, 75, 80, 83, 91, 92, 94, 127}};
const FieldLayout group_list_layout = {512, 8, {0, 0, 5, 40, 41, 42, 50, 90, 490, 511}};
const FieldLayout account_layout = {128, 11, {0, 0, 5, 30, 55, 58, 61, 64, 69, 71, 78, 80, 127}};
const FieldLayout option_layout = {64, 10, {0, 0, 5, 8, 12, 18, 22, 23, 30, 38, 46, 63}};

namespace {

// Entry k is k, so buffer k goes with file field k.
const int16_t field_numbers[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// The record's buffers lie one after another in layout order.
int call_with(int slot, int number, char letter, char* text, const FieldLayout& layout,
              char* first) {
  char* buffers[21] = {};
  char* at = first;
  // A buffer is one byte wider than its field, for the terminator. Ticker starts 0 and 8 give 9
  // bytes, so name begins at byte 9 and takes 43 - 8 + 1 = 36.
  for (int k = 1; k <= layout.fields; ++k) {
    buffers[k] = at;
    at += layout.starts[k + 1] - layout.starts[k] + 1;
  }
  return kf_call(slot, number, letter, text, layout.fields, buffers, layout.starts, field_numbers,
                 layout.record_length);
}

}  // namespace

int ml_call(int slot, int number, char letter, char* text, TickerListRecord& r) {
  // 94 bytes of passed fields plus 17 terminators. A member of the wrong width that changes this
  // sum stops the build, before call_with can step to wrong buffers.
  static_assert(sizeof(TickerListRecord) == 94 + 17);
  return call_with(slot, number, letter, text, ticker_list_layout, r.ticker);
}
int ml_call(int slot, int number, char letter, char* text, GroupListRecord& r) {
  static_assert(sizeof(GroupListRecord) == 511 + 8);
  return call_with(slot, number, letter, text, group_list_layout, r.symbol);
}
int ml_call(int slot, int number, char letter, char* text, AccountRecord& r) {
  static_assert(sizeof(AccountRecord) == 127 + 11);
  return call_with(slot, number, letter, text, account_layout, r.account);
}
int ml_call(int slot, int number, char letter, char* text, OptionRecord& r) {
  static_assert(sizeof(OptionRecord) == 63 + 10);
  return call_with(slot, number, letter, text, option_layout, r.symbol);
}

std::string ml_group_member(const GroupListRecord& r, int i) {
  if (i < 0 || i >= GROUP_MEMBER_SLOTS) return "";
  const char* at = r.members + i * GROUP_MEMBER_WIDTH;
  // A member of 8 characters has no zero of its own, so the length is bounded by the slot.
  return std::string(at, strnlen(at, GROUP_MEMBER_WIDTH));
}

void ml_set_group_member(GroupListRecord& r, int i, const std::string& ticker) {
  if (i < 0 || i >= GROUP_MEMBER_SLOTS) return;
  char* at = r.members + i * GROUP_MEMBER_WIDTH;
  // Zeroing first keeps the tail of a longer old ticker from showing: ABC over ABCDEFGH leaves ABC
  // and five zeros. Tickers over 8 characters are cut.
  std::memset(at, 0, GROUP_MEMBER_WIDTH);
  std::memcpy(at, ticker.data(), std::min<size_t>(ticker.size(), GROUP_MEMBER_WIDTH));
}

std::string ml_ticker_list_path() { return std::string(prm_directory(DIR_TICKER)) + "TICLIST"; }
std::string ml_group_list_path() { return std::string(prm_directory(DIR_GROUP)) + "GRPLIST"; }
std::string ml_account_list_path() { return std::string(prm_directory(DIR_ACCOUNT)) + "ACCLIST"; }

std::string ml_option_file_path(const std::string& ticker) {
  // Checked before the ticker becomes part of a file name.
  if (!px_ticker_is_valid(ticker)) return "";
  return std::string(prm_directory(DIR_POSITION)) + ticker + "OPT";
}
