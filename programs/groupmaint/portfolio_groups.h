// Portfolio groups: "$" and an account number, an index of the account's
// open stock positions weighted by their share counts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "forms/account_reader.h"
#include "programs/groupmaint/group_days.h"

// The members a portfolio group takes from its positions.
struct PortfolioMembers {
  char members[400] = {};
  int count = 0;
  bool has_positions = false;  // any usable stock position
  DayNumber earliest = 0;      // its earliest position date
  bool over_limit = false;     // more than 50 distinct tickers
};

// A stock position's ticker as the group takes it: blanks trimmed; "" when
// the position is not of kind 'S' or its ticker cannot name a file (a
// blank inside included).
std::string grp_position_ticker(const PositionRecord& position);
// An account number from the outside program's files, trimmed; "" when it
// cannot name its files.
std::string grp_usable_account(std::string_view account);

// The distinct tickers of the stock positions (at most 50) and their
// earliest date.
void grp_portfolio_members(const std::vector<PositionRecord>& positions, PortfolioMembers& out);

// Makes the account's group file match its positions: the member list
// replaced when the file starts on the earliest position date, else the file
// made anew from that date (the current data day without positions).
// Mode 0 empties a kept file. 0 or a file error.
int grp_build_portfolio_group(GroupRun& run, std::string_view account, std::string_view name,
                              const PortfolioMembers& members, int mode);

// One account's portfolio group from its open positions (the account list
// open in `slot`'s neighbour is not needed: the name is given). An account
// without a position file, or one that cannot name a file, is passed over.
// 0, GRP_DISCONTINUED or a file error.
int grp_compute_portfolio(int interactive, int slot, std::string_view account,
                          std::string_view name, int mode, DayNumber first_date,
                          DayNumber last_date);
// Every account of the account list in key order.
int grp_compute_all_portfolios(int interactive, int mode, DayNumber first_date,
                               DayNumber last_date);
