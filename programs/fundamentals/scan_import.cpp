// The scan-file import: heading pass, column mapping, the data pass with
// the values of each stock, and the tag list and group it leaves.
#include "programs/fundamentals/scan_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/stop_confirm.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/keyed_index.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/scan_dates.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/ticker_data.h"
#include "programs/fundamentals/update_dialogs.h"

namespace {

// Reads a scan file in two passes over the same open file. The heading pass finds the column, and
// for a report the line, of each known field; after a rewind the data pass matches each stock,
// reads its values at those places and stores them in the stock's block. Run carries the mapping,
// the walk and the accepted tickers between the steps. The group and the tag list are made only
// after the data pass has ended with 0, so a stopped import leaves neither, though blocks stored
// before the stop remain.
constexpr int kGroupListSlot = 1;
constexpr int kStatusCells = 34;
int g_ticker_limit = KF_MAX_NUMBER;

// Printable and not blank. Bytes above 126 fail whether char is signed or not, so they end a value
// just as a line end does.
bool value_char(char c) { return c > ' ' && c < 127; }

// The name may fill its array without a terminating zero, hence the bounded length. The view
// points into the field's record and is good only while that record stays in place.
std::string_view name_of(const FundField& f) { return {f.record.name, strnlen(f.record.name, sizeof f.record.name)}; }

// A negative number means no limit; otherwise the data pass stops as if asked to after that many
// stocks.
int g_stop_after = -1;
int g_stocks_done = 0;

bool stop_asked() { return msg_confirm_stop() != 0; }

// What the heading pass found, with -1 for a column or line that is missing. Lines are counted
// from 0 at the line after the report's first '>' line, the same count store_report_block() uses.
struct Layout {
  int mapped = 0;
  int ticker_column = 0;
  int date_column = -1;
  int exchange_column = -1;
  int exchange_line = -1;
};

// Columns (and report lines) of the fields named in the heading. 0, or 1
// when a stop was asked for.
int map_columns(ScanFileLines& in, FundFieldList& fields, char service, Layout& layout) {
  const bool import = service == '@';
  for (int number = 0; !in.at_end(); ++number) {
    const std::string_view line = in.line();
    // An import heading goes on while the lines hold TICKER; a report's heading is its first stock
    // block and ends at the next '>' line.
    if (import ? !in.holds("TICKER") : in.holds(">")) break;
    const int size = static_cast<int>(line.size());
    if (import && layout.date_column < 0 && in.holds("DATE")) layout.date_column = static_cast<int>(line.find("DATE"));
    const bool exchange_here = !import && in.holds("Exchg");
    if (exchange_here && layout.exchange_column < 0) {
      // The 5 is the length of "Exchg", so the column is the one just after the word.
      layout.exchange_column = static_cast<int>(line.find("Exchg")) + 5;
      layout.exchange_line = number;
    }
    for (int at = 0; at < size && layout.mapped < kFundFieldsMax;) {
      const char c = line[static_cast<size_t>(at)];
      // In an import file any printable character starts a heading, in a report only '=' marks a
      // field.
      const bool candidate = import ? value_char(c) : c == '=';
      if (!candidate) {
        ++at;
        continue;
      }
      // Leaves out columns that are no fundamental values: six characters for the ticker and ten
      // for the date in an import file, and the four from the exchange column in a report.
      const bool skipped =
          import ? (at >= layout.ticker_column && at <= layout.ticker_column + 5) ||
                       (layout.date_column >= 0 && at >= layout.date_column && at <= layout.date_column + 9)
                 : exchange_here && at >= layout.exchange_column && at <= layout.exchange_column + 3;
      if (!skipped) {
        std::string heading;
        fund_heading_field_name(heading, at, line, service);
        // The first heading of a name wins. A field that has its column is passed over, so a
        // repeated heading cannot move it.
        if (!heading.empty())
          for (FundField& f : fields)
            if (f.scan_column < 0 && name_of(f) == heading) {
              f.scan_column = at;
              f.scan_line = number;
              ++layout.mapped;
              break;
            }
      }
      while (at < size && line[static_cast<size_t>(at)] != ' ' && line[static_cast<size_t>(at)] != '\n') ++at;
    }
    in.next();
    if (stop_asked()) return 1;
  }
  return 0;
}

// The records the master list holds now.
int listed_tickers() {
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  int n = 0;
  for (int rc = ml_call(kFundListSlot, 0, 'F', key, r); rc > 0; rc = ml_call(kFundListSlot, 0, 'N', key, r)) ++n;
  return n;
}

// State of one import, kept over both passes. It refers to the caller's ScanImport and field list,
// so both must outlive it.
struct Run {
  ScanImport& q;
  FundFieldList& fields;
  ScanWalk walk;
  Layout layout;
  // Turned off when no field was mapped but the user goes on: tickers are still matched, added and
  // collected, but no block is written.
  bool store = true;
  int listed = 0;          // master list records, while adding
  bool add_failed = false;
  std::string previous;    // ticker of the last import file line
  NameRing ring;
  std::vector<std::string> group;
  bool group_logged = false;
  int accepted = 0;

