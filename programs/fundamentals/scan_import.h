// The scan-file import: the values of a ProSearch report ('T') or the ORV
// import file ('@') stored into the stocks' fundamentals blocks, unknown
// tickers added, the stocks collected for a tag list and a group.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/scan_tickers.h"
#include "programs/fundamentals/tag_lists.h"

// Where the import and the ranking show their status line and the ticker
// being worked on (centred: status at column 24, ticker on column 38).
struct StatusPlace {
  int status_row = 14, status_column = 24;
  int ticker_row = 16, ticker_column = 34;
  int centred = 1;
};

// The arguments of one import.
struct ScanImport {
  FundFieldList* fields = nullptr;
  DayNumber effective_date = 0;
  std::string scan_directory;  // "" or ending in '\'
  std::string scan_file_name;
  char service = 'T';
  int add = 0;  // unknown tickers of a report are added, starting at start_date
  DayNumber start_date = 0;
  int tag_list = 0;
  std::string tag_list_name;
  int tag_list_mode = 0;  // 1 rebuild, 0 clear
  int group = 0;
  std::string group_ticker;
  DayNumber group_first_date = 0;
  std::string group_description;
  StatusPlace place;
  int stop = 0;  // out: ESC, or no usable field
};

// The lines of an open scan file, read with their line end kept; a line
// longer than 1,023 characters reads as its first 1,023.
struct ScanFileLines {
  std::FILE* file = nullptr;
  char buffer[kScanLineBytes];
  int length = -1;  // -1 at the end
  // Import file: where the "TICKER" and "DATE" headings stand (-1 none).
  int ticker_column = 0, date_column = -1;
  bool next();
  bool at_end() const { return length < 0; }
  std::string_view line() const { return {buffer, static_cast<size_t>(length < 0 ? 0 : length)}; }
  bool holds(std::string_view text) const { return !at_end() && line().find(text) != std::string_view::npos; }
  bool stock_length() const { return length > kShortLine; }
  // Reads on to the next line longer than 14 characters, or the end.
  void skip_short();
};

// Reads to the marker lines: ProSearch up to the "Prosearch" line, then to
// the first line holding '>' (with `for_heading` one line more); the import
// file to the "TICKER" line (without `for_heading` one line more). 0, or 1
// when a stop was asked for after a line; `position` -1 when the file ended
// first, else 0.
int fund_skip_scan_header(ScanFileLines& in, int& position, int for_heading, char service);

// Most members of a group made from a scan file.
constexpr int kScanGroupMembers = 50;

// 0 done, -1 stopped (ESC or no usable field), -2 nothing could be
// processed. The master ticker list is open in slot 0.
int fund_import_scan_file(ScanImport& import);

// An import file value text: up to 10 characters from the column while
// they are letters, digits or punctuation, every '-' moved to the front.
std::string fund_import_value_text(std::string_view line, int column);
// A report value text: the 7 characters after the column's '=' without
// blanks; "0" when that is empty or holds "N/A" or "N/M".
std::string fund_report_value_text(std::string_view line, int column);

// The value of a number text as the DOS run-time read it: the longest
// decimal prefix ("0x1F", "nan" and "inf" read 0.0). False when it lies
// outside the float range.
bool fund_decimal_value(std::string_view text, double& value);
// An import file value: empty gives none (false), a text holding 'N' 0.0,
// else the number rounded to two decimals, halves away from zero.
bool fund_import_value(std::string_view text, float& value);
// A report value, unrounded: false outside the float range.
bool fund_report_value(std::string_view text, float& value);

// Stores the group record (symbol, description, "G", "A", the first date,
// the tickers sorted in 8-byte slots) and creates its .IDD; an existing
// group of the symbol is replaced, and kept whole when anything fails.
// 0, or -1 after message 38 or 79.
int fund_create_scan_group(std::vector<std::string> tickers, std::string_view group_ticker,
                           DayNumber first_date, std::string_view description,
                           std::string_view scan_file_name);

// Test seam: after this many stocks the import stops as after ESC and a
// 'Y' to the stop question (-1 lifts it).
void fund_test_stop_after_stocks(int stocks);

// Test seam: the most records the master ticker list may hold (32,767
// unless lowered).
void fund_test_set_ticker_limit(int records);
