// Price-file names built from tickers and symbols, and the check every such
// name passes before any file is touched.
#pragma once
#include <string>
#include <string_view>

constexpr int kTickerMaxLength = 8;
constexpr int kGroupSymbolLength = 6;

// 1 when the ticker can name a file of its data directory: 1-8 characters,
// none of / \ : . * ? and no control character.
int px_ticker_is_valid(std::string_view ticker);

// 1 for the DOS device names AUX, CON, PRN, NUL (case ignored).
int px_is_device_name(std::string_view name);

// directory + ticker (+ "XX" for a device name) + extension (".DTA", ".IDD").
std::string px_file_name(std::string_view directory, std::string_view ticker,
                         std::string_view extension);
