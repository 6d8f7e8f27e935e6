// Screen pieces shared by the group maintenance screens: their colour roles,
// framed question dialogs with a shown Y/N answer, and the value writer.
#pragma once
#include <cstdint>
#include <string_view>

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
