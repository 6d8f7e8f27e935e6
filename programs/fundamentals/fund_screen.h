// Screen pieces of the fundamentals set-up screens: labels, values and
// blanked runs in their colours, saved framed windows, and single-answer
// fields edited until an ordinary key ends them.
#pragma once
#include <cstdint>
#include <string_view>

#include "forms/entry_field.h"

// Colour settings (system parameter bytes 200 on): values are drawn as the
// editor leaves an edited field.
inline constexpr int kFundValueFg = 9, kFundValueBg = 10;
inline constexpr int kFundHighFg = 11, kFundHighBg = 12;

void fund_label(int row, int column, std::string_view text);
void fund_value(int row, int column, std::string_view text);
void fund_highlight(int row, int column, std::string_view text);
// Blanks in the label colours: `count` cells, or from the column to column
// 77 (inside a frame of columns 0 to 78).
void fund_blank(int row, int column, int count);
void fund_blank_to_frame(int row, int column);
// Row 24 blanked and the text centred on it.
void fund_prompt(std::string_view text);

// A framed window (style 3 unless given) whose covered area is saved and
// restored.
struct FundWindow {
  int left = 0, top = 0, right = 0, bottom = 0;
  uint8_t* saved = nullptr;
};
void fund_window_open(FundWindow& w, int left, int top, int right, int bottom, std::string_view title,
                      int style = 3);
void fund_window_close(FundWindow& w);

// Edits the field (value from `initial`) again while the editor ends with
// an extended key; the ordinary key that ended it.
int16_t fund_edit_answer(EntryField& field);

// A required Y/N answer field (type C, width 2) at the place.
void fund_yes_no_field(EntryField& field, int row, int column, int help, const char* prompt);

// One turn of the screens' edit loops: the field is edited from its value,
// again while an extended key other than Up, Down and PgUp ends it.
enum FundEditEnd { FUND_END_ESC, FUND_END_PGUP, FUND_END_UP, FUND_END_DOWN, FUND_END_KEY };
FundEditEnd fund_edit_turn(EntryField& field);
