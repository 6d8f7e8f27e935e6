// Small look-ups the group maintenance functions share: price files by
// symbol, group list records on slot 0, and case folding of symbols.
#pragma once
#include <string>
#include <string_view>

#include "market/master_lists.h"
#include "market/price_history.h"

// The slot the group list is open on while a function runs.
constexpr int kGroupListSlot = 0;

std::string grp_upper(std::string_view text);
std::string grp_lower(std::string_view text);

// A fresh handle that names the symbol (cut to 8 characters) for px_open.
void grp_name_file(PriceFile& file, std::string_view symbol);
// Quiet checks: the symbol's group file (.IDD only) or stock file (.DTA).
bool grp_group_file_exists(std::string_view symbol);
bool grp_stock_file_exists(std::string_view symbol);
// A file of a DOS path can be opened for reading.
bool grp_path_exists(const std::string& path);

// The group list record of the symbol: its record number, or 0.
int grp_get_record(std::string_view symbol, GroupListRecord& record);
