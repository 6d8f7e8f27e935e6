// Shared pieces of the data maintenance screens.
#include "programs/datamaint/screen_texts.h"

#include <cstring>

#include "common/dos_services.h"
#include "market/ticker_name.h"

// Only blanks at the end go; leading ones stay, and a text of blanks alone becomes empty. The
// pointer must not be null.
std::string dm_trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int dm_open_typed_symbol(const std::string& symbol, PriceFile& file) {
  // Starting from a fresh record keeps nothing of an earlier symbol behind the new name.
  file = PriceFile{};
  if (symbol.empty() || !px_ticker_is_valid(symbol)) {
    snd_beep();
    return -1;
  }
  std::memcpy(file.ticker, symbol.data(), symbol.size());
  return px_open(file, 0);
}
