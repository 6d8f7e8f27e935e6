// Scan-file tickers: the walk over a file, the match against the master
// ticker list, normalising, and adding missing tickers.
#include "programs/fundamentals/scan_tickers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "common/file_error.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/ticker_data.h"

namespace {

// Walks a scan file stock by stock, matches the tickers against the master ticker list and, where
// the walk's flags ask for it, clears items or report codes of the stocks accepted. The walk reads
// past the headings, then hands each stock line to the matcher, which normalises the ticker text
// before looking it up. ScanWalk carries the options in and the last record, the count of tickers
// not found and the company name out. Adding a missing ticker is a separate call that the walk
// itself does not make.
constexpr int kTickerTextMax = 7;
constexpr int kCompanyNameMax = 35;
constexpr int kStatusCells = 34;
constexpr int kTickerCells = 9;

bool ends_text(char c) { return c == ' ' || c == '\n'; }

// The field is zeroed first and at most N - 1 characters are copied, so a text that is too long is
// cut and still ends in a zero.
template <size_t N>
void put(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void show_ticker(const ScanWalk& w, std::string_view ticker) {
  if (w.centred) {
    // Blanked first, or a short ticker would leave the tail of a longer one standing. Centred, a
    // 4-letter ticker starts at column 36.
    scr_blank_run(w.ticker_row, 34, kTickerCells);
    scr_write_at(w.ticker_row, 38 - static_cast<int>(ticker.size()) / 2, text_fg(), text_bg(), ticker);
  } else {
    scr_blank_run(w.ticker_row, w.ticker_column, kTickerCells);
    scr_write_at(w.ticker_row, w.ticker_column, text_fg(), text_bg(), ticker);
  }
}

// The scan file's lines, ESC looked for after each.
struct ScanLines {
  std::FILE* file = nullptr;
  char buffer[kScanLineBytes];
  int length = -1;
  bool stopped = false;
  // False at the end of the file or when ESC was pressed.
  bool next() {
    length = blk_read_text_line(buffer, sizeof buffer, file);
    if (length < 0) return false;
    // On ESC the line has been read but is not handed on; `stopped` is what tells this false from
    // the end of the file.
    if (kbd_escape_pressed()) stopped = true;
    return !stopped;
  }
  std::string_view line() const { return {buffer, static_cast<size_t>(std::max(length, 0))}; }
  bool stock_length() const { return length > kShortLine; }
};

// Steps to the first stock line: 0, -1 stopped, -2 no heading. For the
// import file the ticker column and the date column (where a ticker text
// ends) come from the "TICKER" heading.
int find_stock_lines(ScanWalk& w, ScanLines& in, size_t& ticker_column, size_t& date_column) {
  const bool import = w.service == '@';
  for (;;) {
    if (!in.next()) return in.stopped ? -1 : -2;
    const size_t at = in.line().find(import ? "TICKER" : "Prosearch");
    if (at == std::string_view::npos) continue;
    ticker_column = import ? at : 0;
    // Searched from behind the 6 letters of "TICKER", so a "DATE" further left is not taken.
    // Without one the column is npos and the ticker text may run to the end of the line.
    date_column = import ? in.line().find("DATE", at + 6) : std::string_view::npos;
    break;
  }
  if (!import)
    do {
      if (!in.next()) return in.stopped ? -1 : -2;
    } while (in.line().find("******") == std::string_view::npos);
  return 0;
}

int walk_stock_lines(ScanWalk& w, ScanLines& in) {
  const bool import = w.service == '@';
  size_t ticker_column = 0, date_column = std::string_view::npos;
  if (int rc = find_stock_lines(w, in, ticker_column, date_column)) return rc;
  bool none = true;
  bool have = in.next();
  // A short line right after the import file's heading is skipped, not taken as the end of the
  // data. In a report the length does not matter here, as the search for '>' follows.
  bool stock = have && (!import || in.stock_length());
  while (have) {
    if (stock) {
      if (!import)
        while (have && in.line().find('>') == std::string_view::npos) have = in.next();
      if (!have) break;
      std::string ticker, exchange;
      int logged = 0;
      // The view points into the line buffer, so it must be used up before the next read.
      const std::string_view line = in.line().substr(0, import ? date_column : std::string_view::npos);
      const int accepted = fund_match_scan_ticker(w, line, static_cast<int>(ticker_column), ticker,
                                                  logged, exchange);
      if (accepted) none = false;
      // In the import file a short line after a stock ends the data.
      if (import && accepted) {
        // After an accepted stock the next line is taken at once and a short one ends the walk.
        // After a refused one control falls to the loop below, which skips short lines instead.
        have = in.next();
        if (!have || !in.stock_length()) break;
        continue;
      }
    }
    do {
      have = in.next();
    } while (have && !in.stock_length());
    stock = true;
  }
  if (in.stopped) return -1;
  if (none) {
    fund_log("DATA FILE " + w.file_name + " has no stocks in your Master Ticker List.");
    w.none_found = 1;
    // A missing heading also gives -2; `none_found` marks the case where the lines were walked and
    // no stock was accepted.
    return -2;
  }
  return 0;
}

}  // namespace

int fund_collect_scan_tickers(ScanWalk& w) {
  const int status_column = w.centred ? 24 : w.status_column;
  scr_write_at(w.status_row, status_column, text_fg() + 16, text_bg(),
               w.clear_items ? "Clearing Scan File tickers..." : "Collecting Scan File tickers...");
  w.none_found = 0;
  int result = -2;
  const std::string path = w.scan_path + w.file_name;
  if (!fund_scan_name_is_valid(w.file_name)) {
    ferr_show_dialog(FERR_NOT_FOUND, "FILE OPEN ERROR - " + path.substr(0, 60));
  } else if (ScanLines in; (in.file = plat_fopen(path, "rb")) != nullptr) {
    result = walk_stock_lines(w, in);
    std::fclose(in.file);
  } else {
    ferr_check_open_stream(nullptr, path, 0);
  }
  scr_blank_run(w.status_row, status_column, kStatusCells);
  scr_blank_run(w.ticker_row, w.centred ? 34 : w.ticker_column, kTickerCells);
  return result;
}

// Returns 1 for an active stock of the list, and also for a ticker not in the list when
// `act_on_missing` and `collect_name` are both set; the raised `not_found` count tells the two
// apart. `logged` is 1 when a refusal was written to the log; a line without a usable '>' or a
// missing ticker that is not acted on returns 0 with it left 0.
int fund_match_scan_ticker(ScanWalk& w, std::string_view line, int column, std::string& ticker,
                           int& logged, std::string& exchange) {
  logged = 0;
  ticker.clear();
  exchange.clear();
  size_t at = static_cast<size_t>(std::max(column, 0));
  if (w.service == 'T') {
    const size_t mark = line.find('>');
    if (mark == std::string_view::npos || mark == 0) return 0;
    at = mark + 1;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  if (!fund_normalise_ticker(line, static_cast<int>(at), ticker, exchange, w.file_name)) {
    logged = 1;
    return 0;
  }
  char key[KF_TEXT_SIZE] = {};
  // Normalising leaves at most 7 characters; the zeros already in the key end the text.
  std::memcpy(key, ticker.data(), ticker.size());
  if (ml_call(kFundListSlot, 0, 'G', key, w.record) <= 0) {
    ++w.not_found;
    if (!w.act_on_missing) return 0;
    if (w.collect_name) {
      w.company_name = fund_scan_company_name(line, w.name_start);
      return 1;
    }
    logged = 1;
    fund_log(w.file_name + " - " + ticker + " not in Master Ticker List - ignored");
    return 0;
  }
  // The list also holds groups, whose type is "G", so finding the ticker is not enough. The
  // clearing below must stay behind this test.
  if (w.record.type[0] != 'S' || w.record.status[0] != 'A') {
    logged = 1;
    fund_log(w.file_name + " - " + ticker + " not active - ignored");
    return 0;
  }
  show_ticker(w, ticker);
  if (w.clear_items && w.clear_items_letter == 'F') fund_clear_block(ticker, 1);
  if (w.clear_codes && w.clear_codes_letter == 'F') fund_clear_report_code(w.record);
  return 1;
}

// Turns the text at the column into a list ticker: "BRK.B" becomes "BRK-B", "XYZ." becomes "XYZ",
// and "C.ABC" becomes "ABC-T" or "ABC@" with exchange "TO". A refusal is logged with the text as
// read and leaves both results empty.
int fund_normalise_ticker(std::string_view line, int column, std::string& ticker,
                          std::string& exchange, std::string_view file_name) {
  ticker.clear();
  exchange.clear();
  std::string text;
  for (size_t i = static_cast<size_t>(std::max(column, 0)); i < line.size() && !ends_text(line[i]); ++i)
    text.push_back(line[i]);
  const std::string file(file_name);
  auto refuse = [&](const char* why) {
    fund_log(file + " - " + text + why);
    ticker.clear();
    exchange.clear();
    return 0;
  };
  // Cutting a longer text would make it another stock's ticker.
  if (text.size() > kTickerTextMax) return refuse(" not a valid ticker - ignored");
  if (!text.empty() && text[0] == '.') return refuse(" not a valid stock ticker - ignored");
  std::string t = text;
  // The prefix must be recognised before dots turn into dashes, or "C.ABC" would become "C-ABC".
  const bool toronto = t.size() >= 2 && t[0] == 'C' && t[1] == '.';
  if (toronto) t.erase(0, 2);
  std::replace(t.begin(), t.end(), '.', '-');
  if (toronto) {
    // Tested before the text is built into a file name; the test further down covers the ticker
    // with its suffix.
    if (!px_ticker_is_valid(t)) return refuse(" not a valid ticker - ignored");
    exchange = "TO";
    // A data file under the "-T" name in the ticker directory decides the suffix; without one it
    // is "@".
    const bool listed_as_t = sys_file_exists(px_file_name(prm_directory(DIR_TICKER), t + "-T", ""));
    t += listed_as_t ? "-T" : "@";
  } else {
    if (t == "ZZZZ") return refuse(" not a valid ticker - ignored");
    if (!t.empty() && t.back() == '-') {
      t.pop_back();
      fund_log(file + " ->  " + text + "  not a valid ticker. Converted to " + t);
    }
  }
  if (!px_ticker_is_valid(t)) return refuse(" not a valid ticker - ignored");
  ticker = t;
  return 1;
}

// The name starts two characters after the first '-' found from `start` and ends at two blanks,
// the line end or 35 characters: "ABC - ACME CORP  12.50" gives "ACME CORP".
std::string fund_scan_company_name(std::string_view line, int start) {
  if (start < 0 || static_cast<size_t>(start) >= line.size()) return "";
  const size_t dash = line.find('-', static_cast<size_t>(start));
  if (dash == std::string_view::npos) return "";
  std::string name;
  for (size_t i = dash + 2; i < line.size() && line[i] != '\n' && name.size() < kCompanyNameMax; ++i) {
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') break;
    name.push_back(line[i]);
  }
  return name;
}

// Import file names start at the column and take up to 10 characters, and the return value is the
// next column. Report names lie in the 5 characters before the column, which is returned
// unchanged: for column 20 those are 15 to 19.
int fund_heading_field_name(std::string& name, int column, std::string_view heading, char service) {
  name.clear();
  const int size = static_cast<int>(heading.size());
  if (service == '@') {
    for (int i = std::max(column, 0); i < column + 10 && i < size && !ends_text(heading[i]); ++i)
      name.push_back(heading[i]);
    return column + 10;
  }
  for (int i = std::max(column - 5, 0); i < column && i < size && !ends_text(heading[i]); ++i)
    name.push_back(heading[i]);
  return column;
}

// The first character that is not blank decides, so " 2" gives "AM"; an empty text gives "XX".
void fund_exchange_code(std::string& text) {
  const size_t at = text.find_first_not_of(' ');
  const char code = at == std::string::npos ? 0 : text[at];
  text = code == '1' ? "NY" : code == '2' ? "AM" : code == '3' ? "OC" : "XX";
}

int fund_add_scan_ticker(ScanWalk& w, std::string_view exchange, std::string_view ticker,
                         int& logged, DayNumber day, std::string_view company) {
  show_ticker(w, ticker);
  const int rc = fund_add_master_ticker(w.record, ticker, exchange, day, company);
  fund_log(w.file_name + " - " + std::string(ticker) +
           (rc == 0 ? " added to Master Ticker List" : " unable to add to Master Ticker List"));
  logged = 1;
  return rc;
}

// The texts passed in must not point into `r`, which is emptied before they are copied. Returns 0
// when stored, -1 for an invalid ticker, 1 when the list refuses the record, else the error from
// creating the price file.
int fund_add_master_ticker(TickerListRecord& r, std::string_view ticker, std::string_view exchange,
                           DayNumber day, std::string_view company) {
  if (!px_ticker_is_valid(ticker)) return -1;
  // Every field but 1 to 10 empty: the last record read must not carry over.
  r = TickerListRecord{};
  put(r.ticker, ticker);
  put(r.name, company);
  put(r.type, "S");
  put(r.price_format, "F");
  put(r.third_letter, "F");
  put(r.exchange, exchange);
  put(r.option_flag, "N");
  put(r.status, "A");
  put(r.first_date, std::to_string(day));
  const char* directory = prm_directory(DIR_TICKER);
  // An existing price file is kept as it is. A missing one is created before the list record is
  // stored, so a failure there leaves the list unchanged.
  if (!sys_file_exists(px_file_name(directory, ticker, ".DTA"))) {
    PriceFile file;
    if (int rc = px_create_stock_file(0, file, directory, day, fund_record_header_texts(r))) return rc;
    px_close(file, 0, 0);
  }
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, ticker.data(), ticker.size());
  return ml_call(kFundListSlot, 0, 'S', key, r) <= 0 ? 1 : 0;
}
