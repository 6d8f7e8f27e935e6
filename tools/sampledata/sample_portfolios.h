// The sample generator's portfolio position files: a PFT<account> pair per
// account of ACCLIST, stored through the position file operations.
#pragma once
#include <string>
#include <vector>

#include "forms/account_reader.h"
#include "tools/sampledata/sample_lists.h"

// One position as the generator stores it, under its key.
struct SamplePosition {
  std::string key;
  PositionRecord record;
};
struct SampleAccountPositions {
  std::string account;
  std::vector<SamplePosition> positions;
};

// The positions of the accounts: long and short stock positions of
// generated stocks and an option position; the last account holds only the
// option position.
std::vector<SampleAccountPositions> sd_sample_positions(const SampleLists& lists,
                                                        const std::vector<std::string>& accounts);
// The account numbers of ACCLIST, in key order.
std::vector<std::string> sd_account_numbers();

// Writes the positions of every ACCLIST account into the account directory;
// false and the reason on a failure.
bool sd_write_portfolios(const SampleLists& lists, std::string& error);
