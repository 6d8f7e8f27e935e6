// Writes the sample lists through the keyed-file engine.
#include "tools/sampledata/sample_lists.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "common/block_file.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "platform/files.h"

namespace {

// "MM/DD/YY", the user's date order of the sample parameters.
std::string date_text(DayNumber d) {
  // The result is exactly eight characters, which stamp relies on when it copies 8 bytes; the
  // remainders keep month, day and year at two digits, so 1995 becomes "95".
  int day, month, year;
  dt_date_of_serial(d, day, month, year);
  char out[16];
  std::snprintf(out, sizeof out, "%02d/%02d/%02d", month % 100, day % 100, year % 100);
  return out;
}

// The field must have room for width + 1 bytes. All of them are zeroed first and at most width are
// copied, so longer text is cut and the field still ends in a zero.
void put(char* field, const std::string& text, size_t width) {
  std::memset(field, 0, width + 1);
  std::memcpy(field, text.data(), std::min(text.size(), width));
}

// Sample files carry the data date as their last open and creation, so that
// one seed gives one tree.
bool stamp(const std::string& path, DayNumber data_date) {
  // The caller passes the path without extension, and the index file must exist already, because
  // the open does not create it.
  int fd = plat_open(path + ".IDX", O_RDWR);
  if (fd < 0) return false;
  uint8_t b[kBlockBytes];
  // The whole block is read, changed at three places and written back, so its other bytes survive.
  // A short read leaves ok false and the write is skipped.
  bool ok = blk_read_block(fd, 1, b) == kBlockBytes;
  std::string date = date_text(data_date);
  std::memcpy(b, date.data(), 8);
  std::memcpy(b + 10, "18:00:00", 8);
  std::memcpy(b + 114, date.data(), 8);
  ok = ok && blk_write_block(fd, 1, b) == 0;
  // The close comes first in the condition so that the descriptor is released even when the read
  // or write failed.
  return blk_close_file(fd) == 0 && ok;
}

// Returns 0 on success. The copy gives kf_call a writable buffer, which the const path cannot.
int open_list(int slot, const std::string& path) {
  std::string name = path;
  return kf_call(slot, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0);
}

void close_list(int slot) { kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

// Field k of the layout from the raw record bytes.
void field_from(const FieldLayout& l, int k, const uint8_t* bytes, char* out) {
  // A field's width is the distance to the next field's start, so starts needs an entry after
  // field k, and out must hold width + 1 bytes.
  int from = l.starts[k], width = l.starts[k + 1] - from;
  std::memcpy(out, bytes + from, width);
  out[width] = 0;
}

// Runs while write_tickers still has the ticker list open in slot 0, so the option file uses slot
// 1. An empty path or a failed open counts as a failure.
bool write_options(SampleRandom& r, const SampleLists& lists, const ListedTicker& t,
                   const std::string& base) {
  std::string path = ml_option_file_path(t.ticker);
  if (path.empty() || open_list(1, path) != 0) return false;
  bool ok = true;
  // Each draw from r moves the sequence on. Adding, dropping or reordering draws here changes the
  // values of the tickers and accounts written afterwards for the same seed.
  int count = 2 + static_cast<int>(sr_below(r, 4));
  for (int i = 0; i < count && ok; ++i) {
    OptionRecord o{};
    // The last letter follows i, so symbols within one file differ even when the random letter
    // repeats. With base "XYZ", a drawn 'C' and i = 0 the symbol is "XYZCA" and key 0 becomes
    // "9501XYZCA". The symbol field holds five characters, which leaves three for the base.
    std::string symbol = base + static_cast<char>('A' + sr_below(r, 12)) +
                         static_cast<char>('A' + i);
    put(o.symbol, symbol, 5);
    put(o.field2, sr_percent(r, 50) ? "C" : "P", 3);
    put(o.field3, std::to_string(9501 + i), 4);
    put(o.strike, std::to_string(20 + 5 * sr_below(r, 20)) + ".00", 6);
    put(o.shares, "100", 4);
    put(o.status, sr_percent(r, 80) ? "A" : "I", 1);
    put(o.field7, std::to_string(sr_range(r, 1, 9)) + ".50", 7);
    put(o.date8, date_text(lists.data_date), 8);
    put(o.date9, date_text(static_cast<DayNumber>(lists.data_date + 30 * (i + 1))), 8);
    // Key 0 is the portfolio program's; the sample takes expiry and symbol.
    std::string key0 = std::string(o.field3) + symbol;
    // The record is stored under key 0, then entered under key 1 with 'Q'. The text is filled
    // again in between, so the second call does not depend on what the first left in the buffer.
    char text[KF_TEXT_SIZE];
    put(text, key0, KF_MAX_KEY);
    ok = ml_call(1, 0, 'S', text, o) > 0;
    put(text, key0, KF_MAX_KEY);
    ok = ok && ml_call(1, 1, 'Q', text, o) > 0;
  }
  // Closed on failure too, and before stamp, which opens the .IDX through its own descriptor.
  close_list(1);
  return ok && stamp(path, lists.data_date);
}

bool write_tickers(SampleRandom& r, const SampleLists& lists) {
  std::string path = ml_ticker_list_path();
  if (open_list(0, path) != 0) return false;
  bool ok = true;
  for (const ListedTicker& t : lists.tickers) {
    TickerListRecord rec{};
    // The order must be that of layout fields 1 to 11, since the loop below pairs them by
    // position.
    char* fields[11] = {rec.ticker, rec.name, rec.type, rec.price_format, rec.third_letter,
                        rec.exchange, rec.report_code, rec.option_flag, rec.status,
                        rec.first_date, rec.option_base};
    for (int k = 1; k <= 11; ++k) field_from(ticker_list_layout, k, t.header, fields[k - 1]);
    // Settings and an option file are made just for tickers flagged 'Y'. ABC arrives here with 'N'
    // and gets its settings later from the maintenance cases.
    if (rec.option_flag[0] == 'Y') {
      put(rec.option_setting1, std::to_string(sr_range(r, 10, 60)) + ".0", 8);
      put(rec.option_setting2, std::to_string(sr_range(r, 1, 20)), 5);
      put(rec.option_setting3, std::to_string(sr_range(r, 1, 9)), 3);
      put(rec.option_date, std::to_string(lists.data_date), 8);
      put(rec.option_letter, "C", 1);
      put(rec.option_chars, "AM", 2);
    }
    char text[KF_TEXT_SIZE];
    put(text, t.ticker, KF_MAX_KEY);
    ok = ml_call(0, 0, 'S', text, rec) > 0;
    if (ok && rec.option_flag[0] == 'Y') ok = write_options(r, lists, t, rec.option_base);
    if (!ok) break;
  }
  close_list(0);
  return ok && stamp(path, lists.data_date);
}

bool write_groups(const SampleLists& lists) {
  std::string path = ml_group_list_path();
  if (open_list(0, path) != 0) return false;
  bool ok = true;
  for (const SampleGroup& g : lists.groups) {
    GroupListRecord rec{};
    put(rec.symbol, g.symbol, 5);
    put(rec.name, g.name, 35);
    rec.type[0] = g.type;
    rec.status[0] = g.status;
    put(rec.first_date, std::to_string(lists.first_day), 8);
    // The member's index is its position in the record, so the group keeps the order of g.members.
    for (size_t i = 0; i < g.members.size(); ++i)
      ml_set_group_member(rec, static_cast<int>(i), g.members[i]);
    char text[KF_TEXT_SIZE];
    put(text, g.symbol, KF_MAX_KEY);
    if (!(ok = ml_call(0, 0, 'S', text, rec) > 0)) break;
  }
  close_list(0);
  return ok && stamp(path, lists.data_date);
}

bool write_accounts(SampleRandom& r, const SampleLists& lists) {
  std::string path = ml_account_list_path();
  if (open_list(0, path) != 0) return false;
  bool ok = true;
  const char* names[3] = {"Retirement Account", "Trading Account", "Family Trust"};
  for (int i = 0; i < 3 && ok; ++i) {
    AccountRecord a{};
    // Numbers run from 10001 to 10003; they fill the five-character field and serve as the key.
    std::string number = std::to_string(10001 + i);
    put(a.account, number, 5);
    put(a.name, names[i], 25);
    put(a.text2, "Sample Brokerage", 25);
    put(a.number4, std::to_string(sr_range(r, 100, 999)), 3);
    put(a.number5, std::to_string(sr_range(r, 100, 999)), 3);
    put(a.number6, std::to_string(sr_range(r, 100, 999)), 3);
    put(a.text7, "CASH", 5);
    put(a.number8, std::to_string(sr_range(r, 10, 99)), 2);
    put(a.decimal9, std::to_string(sr_range(r, 1000, 99999)) + ".0", 7);
    put(a.number10, std::to_string(sr_range(r, 10, 99)), 2);
    char text[KF_TEXT_SIZE];
    put(text, number, KF_MAX_KEY);
    ok = ml_call(0, 0, 'S', text, a) > 0;
  }
  close_list(0);
  return ok && stamp(path, lists.data_date);
}

}  // namespace

// For lists reopened after sd_write_lists. Call it once the list is closed, with the path without
// extension.
bool sd_stamp_list(const std::string& path, DayNumber data_date) { return stamp(path, data_date); }

bool sd_write_lists(SampleRandom& r, const SampleLists& lists, std::string& error) {
  // The lists go where the parameters just written say.
  prm_read_params(0);
  // The first failure ends the chain, and error is set just then. Tickers draw from r before
  // accounts, while groups draw nothing.
  if (!write_tickers(r, lists)) error = "cannot write TICLIST or an option file";
  else if (!write_groups(lists)) error = "cannot write GRPLIST";
  else if (!write_accounts(r, lists)) error = "cannot write ACCLIST";
  else return true;
  return false;
}
