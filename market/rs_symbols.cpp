// Reads the relative-strength symbols from block 1 of a price file.
#include "market/rs_symbols.h"

#include <cstring>

#include "market/ticker_name.h"

namespace {

constexpr int kStockSymbolOffset = 80;
constexpr int kGroupSymbolOffset = 53;
constexpr int kSymbolWidth = 8;

// Up to 8 bytes, stopping at a zero, blanks and unprintable bytes dropped.
std::string symbol_at(const uint8_t* header, int offset) {
  std::string out;
  for (int i = 0; i < kSymbolWidth && header[offset + i] != 0; ++i) {
    const uint8_t c = header[offset + i];
    if (c > ' ' && c < 127) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

int px_read_rs_symbols(int which, std::string_view ticker, std::string& first,
                       std::string& second, int lookup) {
  if (!px_ticker_is_valid(ticker)) return -1;
  PriceFile file;
  std::memcpy(file.ticker, ticker.data(), ticker.size());
  if (int rc = px_open(file, 1, lookup)) return rc;
  const int offset = file.kind == PX_GROUP ? kGroupSymbolOffset : kStockSymbolOffset;
  if (which != 2) {
    first = symbol_at(file.header, offset);
    if (first.empty()) first = "SPX";
  }
  if (which != 1) second = symbol_at(file.header, offset + kSymbolWidth);
  px_close(file, 0, 0);
  return 0;
}
