// Numbers as dBASE keeps them in text: the fixed-width form of N fields and
// STR(), and the lenient reading of VAL().
#pragma once
#include <string_view>

// Writes `value` rounded half away from zero to `decimals` places,
// right-aligned in exactly `width` bytes (no terminator). A value that does
// not fit, or is not finite, gives `width` asterisks and false. A value that
// rounds to zero carries no minus sign.
bool num_format(double value, int width, int decimals, char* out);

// Skips leading blanks, reads a sign, digits and one point, and stops at the
// first other character; 0 when no digit was read.
double num_val(std::string_view text);

// True when the text, blanks aside, is nothing but asterisks: the mark of a
// number that did not fit its field.
bool num_is_overflow_mark(std::string_view text);
