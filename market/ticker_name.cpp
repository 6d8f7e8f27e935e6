// Ticker file names and the ticker validator.
#include "market/ticker_name.h"

#include "platform/paths.h"

// Decides whether a ticker may name a price file and builds that name. The builder does not check
// its ticker, so callers validate first, and it adds no separator after the directory.
int px_ticker_is_valid(std::string_view ticker) {
  if (ticker.empty() || ticker.size() > kTickerMaxLength) return 0;
  // No DOS ticker file could hold these; a dot would also change the extension.
  for (char ch : ticker) {
    // Unsigned, so that codes from 128 up do not count as negative and fail the control-character
    // test.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':' || c == '.' || c == '*' ||
        c == '?')
      return 0;
  }
  return plat_name_is_plain(ticker) ? 1 : 0;
}

int px_is_device_name(std::string_view name) {
  if (name.size() != 3) return 0;
  static const char* const kDevices[] = {"AUX", "CON", "PRN", "NUL"};
  for (const char* device : kDevices) {
    bool same = true;
    for (int i = 0; i < 3; ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c != device[i]) same = false;
    }
    if (same) return 1;
  }
  return 0;
}

std::string px_file_name(std::string_view directory, std::string_view ticker,
                         std::string_view extension) {
  std::string name(directory);
  name += ticker;
  // CON with .DTA becomes CONXX.DTA.
  if (px_is_device_name(ticker)) name += "XX";
  name += extension;
  return name;
}
