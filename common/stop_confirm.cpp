// Stop confirmation dialog.
#include "common/stop_confirm.h"

#include "common/dialog_wait.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"

namespace {
// Asks whether to stop a long run, but only when an ESC is already waiting. The area under the
// dialog is saved first and put back before returning, whatever the answer. The first key decides,
// with no second question.
constexpr int kTop = 9, kLeft = 13, kBottom = 19, kRight = 66;
constexpr int kTextColumn = 15;
constexpr int kAnswerRow = 17, kAnswerColumn = 63;
}  // namespace

int16_t msg_confirm_stop() {
  if (!kbd_escape_pressed()) return 0;
  // The same four bounds size the buffer, save the area and restore it; they must stay equal or
  // the restore misplaces the rows.
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_scroll_window(0, text_fg(), text_bg(), kTop, kLeft, kBottom, kRight, 0);
  scr_draw_box(kTop, kBottom, kLeft, kRight, 4, frame_fg(), frame_bg(), frame_fg(), "");
  const int fg = text_fg(), bg = text_bg();
  scr_write_at(11, kTextColumn, fg, bg, "You have pressed ESCape.");
  scr_write_at(13, kTextColumn, fg, bg, "ESCape will stop all processing and close all");
  scr_write_at(14, kTextColumn, fg, bg, "files.  This means that the ORV data base will not");
  scr_write_at(15, kTextColumn, fg, bg, "be updated with all of your data.");
  scr_write_at(17, kTextColumn, fg, bg, "Are you sure that you wish to stop processing?");
  scr_write_at(kAnswerRow, kAnswerColumn, prompt_fg(), prompt_bg(), "N");
  scr_set_cursor(kAnswerRow, kAnswerColumn);
  scr_cursor_shape(0, 12, 13);
  // Flushed just before the wait, so that keys typed ahead do not answer the question.
  kbd_flush();
  int kind = 0;
  int16_t code = 0;
  const bool got = dlg_wait_key(kind, code) != 0;
  scr_cursor_shape(1, 12, 13);
  // A wait that ended without a key counts as no, like the "N" shown.
  const int16_t answer = got && kind == 0 && (code == 'Y' || code == 'y') ? 1 : 0;
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
  return answer;
}
