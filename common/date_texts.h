// Date texts of day numbers: the user's date order and the fixed layouts
// 0-6 (MM/DD/YY, YYMMDD, MMDDYY, MM/DD/YYYY, YYYYMMDD, MMDDYYYY, DDMMYY).
#pragma once
#include <string_view>

#include "common/day_numbers.h"

// Three of 'D', 'M', 'Y' in the user's order and the separator.
struct DateOrder {
  char fields[3] = {'M', 'D', 'Y'};
  char separator = '/';
};
extern DateOrder dt_date_order;

// In the user's order, two digits a field; a static buffer that the next
// call overwrites.
const char* dt_serial_to_text(DayNumber d);
// Up to three digit runs assigned by the user's order; missing fields are 0.
DayNumber dt_text_to_serial(std::string_view text);

// Layout 0-6; empty text for any other layout. Static buffer.
const char* dt_serial_to_layout_text(int layout, DayNumber d);
// Layout -1 validates and normalises first; 0 for a text that fails it or
// for a layout outside -1..6.
DayNumber dt_layout_text_to_serial(int layout, std::string_view text);

// 0 and the text rewritten as layout 0 when it is a valid date; 1 and the
// text unchanged when not. Dates outside the day number range are refused.
int dt_normalize_text(char* text, int capacity);
