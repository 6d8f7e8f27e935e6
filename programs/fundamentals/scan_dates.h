// Dates of scan files: the date of a ProSearch report or an import file,
// and the month/day/year texts they are written in.
#pragma once
#include <string_view>

#include "common/day_numbers.h"

// The m/d/yy date around the '/' at `slash`: the month's two characters
// before it (tens blank, '0' or '1'; the text's start reads as blank), the
// day's one or two digits after it, a second '/' and two year digits (the
// century by the two-digit year rule), all inside the text; a real date of
// day number 1 or more. 1 and the day, else 0.
int fund_slash_date(std::string_view text, size_t slash, DayNumber& day);

// The date of an import file line's date column text: read around its
// first '/'. 1 and the day, else 0.
int fund_line_date(std::string_view text, DayNumber& day);

// The date of <scan directory><name>: for a ProSearch report ('T') the
// first line holding '/' from the "Prosearch" line on (its first '/' after a
// '-', when the line has a '-' followed by a '/'); for the import file
// ('@') the first m/d/yy text of the "BASE DATA UPDATED" line. 1 and the
// date; -1 after message 74 (no date) or 75 (after today).
int fund_scan_file_date(std::string_view name, DayNumber& date, std::string_view scan_directory,
                        char service);
