// Labels, values, windows and answer fields of the fundamentals screens.
#include "programs/fundamentals/fund_screen.h"

#include <cstring>
#include <string>

#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"

// Draws the text of the set-up screens and runs their answer fields. Labels, values and highlights
// differ only in the colour pair passed on, and blanks are drawn as labels made of spaces. A
// window keeps the cells it covers in a heap buffer from opening until closing. The edit loops
// copy a field's value into its initial text before each new round, so what was typed survives a
// key that does not end the loop.
void fund_label(int row, int column, std::string_view text) {
  scr_write_at(row, column, text_fg(), text_bg(), text);
}

void fund_value(int row, int column, std::string_view text) {
  scr_write_at(row, column, scr_color(kFundValueFg), scr_color(kFundValueBg), text);
}

void fund_highlight(int row, int column, std::string_view text) {
  scr_write_at(row, column, scr_color(kFundHighFg), scr_color(kFundHighBg), text);
}

void fund_blank(int row, int column, int count) {
  // The test also keeps a negative count from turning into a huge string length.
  if (count > 0) fund_label(row, column, std::string(static_cast<size_t>(count), ' '));
}

void fund_blank_to_frame(int row, int column) { fund_blank(row, column, 78 - column); }

void fund_prompt(std::string_view text) {
  scr_write_at(24, 0, prompt_fg(), prompt_bg(), std::string(80, ' '));
  // A text of 20 characters starts at column 30; one of 80 or more starts at 0 and is cut to the
  // row.
  const int column = text.size() < 80 ? static_cast<int>(80 - text.size()) / 2 : 0;
  scr_write_at(24, column, prompt_fg(), prompt_bg(), text.substr(0, 80));
}

// The area is saved before the frame is drawn over it. Any buffer already in w is dropped unfreed,
// so an open window must be closed first.
void fund_window_open(FundWindow& w, int left, int top, int right, int bottom, std::string_view title,
                      int style) {
  w = FundWindow{left, top, right, bottom, nullptr};
  w.saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, left, bottom, right)));
  scr_save_rect(top, left, bottom, right, w.saved);
  scr_open_window(left, top, right, bottom, style, frame_fg(), frame_bg(), frame_fg(), title);
}

void fund_window_close(FundWindow& w) {
  // A null buffer marks a closed window, so a second close does nothing.
  if (!w.saved) return;
  scr_restore_rect(w.top, w.left, w.bottom, w.right, w.saved);
  mem_free(w.saved);
  w.saved = nullptr;
}

int16_t fund_edit_answer(EntryField& field) {
  int16_t code = 0;
  while (fld_edit_field(field, code) == 1) std::strcpy(field.initial, field.value);
  return code;
}

// Leaves value and initial alone; the caller sets the starting answer.
void fund_yes_no_field(EntryField& f, int row, int column, int help, const char* prompt) {
  f.row = static_cast<int16_t>(row);
  f.column = static_cast<int16_t>(column);
  f.type = 'C';
  f.width = 2;
  f.required = 1;
  f.allowed = "YNyn";
  f.help = static_cast<int16_t>(help);
  f.prompt = prompt;
}

FundEditEnd fund_edit_turn(EntryField& field) {
  constexpr int16_t kEsc = 27, kUp = 72, kPgUp = 73, kDown = 80;
  for (;;) {
    std::strcpy(field.initial, field.value);
    int16_t code = 0;
    const int16_t kind = fld_edit_field(field, code);
    if (kind == 0) return code == kEsc ? FUND_END_ESC : FUND_END_KEY;
    if (code == kPgUp) return FUND_END_PGUP;
    if (code == kUp) return FUND_END_UP;
    if (code == kDown) return FUND_END_DOWN;
  }
}
