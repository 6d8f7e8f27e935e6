// The entry-field editor: one typed field of a screen's field table edited
// on the screen, with its drawing, buffers, date mask and date digit rules,
// number display and range clamp.
#pragma once
#include <cstdint>

struct EntryField {
  int16_t row = 0;
  int16_t column = 0;
  int16_t links[4] = {};  // fields reached by Up, Right, Down, Left
  int16_t required = 0;
  uint16_t width = 0;  // buffer bytes: width - 1 cells
  char type = 'A';
  int16_t help = 0;  // message number shown on F1
  char* value = nullptr;
  char* initial = nullptr;
  const char* mask = nullptr;            // D and P: separators by position
  const char* position_types = nullptr;  // P: a type letter per position
  const char* allowed = nullptr;         // C: the characters that may be typed
  const char* maximum = nullptr;         // I, M, N, R
  const char* minimum = nullptr;
  const char* prompt = nullptr;  // centred on row 24 while edited
  double number = 0;             // I, M, N, R: value after the clamp
};

// Edits one field; the key that ended it: kind 0 ordinary, 1 extended.
int16_t fld_edit_field(EntryField& field, int16_t& key_code);

// width - 1 blank cells, the mask over them, then the text.
void fld_draw_field(int row, int column, int fg, int bg, int width, const char* mask,
                    const char* text);

// Zeroed value and initial buffers of width bytes for count descriptors.
void fld_alloc_buffers(EntryField* table, int count);
void fld_free_buffers(EntryField* table, int count);

// Rewrites a number text (buffer of width bytes) as width - 1 characters,
// right-aligned with thousands commas; when sign, digits and commas do not
// fit, the plain value right-aligned.
void fld_format_thousands(char* text, int width);

// "MM/DD/YY" in the user's date order and separator (9 bytes).
void fld_date_mask(char* out);

// 0 accepted, 1 refused, 2 accepted and other digits of the text corrected.
// The text may already hold the key at the position.
int fld_check_date_digit(int key, int position, char* text);

// Clamps the text (a buffer of size bytes) to the range texts, either of
// which may be empty; the value of the resulting text.
double fld_clamp_number(const char* maximum, const char* minimum, char* text, int size);

// Decimal value of a number text: blanks, a sign, digits and one '.'.
double fld_text_value(const char* text);

// The character check of a field type: 0 accepted, 1 refused, 2 accepted
// with other characters corrected. The candidate text holds the stored
// (upper-cased where the type says) character at the position.
int fld_check_char(char type, const EntryField& field, int position, char* candidate);
// The character stored for a typed one: upper case for types B, C, E, T, U.
char fld_stored_char(char type, char typed);
