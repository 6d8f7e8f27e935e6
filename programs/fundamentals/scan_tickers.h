// The tickers of a scan file (a Telescan ProSearch report or the ORV import
// file): collected and matched against the master ticker list, normalised,
// and added to the list when it lacks them; the column texts they read.
#pragma once
#include <string>
#include <string_view>

#include "common/day_numbers.h"
#include "market/master_lists.h"

// Master ticker list slot that the callers have opened.
constexpr int kFundListSlot = 0;
// Longest line read from a scan file, line end included.
constexpr int kScanLineBytes = 1024;
// A line this long or shorter is no stock line.
constexpr int kShortLine = 14;

// The settings and results of a walk over a scan file's tickers.
struct ScanWalk {
  // The master list record exchanged with slot 0 (the 17 field buffers).
  TickerListRecord record{};
  // Tickers missing from the list: logged, or (collect_name) accepted with
  // their company name; without act_on_missing only counted.
  int act_on_missing = 0;
  int collect_name = 0;
  std::string scan_path;  // "" (working directory) or ending in '\'
  std::string file_name;
  char service = 'T';     // 'T' ProSearch report, '@' import file
  // An active stock found: fundamentals cleared / user report code emptied
  // when the flag is set and its letter is 'F'.
  int clear_items = 0;
  char clear_items_letter = 0;
  int clear_codes = 0;
  char clear_codes_letter = 0;
  int name_start = 11;    // where the company name search starts
  // Where the ticker and the status text are shown; centred: the ticker
  // on column 38 and the status text at column 24.
  int ticker_row = 0, ticker_column = 0;
  int status_row = 0, status_column = 0;
  int centred = 0;
  int not_found = 0;      // in/out: tickers not in the list
  int none_found = 0;     // out: no stock of the file is in the list
  std::string company_name;  // out: of an accepted missing ticker
};

// Walks the file's stock lines, matching each. 0 when a stock was matched;
// -1 stopped with ESC; -2 no stock matched, or the file cannot be opened
// (file error dialog) or has no heading. Logs "DATA FILE <file> has no
// stocks in your Master Ticker List." when no stock matched.
int fund_collect_scan_tickers(ScanWalk& walk);

// One stock line: the ticker after the first '>' (ProSearch) or at the
// column, normalised and looked up. 1 for an active stock ('S', 'A'), or a
// missing one taken with its name; 0 otherwise, `logged` set when a line
// went to the error log.
int fund_match_scan_ticker(ScanWalk& walk, std::string_view line, int column, std::string& ticker,
                           int& logged, std::string& exchange);

// The ticker text from the column up to a blank or the line's end (callers
// cut the line where the ticker must end), as a master list key: 1, or 0
// refused and logged. "C.ABC" is ABC@ ("ABC-T" beside a file ABC-T) on the
// exchange "TO"; other dots become '-'; a trailing '-' is dropped (logged);
// ZZZZ, texts over 7 characters and names that cannot name a file are
// refused.
int fund_normalise_ticker(std::string_view line, int column, std::string& ticker,
                          std::string& exchange, std::string_view file_name);

// The text from two characters after the first '-' at or after `start` up
// to two blanks in a row or the line's end, at most 35 characters; empty
// without a '-'.
std::string fund_scan_company_name(std::string_view line, int start);

// A heading's field name and the next column. Import file ('@'): up to 10
// characters from the column up to a blank, then column + 10. ProSearch
// ('T'): the five columns before the column (inside the line) up to a
// blank, then the column; a leading blank gives an empty name.
int fund_heading_field_name(std::string& name, int column, std::string_view heading, char service);

// The exchange of a digit code: "1" NY, "2" AM, "3" OC, anything else XX.
void fund_exchange_code(std::string& text);

// Shows the ticker, adds it to the master list and logs "<file> - <ticker>
// added to Master Ticker List" or "... unable to add to Master Ticker
// List". The add result (0 added).
int fund_add_scan_ticker(ScanWalk& walk, std::string_view exchange, std::string_view ticker,
                         int& logged, DayNumber day, std::string_view company);

// Fills the record's fields 1 to 10 (ticker, name, "S", "F", "F",
// exchange, no code, "N", "A", the day as text) and empties 11 to 17,
// creates <ticker>.DTA when missing and stores the record. 0, the create
// error, 1 when the store fails, -1 for a ticker that cannot name a file.
int fund_add_master_ticker(TickerListRecord& record, std::string_view ticker,
                           std::string_view exchange, DayNumber day, std::string_view company);
