// The journal of a ticker symbol change (QRMMOD2A.JNL in the working
// directory): what is being renamed and the step reached, rewritten in one
// replace after each step and deleted at the end, so that a change cut off
// is finished at the next start of the screen.
#pragma once
#include <string>
#include <string_view>

constexpr const char* kJournalPath = "QRMMOD2A.JNL";

struct SymbolChange {
  std::string old_ticker, new_ticker;
  std::string old_base, new_base;  // option base tickers; empty: none
  std::string name, market;        // the new name and market
  int step = 1;                    // the next step to run
};

// The steps of a change in their order.
enum ChangeStep {
  STEP_LIST = 1,          // the ticker list record under the new key
  STEP_PRICE_FILE,        // <ticker>.DTA renamed
  STEP_HEADER,            // the stock header's texts
  STEP_HISTORY_FILE,      // <ticker>PCR.HST renamed
  STEP_OPTION_FILES,      // <ticker>OPT.DAT and .IDX renamed together
  STEP_OPTION_SYMBOLS,    // option symbols on the new base
  STEP_OPTION_BASE_FILE,  // DO_<base>.DAT renamed
  STEP_OPTION_BASE_DATA,  // DO_<base>.DAT written from the record
  STEP_TAG_LISTS,
  STEP_GROUPS,
  STEP_POSITIONS,
  STEP_END,
};

// The journal's text: CR LF lines "KEY value".
std::string dm_journal_text(const SymbolChange& change);
// false for a text that is not a whole journal, names a ticker or base that
// cannot name a file, an index ticker, or a step outside the steps.
bool dm_parse_journal(std::string_view text, SymbolChange& change);

// Writes the journal; 0, or the error after its dialog.
int dm_write_journal(const SymbolChange& change);
// true when a journal was found and parses.
bool dm_read_journal(SymbolChange& change);
void dm_delete_journal();

// "INDU", "NYA" and "SPX", which no screen of the program changes.
bool dm_is_index_ticker(std::string_view ticker);
