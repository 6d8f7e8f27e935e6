// Renaming a ticker in the group list and the position files.
#include "programs/datamaint/list_renames.h"

#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "forms/account_reader.h"
#include "forms/mem_sort.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/datamaint/list_files.h"
#include "programs/groupmaint/file_reduction.h"
#include "programs/groupmaint/group_members.h"

namespace {

bool has_stock_members(char type) { return type == 'G' || type == 'B' || type == 'M' || type == 'U'; }

// Renames the member in the record's list and sorts it: false when absent.
bool rename_member(GroupListRecord& r, std::string_view old_ticker, std::string_view new_ticker) {
  // The list ends at the first empty slot; members behind a gap are not searched, and the memset
  // below clears them.
  int count = 0;
  while (count < GROUP_MEMBER_SLOTS && !ml_group_member(r, count).empty()) ++count;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (ml_group_member(r, i) != old_ticker) continue;
    ml_set_group_member(r, i, std::string(new_ticker));
    found = true;
  }
  if (!found) return false;
  // The new ticker may sort to another place than the old one, so the whole list is sorted again.
  mem_sort(r.members, count, GROUP_MEMBER_WIDTH, grp_compare_members);
  std::memset(r.members + count * GROUP_MEMBER_WIDTH, 0,
              (GROUP_MEMBER_SLOTS - count) * GROUP_MEMBER_WIDTH);
  return true;
}

// Rewrites the group file's header when the file exists: 0 or the error.
int update_group_file(const GroupListRecord& r) {
  // A group without a file is no error: 0 lets the caller go on to store the list record.
  if (!px_ticker_is_valid(r.symbol) ||
      !sys_file_exists(px_file_name(prm_directory(DIR_GROUP), r.symbol, ".IDD")))
    return 0;
  HeaderFieldTexts texts;
  grp_record_texts(r, texts);
  return px_update_group_header(texts);
}

}  // namespace

int dm_rename_in_groups(std::string_view old_ticker, std::string_view new_ticker) {
  if (dm_open_list(kListSlot, DIR_GROUP, "GRPLIST") != 0) return -1;
  int left = 0;
  char key[KF_TEXT_SIZE] = {};
  GroupListRecord r;
  for (int rc = ml_call(kListSlot, 0, 'F', key, r); rc > 0; rc = ml_call(kListSlot, 0, 'N', key, r)) {
    if (!has_stock_members(r.type[0]) || !rename_member(r, old_ticker, new_ticker)) continue;
    // The header is written before the list record. If it fails, the record keeps the old ticker
    // and a later run finds the group again; with the record stored first, rename_member would no
    // longer match and the header would stay old.
    if (update_group_file(r) != 0) {
      left = 1;
      continue;
    }
    // The store works on a copy, so the key from which 'N' continues the walk is not touched.
    char store[KF_TEXT_SIZE];
    std::memcpy(store, key, sizeof store);
    if (ml_call(kListSlot, 0, 'S', store, r) <= 0) left = 1;
  }
  dm_close_list(kListSlot);
  return left;
}

bool dm_base_changed(std::string_view old_base, std::string_view new_base) {
  return !old_base.empty() && old_base != new_base;
}

std::string dm_renamed_position_symbol(char kind, std::string_view symbol,
                                       std::string_view old_ticker, std::string_view new_ticker,
                                       std::string_view old_base, std::string_view new_base) {
  // Option symbols are matched on everything but their last two characters: with old base "ABQ"
  // and new base "XYZ", "ABQCE" becomes "XYZCE", while "ABCE" stays because "AB" is not the base.
  // These kinds are not compared with the ticker.
  if (kind == 'E' || kind == 'I') {
    if (kind == 'I' && !dm_base_changed(old_base, new_base)) return "";
    if (old_base.empty() || symbol.size() < 2 || old_base == new_base) return "";
    if (symbol.substr(0, symbol.size() - 2) != old_base) return "";
    return std::string(new_base) + std::string(symbol.substr(symbol.size() - 2));
  }
  return symbol == old_ticker ? std::string(new_ticker) : "";
}

// Two walks are nested, the accounts on kListSlot and each account's positions on kPositionSlot,
// so the two slots must differ. A repeated run passes over positions already renamed, since they
// no longer match the old ticker or base.
int dm_rename_in_positions(std::string_view old_ticker, std::string_view new_ticker,
                           std::string_view old_base, std::string_view new_base) {
  // An account list that cannot be opened counts as nothing to do, unlike the group list above,
  // which gives -1.
  if (dm_open_list(kListSlot, DIR_ACCOUNT, "ACCLIST") != 0) return 0;
  int left = 0;
  char key[KF_TEXT_SIZE] = {};
  AccountRecord account;
  for (int rc = ml_call(kListSlot, 0, 'F', key, account); rc > 0;
       rc = ml_call(kListSlot, 0, 'N', key, account)) {
    // An account without a position file, or whose file does not open, is skipped and does not set
    // left.
    const std::string name = pft_position_file_name(false, pft_account_number(account));
    if (name.empty() || dm_open_list(kPositionSlot, DIR_ACCOUNT, name) != 0) continue;
    char position_key[KF_TEXT_SIZE] = {};
    PositionRecord p;
    for (int s = pft_first_position(kPositionSlot, position_key, p); s > 0;
         s = pft_next_position(kPositionSlot, position_key, p)) {
      const std::string renamed =
          dm_renamed_position_symbol(pft_position_kind(p), pft_position_symbol(p), old_ticker,
                                     new_ticker, old_base, new_base);
      // The empty string means that the position stays, so it is not stored.
      if (renamed.empty()) continue;
      pft_set_position_symbol(p, renamed);
      if (pft_store_position(kPositionSlot, p, position_key) <= 0) left = 1;
    }
    // The slot is released before the next account opens its own file on it.
    dm_close_list(kPositionSlot);
  }
  dm_close_list(kListSlot);
  return left;
}
