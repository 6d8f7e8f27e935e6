// Shows numbered messages in framed windows, a page at a time.
#include "common/message_pager.h"

#include <fcntl.h>

#include <algorithm>
#include <string>

#include "common/block_file.h"
#include "common/dialog_wait.h"
#include "common/file_error.h"
#include "common/memory.h"
#include "common/message_file.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/files.h"

namespace {

// Keeps one message file open between calls and shows a message from it over the current screen,
// which is put back afterwards. msg_show is the way in: 0 opens, a negative number closes, and a
// positive one runs show_message, which reads the text, pages through it on keys and restores
// cells and cursor. g_handle is -1 while no file is open, and a new name takes effect at the next
// open.
constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
constexpr int kPromptRow = 24;

std::string g_file_name = "VEDIVU3.MSG";
int g_handle = -1;

struct TextArea {
  int first_row, first_column, last_column, height;
};

bool window_fits(const MessageIndexEntry& e, TextArea& area) {
  if (e.bottom > 24 || e.right > 79 || e.top >= e.bottom || e.left >= e.right) return false;
  const int inside = e.right - e.left - 1;
  area.first_row = e.top + 1;
  area.height = e.bottom - e.top - 1;
  // One blank column is kept beside each border if more than two columns are inside: left 10 and
  // right 40 give text columns 12 to 38, while right 13 gives 11 to 12.
  area.first_column = inside > 2 ? e.left + 2 : e.left + 1;
  area.last_column = inside > 2 ? e.right - 2 : e.right - 1;
  return area.height >= 1 && area.last_column >= area.first_column;
}

// The longest title that stays inside the top border when centred.
std::string_view fitted_title(const MessageIndexEntry& e, std::string_view title) {
  while (!title.empty()) {
    const int column = e.left + (e.right - e.left) / 2 - static_cast<int>(title.size()) / 2;
    // Left 10, right 20: ten characters would start on the border at 10; nine start at 11 and end
    // at 19.
    if (column > e.left && column + static_cast<int>(title.size()) <= e.right) break;
    title.remove_suffix(1);
  }
  return title;
}

void show_page(const MessageIndexEntry& e, const TextArea& area, const MessageText& text,
               int start, int count) {
  scr_scroll_window(0, text_fg(), text_bg(), e.top + 1, e.left + 1, e.bottom - 1, e.right - 1, 0);
  const int width = area.last_column - area.first_column + 1;
  for (int i = 0; i < area.height && start + i < count; ++i) {
    const MessageLine& line = text.lines[1 + start + i];
    const int length = std::min<int>(line.length, width);
    if (length > 0)
      scr_write_at(area.first_row + i, area.first_column, text_fg(), text_bg(),
                   std::string_view(line.text, length));
  }
}

void show_prompt(std::string_view prompt) {
  scr_set_cursor(kPromptRow, 0);
  // The whole row is filled first, so that a shorter prompt leaves nothing of the one before.
  scr_put_cells(80, ' ', help_prompt_fg(), help_prompt_bg());
  scr_set_cursor(kPromptRow, 0);
  scr_center_text(prompt, help_prompt_fg(), help_prompt_bg());
}

const char* page_prompt(int page, int pages) {
  if (pages <= 1) return "Press any key to exit help message.";
  if (page == 0) return "Press PgDn key to go to next page or any other key to exit.";
  if (page == pages - 1) return "Press PgUp key to go to previous page or any other key to exit.";
  return "Press PgDn key to go to next page or PgUp to go to previous page.";
}

void show_message(int n) {
  MessageText text;
  if (!msg_read_text(g_handle, n, text)) return;
  const MessageIndexEntry& e = text.entry;
  TextArea area;
  if (!window_fits(e, area)) {
    msg_free_text(text);
    return;
  }
  // The index may promise more lines than the chain gave; the smaller number keeps show_page
  // inside the array.
  const int count = std::min<int>(e.lines, text.line_count - 1);
  // 20 lines in 14 rows make 2 pages; no lines still make one, an empty window.
  const int pages = std::max(1, (count + area.height - 1) / area.height);

  int16_t cursor_row, cursor_column;
  scr_get_cursor(cursor_row, cursor_column);
  auto* window_cells = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(e.top, e.left, e.bottom, e.right)));
  auto* prompt_cells = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kPromptRow, 0, kPromptRow, 79)));
  // Both areas are saved before anything is drawn: a window down to row 24 shares that row with
  // the prompt.
  scr_save_rect(e.top, e.left, e.bottom, e.right, window_cells);
  scr_save_rect(kPromptRow, 0, kPromptRow, 79, prompt_cells);

  scr_open_window(e.left, e.top, e.right, e.bottom, e.style, frame_fg(), frame_bg(), frame_fg(),
                  fitted_title(e, text.title));
  int page = 0;
  for (;;) {
    show_page(e, area, text, page * area.height, count);
    show_prompt(page_prompt(page, pages));
    int kind = 0;
    int16_t code = 0;
    // In a batch run, or with one page, the first wait ends the display whatever the key.
    if (!dlg_wait_key(kind, code) || sys_batch_run || pages <= 1) break;
    if (kind == 1 && code == kPgDn) {
      if (page < pages - 1) ++page;
    } else if (kind == 1 && code == kPgUp) {
      if (page > 0) --page;
    } else {
      break;
    }
  }

  scr_restore_rect(e.top, e.left, e.bottom, e.right, window_cells);
  scr_restore_rect(kPromptRow, 0, kPromptRow, 79, prompt_cells);
  scr_set_cursor(cursor_row, cursor_column);
  mem_free(window_cells);
  mem_free(prompt_cells);
  msg_free_text(text);
}

}  // namespace

void msg_set_file(std::string_view name) { g_file_name = std::string(name); }

int16_t msg_show(int n) {
  if (n == 0) {
    if (g_handle >= 0) blk_close_file(g_handle);
    g_handle = plat_open(g_file_name, O_RDONLY);
    const int16_t rc = ferr_check_open_handle(g_handle, g_file_name, 1);
    if (rc != 0) {
      if (g_handle >= 0) plat_close(g_handle);
      g_handle = -1;
    }
    return rc;
  }
  if (n < 0) {
    if (g_handle < 0) return 0;
    const int16_t rc = blk_close_file(g_handle);
    g_handle = -1;
    return rc;
  }
  // The nonzero result tells the caller that no file was open; a message that is not found still
  // gives 0.
  if (g_handle < 0) return static_cast<int16_t>(n);
  show_message(n);
  return 0;
}
