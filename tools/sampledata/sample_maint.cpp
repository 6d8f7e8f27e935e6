// The data maintenance cases of a sample directory.
#include "tools/sampledata/sample_maint.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/block_file.h"
#include "common/market_calendar.h"
#include "forms/account_reader.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "tools/sampledata/sample_portfolios.h"

namespace {

// Counts trading days, so the calendar span from first to last day is longer.
constexpr int kDays = 260;

void put(char* field, const std::string& text, size_t width) {
  std::memset(field, 0, width + 1);
  std::memcpy(field, text.data(), std::min(text.size(), width));
}

int open_slot(int slot, const std::string& path) {
  std::string name = path;
  return kf_call(slot, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0);
}

void close_slot(int slot) { kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

// Walks back from last until kDays trading days are found and returns the oldest through first.
// The second pass then makes a record for each weekday from first to last; a weekday without
// trading gets a record with has_data left unset, and weekends get none.
std::vector<SampleDay> days_up_to(DayNumber last, double base, DayNumber& first) {
  std::vector<DayNumber> trading;
  for (int d = last; static_cast<int>(trading.size()) < kDays; --d)
    if (dt_market_weekday(static_cast<DayNumber>(d)) <= 4) trading.insert(trading.begin(), static_cast<DayNumber>(d));
  first = trading.front();
  std::vector<SampleDay> out;
  int i = 0;
  for (int d = first; d <= last; ++d) {
    if (dt_weekday(d) > 4) continue;
    SampleDay day;
    day.day = static_cast<DayNumber>(d);
    if (dt_market_weekday(day.day) <= 4) {
      // i moves on trading days alone, so a holiday does not disturb the pattern. With base 30 the
      // closes run 30.00, 30.25 up to 31.50 and start again at 30.00, while the volume cycles from
      // 50000 to 54000.
      const double c = base + (i % 7) * 0.25;
      day.has_data = true;
      day.prices = {c, c + 0.5, c - 0.5, c, 50000u + 1000u * static_cast<uint32_t>(i % 5), 0};
      ++i;
    }
    out.push_back(day);
  }
  return out;
}

// ABC's settings, its untransferred bytes and its option flag, stored with
// all 18 fields.
bool finish_ticker_record() {
  // Reads the record that sd_write_lists stored and completes it, so the ticker list must be
  // written before. If the read fails, the store is skipped.
  const std::string path = ml_ticker_list_path();
  if (open_slot(0, path) != 0) return false;
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, kMaintTicker, KF_MAX_KEY);
  bool ok = ml_call(0, 0, 'G', key, r) > 0;
  put(r.option_flag, "Y", 1);
  put(r.option_setting1, "35.0", 8);
  put(r.option_setting2, "12", 5);
  put(r.option_setting3, "5", 3);
  put(r.option_date, "5500", 8);
  put(r.option_letter, "C", 1);
  put(r.option_chars, "AM", 2);
  // Holds 33 bytes and a closing zero; the text in kMaintCarried is exactly 33 characters long.
  char carried[34] = {};
  std::memcpy(carried, kMaintCarried, std::min<size_t>(std::strlen(kMaintCarried), 33));
  const FieldLayout& l = ticker_list_layout;
  char* buffers[19] = {};
  // The record's fields lie one after another, each with its width plus a zero byte, so stepping
  // by width + 1 from r.ticker reaches each buffer. A change to the order or sizes in
  // TickerListRecord must match the layout, or the pointers go astray.
  char* at = r.ticker;
  for (int k = 1; k <= l.fields; ++k) {
    buffers[k] = at;
    at += l.starts[k + 1] - l.starts[k] + 1;
  }
  // Set after the loop so that field 18 points to the carried bytes, which lie outside r. This is
  // why the store calls kf_call directly with its own buffer list.
  buffers[18] = carried;
  // Buffers and numbers are indexed by field number from 1; entry 0 just fills the place.
  const int16_t numbers[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::strncpy(key, kMaintTicker, KF_MAX_KEY);
  ok = ok && kf_call(0, 0, 'S', key, 18, buffers, l.starts, numbers, l.record_length) > 0;
  close_slot(0);
  return ok;
}

// Writes ABQAB, ABQAC and ABQXA with numbers 9504 to 9506 and strikes 20.00, 25.00 and 30.00; the
// last is a "P" and the others are "C". The first has key 0 "9504ABQAB", and its symbol is the one
// write_positions uses.
bool write_options(DayNumber data_date) {
  const std::string path = ml_option_file_path(kMaintTicker);
  if (open_slot(1, path) != 0) return false;
  bool ok = true;
  const char* codes[3] = {"AB", "AC", "XA"};
  for (int i = 0; i < 3 && ok; ++i) {
    OptionRecord o{};
    const std::string symbol = std::string(kMaintBase) + codes[i];
    put(o.symbol, symbol, 5);
    put(o.field2, i == 2 ? "P" : "C", 3);
    put(o.field3, std::to_string(9504 + i), 4);
    put(o.strike, std::to_string(20 + 5 * i) + ".00", 6);
    put(o.shares, "100", 4);
    put(o.status, "A", 1);
    put(o.field7, "1.50", 7);
    put(o.date8, "03/01/95", 8);
    put(o.date9, "04/21/95", 8);
    const std::string key0 = std::string(o.field3) + symbol;
    char text[KF_TEXT_SIZE] = {};
    std::strncpy(text, key0.c_str(), KF_MAX_KEY);
    ok = ml_call(1, 0, 'S', text, o) > 0;
    std::strncpy(text, key0.c_str(), KF_MAX_KEY);
    ok = ok && ml_call(1, 1, 'Q', text, o) > 0;
  }
  close_slot(1);
  return ok && sd_stamp_list(path, data_date);
}

bool write_position_files() {
  FileImage data(2 * kBlockBytes, 0);
  // The span covers the first block alone, so the offsets below count from the file's start and
  // the second block stays zero.
  std::span<uint8_t> b1(data.data(), kBlockBytes);
  blk_put_text(b1, kOptionOwnerOffset, kMaintTicker);
  blk_put_coded16(b1, 490, 35);
  b1[500] = 'C';
  FileImage history(300);
  // The cast keeps the low byte: i = 37 gives 259, stored as 3. As 7 is odd, 256 successive bytes
  // all differ before the pattern repeats.
  for (size_t i = 0; i < history.size(); ++i) history[i] = static_cast<uint8_t>(i * 7);
  return sd_write_new_file(pft_option_data_path(kMaintBase), data) &&
         sd_write_new_file(pft_ticker_history_path(kMaintTicker), history);
}

// Fills a record by byte offset: date at 2, 'L' at 4, kind at 6 and shares at 19. The symbol goes
// through pft_set_position_symbol.
PositionRecord position(char kind, const std::string& symbol, DayNumber date, uint16_t shares) {
  PositionRecord r;
  std::span<uint8_t> b(r.bytes, kPositionRecordBytes);
  blk_put_coded16(b, 2, date);
  r.bytes[4] = 'L';
  r.bytes[6] = static_cast<uint8_t>(kind);
  pft_set_position_symbol(r, symbol);
  blk_put_u16(b, 19, shares);
  return r;
}

// Adds two positions to the first account's file: 200 of ABC dated 21 days before the data date,
// and 5 of ABQAB dated 14 days before. Without accounts it fails. The second store is tried only
// if the first succeeds.
bool write_positions(DayNumber data_date) {
  const std::vector<std::string> accounts = sd_account_numbers();
  if (accounts.empty()) return false;
  const std::string path = std::string(prm_directory(DIR_ACCOUNT)) + pft_position_file_name(false, accounts[0]);
  if (open_slot(0, path) != 0) return false;
  const bool ok =
      pft_store_position(0, position('S', kMaintTicker, static_cast<DayNumber>(data_date - 21), 200), "0101") > 0 &&
      pft_store_position(0, position('E', std::string(kMaintBase) + "AB", static_cast<DayNumber>(data_date - 14), 5),
                         "0102") > 0;
  close_slot(0);
  return ok && sd_stamp_list(path, data_date);
}

bool write_tag_lists() {
  const std::string dir = std::string(prm_directory(DIR_TICKER));
  // Besides ABC the list has a lower-case "abc" and a twelve-character name. The other list has no
  // ABC but does have ABCD, which a comparison of the first three letters would take for it.
  const std::string with = "MMM\r\nABC\r\nabc\r\nTWELVECHARSX\r\nZZZ\r\n";
  const std::string without = "MMM\r\nZZZ\r\nABCD\r\n";
  return sd_write_new_file(dir + kMaintListWith, FileImage(with.begin(), with.end())) &&
         sd_write_new_file(dir + kMaintListWithout, FileImage(without.begin(), without.end()));
}

}  // namespace

// Call this before random tickers are drawn. The names are literals, so a change to kMaintTicker
// or kMaintGroup has to be repeated here.
void sd_reserve_maint_names(std::set<std::string>& used) {
  for (const char* t : {"ABC", "ABD", "MMM", "ZZZ", "GABC", "XYZ"}) used.insert(t);
}

bool sd_write_maint_tickers(DayNumber data_date, std::vector<ListedTicker>& listed, std::string& error) {
  const struct {
    const char* ticker;
    double base;
  } stocks[] = {{kMaintTicker, 30.0}, {"MMM", 60.0}, {"ZZZ", 12.0}};
  for (const auto& s : stocks) {
    SampleTicker t;
    t.ticker = s.ticker;
    t.name = std::string(s.ticker) + " Maintenance Test Co";
    t.last_day = data_date;
    if (t.ticker == kMaintTicker) {
      t.option_flag = 'Y';
      t.option_base = kMaintBase;
    }
    // Fills t.first_day through the reference, so it must run before the image is built from t.
    const std::vector<SampleDay> days = days_up_to(data_date, s.base, t.first_day);
    const FileImage image = sd_price_file_image(t, days);
    ListedTicker l;
    l.ticker = t.ticker;
    // The list entry takes its fields from the image's first bytes. Only this copy is changed
    // below: ABC's price file keeps the flag 'Y', and finish_ticker_record later puts 'Y' into the
    // list record.
    std::memcpy(l.header, image.data(), sizeof l.header);
    // The option settings come with the record afterwards: the list writer
    // makes no random options for ABC.
    l.header[54] = 'N';
    listed.push_back(l);
    if (!sd_write_new_file(std::string(kSampleDirectories[1]) + "\\" + t.ticker + ".DTA", image)) {
      error = "cannot write " + t.ticker;
      return false;
    }
  }
  return true;
}

// The members are deliberately not in alphabetical order, and write_groups stores them in the
// order given.
SampleGroup sd_maint_group() { return {kMaintGroup, "GABC Maintenance Group", 'G', {"ZZZ", kMaintTicker, "MMM"}}; }

bool sd_write_maint_cases(const SampleLists& lists, bool portfolios, std::string& error) {
  // The steps stop at the first failure. ABC's record comes first and needs the stored ticker
  // list; the positions are skipped without error when portfolios is false.
  if (!finish_ticker_record() || !write_options(lists.data_date)) error = "cannot write ABC's list record or options";
  else if (!write_position_files()) error = "cannot write DO_ABQ.DAT or ABCPCR.HST";
  else if (portfolios && !write_positions(lists.data_date)) error = "cannot write the maintenance positions";
  else if (!write_tag_lists()) error = "cannot write the tag lists";
  else return true;
  return false;
}
