// The ticker symbol change in the group member lists and the portfolio
// accounts' open positions.
#pragma once
#include <string_view>

// Every group with stock members ('G', 'B', 'M', 'U') that lists the old
// ticker gets the new one, its members sorted, in its group file header and
// its list record. A group whose header or record cannot be written is left
// and the walk goes on. 0; 1 when one was left; -1 no group list.
int dm_rename_in_groups(std::string_view old_ticker, std::string_view new_ticker);

// The option base changes when the old one is not empty and differs.
bool dm_base_changed(std::string_view old_base, std::string_view new_base);

// The position's symbol after the change, or "" when it stays: kinds 'E'
// (and 'I' when the base changed) whose symbol less its last two characters
// is the old base get the new base; other kinds equal to the old ticker get
// the new ticker.
std::string dm_renamed_position_symbol(char kind, std::string_view symbol,
                                       std::string_view old_ticker, std::string_view new_ticker,
                                       std::string_view old_base, std::string_view new_base);

// Every open position of every account renamed as above. A position that
// cannot be stored is left and the walk goes on. 0, or 1 when one was left.
int dm_rename_in_positions(std::string_view old_ticker, std::string_view new_ticker,
                           std::string_view old_base, std::string_view new_base);
