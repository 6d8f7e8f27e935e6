// Text operations on zero-terminated byte strings in caller-owned buffers,
// and the price, percent and integer texts of the reports.
#pragma once
#include <cstdint>

// Buffers the number texts fit in, terminator included.
constexpr int kPriceTextBytes = 16;
constexpr int kPercentTextBytes = 16;
constexpr int kIntTextBytes = 8;

// Filter mask bits, applied in this order.
constexpr int TXT_DROP_BLANKS = 1;
constexpr int TXT_KEEP_LETTERS = 2;
constexpr int TXT_KEEP_DIGITS = 4;
constexpr int TXT_TRIM_LEADING = 8;
constexpr int TXT_TRIM_TRAILING = 16;
constexpr int TXT_SQUEEZE_BLANKS = 32;
constexpr int TXT_UPPER = 64;
constexpr int TXT_LOWER = 128;

// n copies of ch in front of / after the text; n, or -1 for n < 0.
int txt_pad_left(int n, char ch, char* s);
int txt_pad_right(int n, char ch, char* s);
// Pads on the left to the width; never cuts.
char* txt_align_right(char* s, char fill, int width);
// n copies at the position: n; -2 position < 0, -1 n < 0, -3 beyond the end.
int txt_insert_chars(int position, int n, char ch, char* s);
// The source in front of the destination: the number of characters inserted.
int txt_prepend(const char* source, char* destination);
// Up to count characters from start, terminated: the characters copied;
// -1 start < 0, -2 size <= 0, -3 start beyond the end, -4 count < 0,
// -5 count > size - 1.
int txt_substring(const char* source, char* destination, int start, int count,
                  int destination_size);
// Up to count characters of the source over the destination from the
// position, never at or past index size - 1: the characters written;
// -1 position < 0, -2 size <= 0, -3 beyond the end, -4 count < 0.
int txt_overwrite(const char* source, char* destination, int position, int count,
                  int destination_size);
// Copies source from `start` to its end, at most size - 1 characters: the
// count; -1 start < 0, -2 size <= 0, -3 source shorter than start.
int txt_copy_from_position(const char* source, char* destination, int start, int size);
// Position of the first occurrence of the needle in the haystack; -1 when
// it does not occur or the needle is empty.
int txt_find_text(const char* needle, const char* haystack);
// Copies the source and applies the mask's steps (TXT_* bits).
char* txt_filter(char* destination, const char* source, int mask);
// Decimal text of the value when it fits the width: its length; else 0 and
// the output is left as it was.
int txt_int_to_text(char* output, int16_t value, int width);
// Base to the exponent in single precision (1 for 0, -1 for a negative
// exponent), in a static double overwritten by the next call.
const double* txt_power(float base, int exponent);
// The price text in the format of its first letter: 'D', '4', '6' decimal
// places, 'F' 32nds, 'I' whole. The output holds kPriceTextBytes.
char* txt_format_price(double value, const char* format, char* output);
// Whole percent of a ratio; layout 1 puts negatives in parentheses. The
// output holds kPercentTextBytes.
char* txt_percent_text(int layout, float value, char* output);
