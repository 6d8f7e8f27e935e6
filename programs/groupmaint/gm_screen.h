// Screen pieces shared by the group maintenance screens: their colour roles,
// framed question dialogs with a shown Y/N answer, and the value writer.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/day_numbers.h"
#include "forms/entry_field.h"

// Colour settings (system parameter bytes 200 on) of the screens.
inline constexpr int kScreenFg = 0, kScreenBg = 1;
inline constexpr int kValueFg = 9, kValueBg = 10;
inline constexpr int kFrameFg = 13, kFrameBg = 14, kTitleFg = 15;

// Clears the screen in the screen colours and draws a style-3 frame with its
// title in the frame colours.
void gm_clear_and_frame(int top, int bottom, int left, int right, std::string_view title);
// A label in the screen colours; a value in the value colours.
void gm_label(int row, int column, std::string_view text);
void gm_value(int row, int column, std::string_view text);

// A question dialog: the rectangle saved, cleared in the dialog colours and
// framed with style 4; closing restores it.
struct GmDialog {
  int top = 0, left = 0, bottom = 0, right = 0;
  uint8_t* saved = nullptr;
};
void gm_dialog_open(GmDialog& d, int top, int left, int bottom, int right,
                    std::string_view title);
void gm_dialog_text(int row, int column, std::string_view text);
void gm_dialog_close(GmDialog& d);
// "Yes" or "No " at the place, the first letter in the prompt colours.
void gm_show_answer(int row, int column, int yes);

// Keys the screens tell apart after an edit.
constexpr int16_t kKeyEnter = 13, kKeyEsc = 27, kKeyCtrlP = 16, kKeyCtrlBackspace = 127;
constexpr int16_t kKeyHome = 71, kKeyUp = 72, kKeyPgUp = 73, kKeyLeft = 75, kKeyRight = 77,
                  kKeyEnd = 79, kKeyDown = 80, kKeyPgDn = 81, kKeyCtrlEnd = 117,
                  kKeyCtrlPgDn = 118, kKeyCtrlHome = 119, kKeyCtrlPgUp = 132;

// Edits the field from its current value: the key's kind (0 ordinary, 1
// extended) and its code.
int gm_edit(EntryField& field, int16_t& code);
// Enter, or the character that filled a field's last cell (which counts as
// Enter).
bool gm_entered(int kind, int16_t code);
// Sets the value and repaints the field in the after-edit colours.
void gm_set_value(EntryField& field, std::string_view text);
// A date field's text: false unless it holds a whole date.
bool gm_parse_date(const char* text, DayNumber& day);
// The field's date, or a beep and false.
bool gm_take_date(const EntryField& field, DayNumber& day);
// Shows the day as the field's date text.
void gm_show_date(EntryField& field, DayNumber day);
// The trading day on or after / on or before the day.
DayNumber gm_trading_on_or_after(DayNumber day);
DayNumber gm_trading_on_or_before(DayNumber day);
