// Writes the sample portfolio position files through the keyed-file engine.
#include "tools/sampledata/sample_portfolios.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/block_file.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"

namespace {

// Builds a fixed set of positions for each account number and stores it as that account's position
// file. sd_write_portfolios drives the work: sd_account_numbers reads the account list,
// sd_sample_positions builds the records in memory, then each file is opened, filled, closed and
// stamped before the next. Slot 0 serves the account list and later the position files, slot 1 the
// option files, so a slot must be closed before it is opened again. The account list and option
// files are read from disk and must exist beforehand.
int open_slot(int slot, const std::string& path) {
  std::string name = path;
  return kf_call(slot, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0);
}

void close_slot(int slot) { kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

// The first option of the first optioned stock, as the portfolio program
// would hold it; a made-up symbol when no stock has options.
std::string first_option_symbol(const SampleLists& lists) {
  // A stock whose option file has no path, will not open or holds no first record is passed over,
  // and the next optioned one is tried.
  for (const ListedTicker& t : lists.tickers) {
    if (t.header[54] != 'Y') continue;
    std::string path = ml_option_file_path(t.ticker);
    if (path.empty() || open_slot(1, path) != 0) continue;
    OptionRecord o{};
    char text[KF_TEXT_SIZE] = {};
    int status = ml_call(1, 0, 'F', text, o);
    // Closed before the status is looked at, so an empty option file does not leave slot 1 open
    // for the next ticker.
    close_slot(1);
    if (status > 0) return std::string(o.symbol, strnlen(o.symbol, 5));
  }
  return "XYZAM";
}

PositionRecord position(char kind, char letter, const std::string& symbol, DayNumber date,
                        uint16_t shares) {
  PositionRecord r;
  std::span<uint8_t> b(r.bytes, kPositionRecordBytes);
  blk_put_coded16(b, 2, date);
  r.bytes[4] = static_cast<uint8_t>(letter);
  r.bytes[6] = static_cast<uint8_t>(kind);
  pft_set_position_symbol(r, symbol);
  blk_put_u16(b, 19, shares);
  return r;
}

}  // namespace

std::vector<SampleAccountPositions> sd_sample_positions(const SampleLists& lists,
                                                        const std::vector<std::string>& accounts) {
  std::vector<std::string> stocks;
  for (const ListedTicker& t : lists.tickers)
    if (t.header[43] == 'S') stocks.push_back(t.ticker);
  const std::string option = first_option_symbol(lists);
  std::vector<SampleAccountPositions> out;
  // Runs on across accounts and wraps at the end of the list: with 8 stocks the first account
  // takes 0-3 and the second 4-7; with 3 stocks the fourth position takes stock 0 again.
  size_t next_stock = 0;
  const int count = static_cast<int>(accounts.size());
  for (int a = 0; a < count; ++a) {
    SampleAccountPositions account;
    account.account = accounts[a];
    auto add = [&](const PositionRecord& r) {
      std::string key = std::to_string(account.positions.size() + 1);
      // Keys count from 1 and are padded to four digits, so the fifth position gets "0005". The
      // min stops the unsigned 4 - size from wrapping when a key is longer than four digits.
      account.positions.push_back({std::string(4 - std::min<size_t>(key.size(), 4), '0') + key, r});
    };
    // Dated some weeks back from the data date, on its weekday.
    auto dated = [&](int weeks) { return static_cast<DayNumber>(lists.data_date - 7 * weeks); };
    // The last account skips the stock positions; a single account is also the last one and so
    // gets just the option.
    if (a < count - 1) {
      // Long ('L'), and short under both letters that mark a short position.
      const char letters[] = {'L', 'L', 's', 'S'};
      for (int i = 0; i < 4 && !stocks.empty(); ++i) {
        const std::string& stock = stocks[next_stock++ % stocks.size()];
        // The first account's positions lie 4 to 7 weeks back and the second's 8 to 11, with 100,
        // 200, 300 and 400 shares.
        add(position('S', letters[i], stock, dated(4 * (a + 1) + i), static_cast<uint16_t>(100 * (i + 1))));
      }
    }
    add(position('E', 'L', option, dated(2), 10));
    out.push_back(account);
  }
  return out;
}

std::vector<std::string> sd_account_numbers() {
  std::vector<std::string> out;
  // A list that will not open gives no accounts; sd_write_portfolios then writes nothing and still
  // returns true.
  if (open_slot(0, ml_account_list_path()) != 0) return out;
  AccountRecord a{};
  char text[KF_TEXT_SIZE] = {};
  for (int s = ml_call(0, 0, 'F', text, a); s > 0; s = ml_call(0, 0, 'N', text, a))
    out.push_back(pft_account_number(a));
  close_slot(0);
  return out;
}

bool sd_write_portfolios(const SampleLists& lists, std::string& error) {
  for (const SampleAccountPositions& account : sd_sample_positions(lists, sd_account_numbers())) {
    std::string name = pft_position_file_name(false, account.account);
    std::string path = std::string(prm_directory(DIR_ACCOUNT)) + name;
    if (name.empty() || open_slot(0, path) != 0) {
      error = "cannot open " + name;
      return false;
    }
    bool ok = true;
    // After the first failed store the remaining ones are skipped, but the loop runs out normally
    // so that the slot is closed before the error return.
    for (const SamplePosition& p : account.positions)
      ok = ok && pft_store_position(0, p.record, p.key.c_str()) > 0;
    close_slot(0);
    if (!ok || !sd_stamp_list(path, lists.data_date)) {
      error = "cannot write " + name;
      return false;
    }
  }
  return true;
}