  explicit Run(ScanImport& import) : q(import), fields(*import.fields) {}

  // Runs before each stock, so that a field missing from its lines does not keep the value of the
  // stock before.
  void clear_values() {
    for (FundField& f : fields) f.has_value = false;
  }

  // Reads the stock's block and stores the fields' values under `date`;
  // entries of another date are dropped unless `keep_date` keeps the
  // block's date. A stock whose block cannot be read is skipped.
  void store_block(const std::string& ticker, DayNumber date, bool keep_date) {
    FundEntryList entries;
    DayNumber block_date = 0, split_date = 0;
    double factor = 0;
    int handle = -1;
    // As stored: the entries go back into the block.
    if (fund_read_block(ticker, entries, block_date, handle, 1, split_date, factor, 0) != 0) return;
    // Two lines in a row for one ticker add up: the second keeps the date and entries the first
    // one left, and its own values join them.
    if (keep_date && !entries.empty())
      date = block_date;
    else if (date != block_date)
      entries.clear();
    fund_write_block(0, ticker, 0, 0, entries, fields, date, handle, 1, split_date, factor);
  }

  // One import file line; the next line is read into the buffer.
  void store_import_line(ScanFileLines& in, const std::string& ticker) {
    const std::string_view line = in.line();
    // The import's date holds for the line unless the line has a readable date of its own.
    DayNumber date = q.effective_date;
    if (layout.date_column >= 0 && static_cast<size_t>(layout.date_column) < line.size()) {
      DayNumber read = 0;
      if (fund_line_date(line.substr(static_cast<size_t>(layout.date_column), 10), read)) date = read;
    }
    clear_values();
    for (FundField& f : fields) {
      if (f.scan_column <= 0) continue;
      f.has_value = fund_import_value(fund_import_value_text(line, f.scan_column), f.current_value);
    }
    // The values are already copied out. `line` points into the buffer this call overwrites and
    // must not be used after it.
    in.next();
    if (store) store_block(ticker, date, ticker == previous);
    previous = ticker;
  }

  // Adds the ticker being added, unless the list is full or an addition
  // failed before.
  void add_ticker(const std::string& ticker, std::string exchange, std::string_view line) {
    if (exchange.empty()) {
      // The caller has made sure that the exchange column lies inside the line, so the start one
      // past it is at most the line's length, which substr accepts.
      exchange = std::string(line.substr(static_cast<size_t>(layout.exchange_column) + 1, 7));
      fund_exchange_code(exchange);
    }
    int logged = 0;
    if (add_failed || listed >= g_ticker_limit) {
      fund_log(q.scan_file_name + " - " + ticker + " unable to add to Master Ticker List");
      return;
    }
    // A success is counted here, so the limit holds without counting the list again for each
    // stock.
    if (fund_add_scan_ticker(walk, exchange, ticker, logged, q.start_date, walk.company_name) == 0)
      ++listed;
    else
      add_failed = true;
  }

