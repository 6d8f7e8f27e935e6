// Error report box of the table layer.
#include "platform/tables/table_report.h"

#include <cstdint>
#include <string>

#include "common/dialog_wait.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/runtime.h"

namespace {
// Draws a framed box at fixed screen rows and columns with a message, its subject and the function
// concerned, then waits for a key. The returning form puts back the screen it covered; the fatal
// form ends the process.
constexpr int kTop = 8, kLeft = 5, kBottom = 15, kRight = 74;

void write_centered(int row, std::string_view text, int fg, int bg) {
  int width = kRight - kLeft - 1;
  // A longer text keeps its last 68 bytes, so the end of a long path stays readable.
  if (static_cast<int>(text.size()) > width) text = text.substr(text.size() - width);
  // The key prompt has 25 characters, which leaves 43 columns, so it starts at column 5 + 1 + 21 =
  // 27.
  scr_write_at(row, kLeft + 1 + (width - static_cast<int>(text.size())) / 2, fg, bg, text);
}

void draw(std::string_view message, std::string_view subject, std::string_view function) {
  scr_open_window(kLeft, kTop, kRight, kBottom, 4, frame_fg(), frame_bg(), frame_fg(),
                  " Database Error ");
  scr_scroll_window(0, text_fg(), text_bg(), kTop + 1, kLeft + 1, kBottom - 1, kRight - 1, 0);
  write_centered(kTop + 2, message, text_fg(), text_bg());
  write_centered(kTop + 3, subject, text_fg(), text_bg());
  write_centered(kTop + 4, std::string("Function: ") + std::string(function), text_fg(),
                 text_bg());
  write_centered(kBottom, "Press any key to continue", text_fg(), frame_bg());
}
}  // namespace

void tbl_report(std::string_view message, std::string_view subject, std::string_view function) {
  int bytes = scr_rect_bytes(kTop, kLeft, kBottom, kRight);
  uint8_t* saved = static_cast<uint8_t*>(mem_alloc(bytes));
  // Has to come before draw, which overwrites the area that these bytes later put back.
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  draw(message, subject, function);
  int kind = 0;
  int16_t code = 0;
  dlg_wait_key(kind, code);
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
}

void tbl_fatal(std::string_view message, std::string_view subject, std::string_view function) {
  // The screen is not saved here, as control does not come back.
  draw(message, subject, function);
  int kind = 0;
  int16_t code = 0;
  dlg_wait_key(kind, code);
  plat_exit(1);
}
