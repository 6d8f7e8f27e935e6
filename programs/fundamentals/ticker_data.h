// A ticker's price-file data as the fundamentals programs change it: the
// fundamentals block cleared, the stock header texts rewritten, and a
// group's member tickers that have price data.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "forms/price_writers.h"
#include "market/master_lists.h"

// Zeroes block 2 of <ticker>.DTA but bytes 502-508 (the last split). 1; -1
// when the file does not open (file error dialog); -2 when the block cannot
// be read or written. With `log` a failure writes "<ticker> - cannot open
// file." or "<ticker> - cannot write to file." to the error log.
int fund_clear_block(std::string_view ticker, int log);

// Writes texts [1] to [11] into the header of <text[1]>.DTA in the ticker
// data directory, each zero-padded to its field; the other header bytes
// stay. 0, -1 for a ticker that cannot name a file, or the file error.
int px_update_stock_header(const HeaderFieldTexts& texts);

// The group's member tickers in slot order (up to 50) whose price data
// opens; members of a sector or an 'A' group are groups and open only as
// such. The result of opening the group file (0 when read).
int grp_read_member_tickers(std::string_view symbol, std::vector<std::string>& tickers, int quiet);

// The stock header texts [1] to [11] of a master list record's fields.
HeaderFieldTexts fund_record_header_texts(const TickerListRecord& record);

// Empties the record's user report code, stores it in the master list
// (slot 0, by its ticker) and rewrites its stock header texts.
void fund_clear_report_code(TickerListRecord& record);

// Opens the keyed list <directory><list> (both files must exist) in the
// slot: false when it is missing or does not open.
bool fund_open_list(int slot, int directory, const char* list);
// The ticker's master list record (slot 0): false when not listed.
bool fund_get_listed(std::string_view ticker, TickerListRecord& record);