  // One report stock block: its data lines up to the next stock line (left
  // in the buffer) or the end.
  void store_report_block(ScanFileLines& in, const std::string& ticker, const std::string& exchange, bool adding) {
    clear_values();
    bool exchange_seen = false;
    // Starts on the stock line, so number 0 is the line after it, as in the heading pass.
    for (int number = 0; in.next() && !in.holds(">"); ++number) {
      const std::string_view line = in.line();
      const std::string_view text = line.substr(0, line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0));
      if (adding && number == layout.exchange_line) {
        exchange_seen = true;
        // A ticker that already has its .DTA file is not added again.
        if (in.holds("Exchg") && static_cast<size_t>(layout.exchange_column) < text.size() &&
            !sys_file_exists(px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA")))
          add_ticker(ticker, exchange, text);
      }
      if (!store) continue;
      // The position alone does not decide: the field's name must stand on the line too, or a
      // block laid out differently would give a wrong value.
      for (FundField& f : fields)
        if (f.scan_column > 0 && f.scan_line == number && line.find(name_of(f)) != std::string_view::npos)
          f.has_value = fund_report_value(fund_report_value_text(line, f.scan_column), f.current_value);
    }
    // The block ended before its exchange line. The new ticker is only logged, and its values are
    // not stored either.
    if (adding && !exchange_seen)
      fund_log(q.scan_file_name + " - " + ticker + " - not enough information to add to database.");
    else if (store)
      store_block(ticker, q.effective_date, false);
  }

  void keep(const std::string& ticker) {
    if (q.tag_list && !q.tag_list_name.empty()) lst_ring_add_name(ring, ticker);
    if (!q.group || q.group_ticker.empty()) return;
    // Tickers past the limit are left out of the group but are still imported and tag listed; the
    // log says so once.
    if (group.size() < static_cast<size_t>(kScanGroupMembers)) {
      group.push_back(ticker);
    } else if (!group_logged) {
      group_logged = true;
      fund_log(q.scan_file_name + " - created group limited to first 50 tickers.");
    }
  }

  // The data pass from the first stock line. 0, -1 stopped, -2 no stock.
  int data_pass(ScanFileLines& in) {
    const bool import = q.service == '@';
    if (import && !in.stock_length()) in.skip_short();
    while (!in.at_end()) {
      const std::string_view whole = in.line();
      // Only the text before the date column is matched, so the date cannot be taken for part of
      // the ticker.
      const std::string_view line =
          import && layout.date_column >= 0 ? whole.substr(0, static_cast<size_t>(layout.date_column)) : whole;
      std::string ticker, exchange;
      int logged = 0;
      // A count that rises during the match marks a ticker that was not in the list, and a report
      // block then has to add it.
      const int missing_before = walk.not_found;
      if (fund_match_scan_ticker(walk, line, layout.ticker_column, ticker, logged, exchange)) {
        ++accepted;
        keep(ticker);
        if (import)
          store_import_line(in, ticker);
        else
          store_report_block(in, ticker, exchange, walk.not_found > missing_before);
        ++g_stocks_done;
        if ((g_stop_after >= 0 && g_stocks_done >= g_stop_after) || stop_asked()) return -1;
        // The store step left the following line in the buffer, so none is read here. If that is
        // no stock line, the pass ends with success.
        if (in.at_end() || !in.stock_length()) return 0;
        continue;
      }
      if (stop_asked()) return -1;
      // The ticker was not accepted: its remaining lines are passed over up to the next stock
      // line.
      in.skip_short();
    }
    if (accepted == 0) {
      msg_show(78);
      return -2;
    }
    return 0;
  }

};

int run_import(Run& run, ScanFileLines& in) {
  ScanImport& q = run.q;
  int position = -1;
  // A nonzero result means the user stopped; a position below 0 means that the file ended before
  // its marker was found.
  if (fund_skip_scan_header(in, position, 1, q.service)) return -1;
  if (position < 0) return -2;
  if (q.service == '@') run.layout.ticker_column = in.ticker_column;
  if (map_columns(in, run.fields, q.service, run.layout)) return -1;
  if (run.layout.mapped == 0) {
    // Without a mapped field there is still work to do if tickers are to be added, listed or
    // grouped, but not for an import file.
    if (q.service == '@' || (!q.add && !q.tag_list && !q.group)) {
      msg_show(81);
      return -1;
    }
    if (fund_no_fields_dialog() < 0) return -1;
    run.store = false;
  }
  // A new ticker needs its exchange from the report. The import form never gets such a column, so
  // adding from it ends here as well.
  if (q.add && run.layout.exchange_column < 0) {
    msg_show(80);
    return -2;
  }
  if (q.add) run.listed = listed_tickers();
  // The heading pass has read past where the data starts, so the header is looked for again from
  // the top.
  std::rewind(in.file);
  if (fund_skip_scan_header(in, position, 0, q.service)) return -1;
  if (position < 0) return -2;
  return run.data_pass(in);
}

}  // namespace

void fund_test_set_ticker_limit(int records) { g_ticker_limit = records; }
void fund_test_stop_after_stocks(int stocks) { g_stop_after = stocks; }

bool ScanFileLines::next() {
  length = blk_read_text_line(buffer, sizeof buffer, file);
  if (length < 0) return false;
  // The rest of a longer line is dropped: read as lines of its own it could
  // pass for stock lines.
  if (length == kScanLineBytes - 1 && buffer[length - 1] != '\n') {
    char rest[kScanLineBytes];
    int n;
    // A piece that fills the buffer without a line end means that more follows; a shorter piece or
    // one ending in '\n' is the last.
    while ((n = blk_read_text_line(rest, sizeof rest, file)) == kScanLineBytes - 1 && rest[n - 1] != '\n') {
    }
  }
  return true;
}

// Moves on by at least one line, even when the current one is a stock line, because that line has
// been dealt with.
void ScanFileLines::skip_short() {
  do next();
  while (!at_end() && !stock_length());
}

int fund_skip_scan_header(ScanFileLines& in, int& position, int for_heading, char service) {
  position = -1;
  // Reads up to the line holding the marker: 0 at the end of the file, 1 when stopped, 2 when
  // found with the line in the buffer.
  auto to = [&](std::string_view marker) {
    for (;;) {
      if (!in.next()) return 0;
      if (stop_asked()) return 1;
      if (in.holds(marker)) return 2;
    }
  };
  int rc = to(service == '@' ? "TICKER" : "Prosearch");
  if (rc != 2) return rc;
  if (service == '@') {
    const std::string_view heading = in.line();
    in.ticker_column = static_cast<int>(heading.find("TICKER"));
    // Looked for after the six letters of TICKER, so a DATE to the left of it does not count.
    const size_t date = heading.find("DATE", static_cast<size_t>(in.ticker_column) + 6);
    in.date_column = date == std::string_view::npos ? -1 : static_cast<int>(date);
  }
  // Where the buffer stands at the end: for an import file on the TICKER line in the heading pass
  // and one line on in the data pass; for a report one line past the first '>' line in the heading
  // pass and on it in the data pass.
  const bool one_more = service == '@' ? !for_heading : for_heading;
  if (service != '@' && (rc = to(">")) != 2) return rc;
  if (one_more) {
    if (!in.next()) return 0;
    if (stop_asked()) return 1;
  }
  // Set only here. An end of file above returns 0 as well, and position -1 is what tells the
  // caller.
  position = 0;
  return 0;
}

int fund_import_scan_file(ScanImport& q) {
  q.stop = 0;
  const StatusPlace& p = q.place;
  const int status_column = p.centred ? 24 : p.status_column;
  scr_write_at(p.status_row, status_column, text_fg(), text_bg(), "Verifying and storing data...");
  // The list belongs to the caller and may hold an earlier mapping. map_columns() fills only
  // columns below 0, so they have to be reset.
  for (FundField& f : *q.fields) {
    f.scan_column = -1;
    f.scan_line = -1;
    f.has_value = false;
  }
  fund_block_new_run();
  g_stocks_done = 0;
  Run run(q);
  ScanWalk& w = run.walk;
  w.act_on_missing = 1;
  w.collect_name = q.add;
  w.scan_path = q.scan_directory;
  w.file_name = q.scan_file_name;
  w.service = q.service;
  w.name_start = 11;
  w.ticker_row = p.ticker_row;
  w.ticker_column = p.ticker_column;
  w.status_row = p.status_row;
  w.status_column = p.status_column;
  w.centred = p.centred;

  ScanFileLines in;
  // Stands for a refused name or a file that cannot be opened as well.
  int result = -2;
  if (fund_scan_name_is_valid(q.scan_file_name) &&
      (in.file = plat_fopen(q.scan_directory + q.scan_file_name, "rb")) != nullptr) {
    result = run_import(run, in);
    std::fclose(in.file);
  }
  scr_blank_run(p.status_row, status_column, kStatusCells);
  scr_blank_run(p.ticker_row, p.centred ? 34 : p.ticker_column, 9);
  if (result == -1) q.stop = 1;
  if (result != 0) return result;

  // A name refused in the parameters reads as empty: no group, no list.
  if (q.group && !q.group_ticker.empty() && !run.group.empty())
    fund_create_scan_group(run.group, q.group_ticker, q.group_first_date, q.group_description, q.scan_file_name);
  if (q.tag_list && !q.tag_list_name.empty() && !run.ring.nodes.empty()) {
    const std::string path = lst_tag_list_path(q.tag_list_name);
    // Mode 1 loads the present list into the ring before it is written; in other modes the ring
    // holds only this scan's tickers.
    if (q.tag_list_mode == 1 && sys_file_exists(path)) {
      scr_write_at(p.status_row, status_column, text_fg(), text_bg(), "Rebuilding Tag List");
      lst_load_tag_list(run.ring, path);
      scr_blank_run(p.status_row, status_column, kStatusCells);
    }
    lst_write_tag_list(run.ring, path, 0, *q.fields, !fund_has_weighted_field(*q.fields), p);
  }
  return 0;
}

// Takes up to ten characters and moves a minus from any place to the front, so "12.5-" becomes
// "-12.5".
std::string fund_import_value_text(std::string_view line, int column) {
  std::string text;
  bool minus = false;
  for (size_t i = static_cast<size_t>(std::max(column, 0)); i < line.size() && i < static_cast<size_t>(column) + 10 &&
                                                            value_char(line[i]);
       ++i) {
    if (line[i] == '-')
      minus = true;
    else
      text.push_back(line[i]);
  }
  return minus ? "-" + text : text;
}

// Reads the seven characters after the '=' and drops the blanks, so "=  12.50" gives "12.50". An
// empty value, N/A and N/M all read as "0".
std::string fund_report_value_text(std::string_view line, int column) {
  std::string text;
  for (size_t i = static_cast<size_t>(column) + 1; i < line.size() && i <= static_cast<size_t>(column) + 7; ++i)
    if (line[i] != ' ' && line[i] != '\n') text.push_back(line[i]);
  if (text.empty() || text.find("N/A") != std::string::npos || text.find("N/M") != std::string::npos) return "0";
  return text;
}

// Reads the number a text starts with and ignores what follows: "12.5abc" gives 12.5, and "1e"
// gives 1 because its exponent has no digits. Text without digits gives 0 and true; false is kept
// for numbers out of range.
bool fund_decimal_value(std::string_view text, double& value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const size_t start = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
  }
  value = 0.0;
  if (digits == 0) return true;
  size_t end = at;
  bool negative_exponent = false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t e = at + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) negative_exponent = text[e++] == '-';
    if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
      while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
      end = e;
    } else {
      negative_exponent = false;
    }
  }
  // from_chars takes no '+' and no locale.
  std::string number(text.substr(start, end - start));
  if (number[0] == '+') number.erase(0, 1);
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is no number of ours.
    value = 0.0;
    // Out of range covers both ends, and the exponent's sign tells them apart: "1e-400" is
    // accepted as 0, "1e400" is refused.
    return negative_exponent;
  }
  if (ec != std::errc()) value = 0.0;
  // The callers store a float, so 1e39, which fits a double, is refused here.
  return std::fabs(value) <= std::numeric_limits<float>::max();
}

