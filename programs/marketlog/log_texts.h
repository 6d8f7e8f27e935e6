// The texts and marks the Market Log's pages and forms show for header
// values and codes: "****" for a value not available, no mark for a code
// outside 0-5.
#pragma once
#include <cstdint>
#include <string>

#include "common/day_numbers.h"
#include "programs/marketlog/market_log_file.h"

extern const char* const kMarketLabels[kMarketLogCodes];
extern const char* const kAccessLabels[kMarketLogCodes];
constexpr const char* kGridHeading = " +    u    s    d    - ";
constexpr const char* kGridBoxes = "( )  ( )  ( )  ( )  ( )";
constexpr const char* kSectorBoxes = "( )( )( )( )( )( )( )( )( )";
constexpr const char* kNotAvailable = "****";

// "up-down" of two percentages; "****" unless both are 0-100.
std::string mlog_pair_text(int16_t up, int16_t down);
// "up+ down-" of the group score or delta, the same way.
std::string mlog_plus_minus_text(int16_t up, int16_t down);
// The Access stock count, "****" below 1.
std::string mlog_count_text(int16_t count);
// The day in the user's order, and its weekday name; both empty for -1
// (and the name for a day the calendar gives no weekday).
std::string mlog_date_text(DayNumber day);
std::string mlog_weekday_name(DayNumber day);
// A close right-aligned in `width` (price format 'D'); a change also gets a
// '+' when positive and shorter than the width.
std::string mlog_price_text(double value, int width);
std::string mlog_change_text(double value, int width);
// Right-aligned decimal.
std::string mlog_number_text(long value, int width);

// Indicator grids: the mark of a code and its screen column (the market
// grid from 14, the Access grid from 54); nullptr for a code outside 0-5.
const char* mlog_indicator_mark(int code);
int mlog_indicator_column(int code, bool access);
// Sector table: the mark of a code and its column for the code word 0-3.
const char* mlog_sector_mark(int code);
int mlog_sector_column(int word, int code);
// The five member texts joined by the separator.
std::string mlog_joined_texts(const MarketLogSectorLine& line, const char* separator);
