// Frames, labels, values and question dialogs of the maintenance screens.
#include "programs/groupmaint/gm_screen.h"

#include <climits>
#include <cstring>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/market_calendar.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"

// Gives the maintenance screens one way to draw and to take input: text goes out in colours looked
// up by role, and entry fields are edited, set and read back through the same few helpers. A
// dialog keeps the screen cells it covers in its GmDialog from open to close, so each open needs
// its close. Date fields pass through a text check before becoming a day number, and trading-day
// steps stay within the 16-bit day range.
void gm_clear_and_frame(int top, int bottom, int left, int right, std::string_view title) {
  scr_clear_colors(scr_color(kScreenFg), scr_color(kScreenBg));
  scr_draw_box(top, bottom, left, right, 3, scr_color(kFrameFg), scr_color(kFrameBg),
               scr_color(kTitleFg), title);
}

void gm_label(int row, int column, std::string_view text) {
  scr_write_at(row, column, scr_color(kScreenFg), scr_color(kScreenBg), text);
}

void gm_value(int row, int column, std::string_view text) {
  scr_write_at(row, column, scr_color(kValueFg), scr_color(kValueBg), text);
}

void gm_dialog_open(GmDialog& d, int top, int left, int bottom, int right,
                    std::string_view title) {
  // Drops any earlier saved pointer without freeing it, so a dialog that is still open must be
  // closed before its GmDialog is used again.
  d = GmDialog{top, left, bottom, right, nullptr};
  d.saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(top, left, bottom, right)));
  // Saving has to come before the scroll and the box, or closing would bring back the emptied
  // rectangle.
  scr_save_rect(top, left, bottom, right, d.saved);
  scr_scroll_window(0, text_fg(), text_bg(), top, left, bottom, right, 0);
  scr_draw_box(top, bottom, left, right, 4, frame_fg(), frame_bg(), frame_fg(), title);
}

void gm_dialog_text(int row, int column, std::string_view text) {
  scr_write_at(row, column, text_fg(), text_bg(), text);
}

void gm_dialog_close(GmDialog& d) {
  // A null pointer marks a closed dialog, so a second close does nothing.
  if (!d.saved) return;
  scr_restore_rect(d.top, d.left, d.bottom, d.right, d.saved);
  mem_free(d.saved);
  d.saved = nullptr;
}

void gm_show_answer(int row, int column, int yes) {
  // "No " is padded to three letters so that it wipes out a "Yes" shown before.
  const char* word = yes ? "Yes" : "No ";
  scr_write_at(row, column, prompt_fg(), prompt_bg(), std::string_view(word, 1));
  scr_write_at(row, column + 1, text_fg(), text_bg(), word + 1);
}

int gm_edit(EntryField& field, int16_t& code) {
  // The width counts the terminator: a field of width 9 holds 8 characters, and the last byte is
  // cleared because strncpy may leave it unterminated.
  std::strncpy(field.initial, field.value, field.width);
  field.initial[field.width - 1] = 0;
  return fld_edit_field(field, code);
}

bool gm_entered(int kind, int16_t code) {
  // '+' is left out, so typing it does not count as finishing the field.
  return kind == 0 && (code == kKeyEnter || (code > ' ' && code < 127 && code != '+'));
}

void gm_set_value(EntryField& field, std::string_view text) {
  // Longer text is cut to leave room for the terminator.
  const size_t n = std::min<size_t>(text.size(), field.width - 1);
  std::memcpy(field.value, text.data(), n);
  field.value[n] = 0;
  fld_draw_field(field.row, field.column, scr_color(kValueFg), scr_color(kValueBg), field.width,
                 field.mask, field.value);
}

bool gm_parse_date(const char* text, DayNumber& day) {
  // Only digits are counted: "01/02/95" has six and goes on, "1/2/95" has four and is refused.
  int digits = 0;
  for (const char* p = text; *p; ++p) digits += *p >= '0' && *p <= '9';
  if (digits != 6) return false;
  day = dt_text_to_serial(text);
  // Serial 0 is accepted only if the text is exactly how day 0 is written; otherwise 0 means the
  // text was no date.
  return day != 0 || std::strcmp(dt_serial_to_text(0), text) == 0;
}

bool gm_take_date(const EntryField& field, DayNumber& day) {
  if (gm_parse_date(field.value, day)) return true;
  snd_beep();
  return false;
}

void gm_show_date(EntryField& field, DayNumber day) { gm_set_value(field, dt_serial_to_text(day)); }

DayNumber gm_trading_on_or_after(DayNumber day) {
  // The search stops at the largest day number and returns it even if it is no trading day, so the
  // result cannot wrap.
  long d = day;
  while (d < SHRT_MAX && dt_market_weekday(static_cast<DayNumber>(d)) > 4) ++d;
  return static_cast<DayNumber>(d);
}

DayNumber gm_trading_on_or_before(DayNumber day) {
  long d = day;
  while (d > SHRT_MIN && dt_market_weekday(static_cast<DayNumber>(d)) > 4) --d;
  return static_cast<DayNumber>(d);
}
