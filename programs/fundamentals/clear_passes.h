// Clearing stored fundamentals and user report codes: one ticker or all of
// the master ticker list, the members of one group or all groups, the
// stocks below one sector or all sectors, or the tickers of a scan file.
#pragma once
#include <set>
#include <string>
#include <string_view>

// What one clearing asks for. A side not asked for has kind ' '; kinds are
// 'T', 'G', 'S' or 'F' (scan file); an empty name means all of the kind.
struct FundClearRequest {
  int fundamentals = 0;
  char fund_kind = ' ';
  std::string fund_name;
  int codes = 0;
  char codes_kind = ' ';
  std::string codes_name;
  std::string scan_file;  // when a kind is 'F'
};

// The group symbols one pass has opened: a group met again is skipped, so
// groups and sectors that list themselves or each other end.
using FundGroupsSeen = std::set<std::string>;

// The whole request over the master ticker list (TICLIST, slot 0): 0; -3
// TICLIST not opened (message 34); -2 a kind pass failed; the scan file
// pass's -1 (ESC) or -2 (messages 33 and 40). Nothing asked: message 32, 0.
int fund_clear_request(const FundClearRequest& request, std::string_view scan_path, char service);

// The ticker, group and sector passes, each after the last ended positive:
// 1, -3 a stock not cleared (message 37) or -4 stopped with ESC.
int fund_clear_by_kind(const FundClearRequest& request);

// One ticker (by key) or, with an empty name, every record of the list;
// active stocks only. Letters 'T' ask for the side. 1, -3 or -4.
int fund_clear_tickers(char fund_letter, char codes_letter, std::string_view ticker);

// The group's members: stocks (tickers flag set) cleared for the letters
// 'G' or 'S', or member groups cleared in turn (their members are stocks
// unless they are of type 'S' or 'A'). A group that cannot be read, or was
// seen in this pass, gives 1. 1, -3 or -4.
int fund_clear_group_members(std::string_view symbol, int tickers, char fund_letter, char codes_letter,
                             FundGroupsSeen& seen);

// Every active group of GRPLIST (groups flag: types 'G', 'B' and 'A') or
// every active sector. Without GRPLIST message 38 and 1. 1, -3 or -4.
int fund_clear_list_groups(int groups, char fund_letter, char codes_letter);
