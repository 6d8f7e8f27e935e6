// Numbers the stock report modules read from field and criterion texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A value made whole toward zero, held to 16 bits; NaN gives 0.
int16_t rpt_whole16(double value);
// A rating field shown as a whole percent: the number times 0.01 in three
// columns ("85.30" gives " 85"), and that text read back as the value.
std::string rpt_rating_text(std::string_view field_text);
int16_t rpt_rating_value(std::string_view field_text);
// The text without leading and trailing blanks.
std::string rpt_trimmed(std::string_view text);