bool fund_import_value(std::string_view text, float& value) {
  if (text.empty()) return false;
  // An N anywhere in the text makes the value 0, and it still counts as a value; an empty text
  // does not.
  if (text.find('N') != std::string_view::npos) {
    value = 0.0f;
    return true;
  }
  double v = 0;
  if (!fund_decimal_value(text, v)) return false;
  // In double: the hundredths of a large value overflow 32-bit integers.
  const double rounded = std::trunc((std::fabs(v) + 0.005) * 100.0) * 0.01;
  if (!(rounded <= std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(v < 0 ? -rounded : rounded);
  return true;
}

bool fund_report_value(std::string_view text, float& value) {
  double v = 0;
  if (!fund_decimal_value(text, v)) return false;
  value = static_cast<float>(v);
  return true;
}

int fund_create_scan_group(std::vector<std::string> tickers, std::string_view group_ticker, DayNumber first_date,
                           std::string_view description, std::string_view scan_file_name) {
  const std::string symbol(group_ticker);
  // The symbol must leave room for its terminating zero in the record.
  if (!px_ticker_is_valid(symbol) || symbol.size() >= sizeof GroupListRecord{}.symbol) {
    msg_show(79);
    return -1;
  }
  if (!fund_open_list(kGroupListSlot, DIR_GROUP, "GRPLIST")) {
    msg_show(38);
    return -1;
  }
  auto close_list = [] {
    char none[KF_TEXT_SIZE] = {};
    kf_call(kGroupListSlot, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
  };
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, symbol.data(), symbol.size());
  GroupListRecord old{};
  // The old record is kept so that a failure further down can put it back.
  const bool had_record = ml_call(kGroupListSlot, 0, 'G', key, old) > 0;

  // Sorted before the cut, so with too many tickers the first ones in sort order stay, not the
  // first ones of the file.
  std::sort(tickers.begin(), tickers.end());
  if (tickers.size() > static_cast<size_t>(kScanGroupMembers)) tickers.resize(kScanGroupMembers);
  GroupListRecord r{};
  std::snprintf(r.symbol, sizeof r.symbol, "%s", symbol.c_str());
  std::snprintf(r.name, sizeof r.name, "%.*s", static_cast<int>(description.size()), description.data());
  std::strcpy(r.type, "G");
  std::strcpy(r.status, "A");
  std::snprintf(r.first_date, sizeof r.first_date, "%d", first_date);
  for (size_t i = 0; i < tickers.size(); ++i) ml_set_group_member(r, static_cast<int>(i), tickers[i]);
  std::memcpy(key, symbol.data(), symbol.size());
  // The list record is written before the group file. If the file then fails, the record has to be
  // undone too.
  if (ml_call(kGroupListSlot, 0, 'S', key, r) <= 0) {
    msg_show(79);
    close_list();
    return -1;
  }
  // The old file goes aside until the new one stands.
  const std::string path = px_file_name(prm_directory(DIR_GROUP), symbol, ".IDD");
  const std::string aside = px_file_name(prm_directory(DIR_GROUP), symbol, ".ID~");
  const bool had_file = sys_file_exists(path);
  bool ok = !had_file || sys_rename_file(path, aside) == 0;
  if (ok) {
    HeaderFieldTexts texts;
    texts.text[1] = r.symbol;
    texts.text[2] = r.name;
    texts.text[3] = r.type;
    texts.text[4] = r.status;
    texts.text[5] = r.first_date;
    texts.text[7] = r.members;
    PriceFile file;
    ok = px_create_group_file(file, texts) == 0 && px_close(file, 0, 0) == 0;
    if (!ok) {
      // A half-written new file has to go first, so that the old one can take its name back.
      sys_delete_file(path);
      if (had_file) sys_rename_file(aside, path);
    }
  }
  if (!ok) {
    // Puts the list back as it was: the old record if there was one, otherwise the new record is
    // deleted.
    std::memcpy(key, symbol.data(), symbol.size());
    if (had_record)
      ml_call(kGroupListSlot, 0, 'S', key, old);
    else
      ml_call(kGroupListSlot, 0, 'D', key, r);
    msg_show(79);
    close_list();
    return -1;
  }
  // The new file is complete and closed, so the old one is no longer needed.
  if (had_file) sys_delete_file(aside);
  close_list();
  const std::string file(scan_file_name);
  fund_log("Group " + symbol + " created from Scan File " + file + ".");
  fund_log("Group " + symbol + " should be computed manually or after next Data Base Update.");
  return 0;
}
