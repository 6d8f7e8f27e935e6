// The symbol change journal read from any bytes: a journal is taken only
// with tickers and bases that can name files, a step of the change, and
// texts that write back as they were read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "market/ticker_name.h"
#include "programs/datamaint/change_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SymbolChange c;
  if (!dm_parse_journal(text, c)) return 0;
  if (!px_ticker_is_valid(c.old_ticker) || !px_ticker_is_valid(c.new_ticker)) __builtin_trap();
  if (dm_is_index_ticker(c.old_ticker) || c.old_ticker == c.new_ticker) __builtin_trap();
  for (const std::string* base : {&c.old_base, &c.new_base})
    if (!base->empty() && (base->size() > 3 || !px_ticker_is_valid(*base))) __builtin_trap();
  if (c.step < STEP_LIST || c.step >= STEP_END || c.name.size() > 35 || c.market.size() > 2)
    __builtin_trap();
  SymbolChange again;
  if (!dm_parse_journal(dm_journal_text(c), again) || dm_journal_text(again) != dm_journal_text(c))
    __builtin_trap();
  return 0;
}
