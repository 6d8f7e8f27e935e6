// Text screen operations over the video BIOS and text video memory.
#include "common/screen.h"

#include <cstring>
#include <cstdlib>

#include "platform/video.h"

// Draws and reads the text screen through BIOS calls on the active page, while saved rectangles
// are copied straight from and to video memory. The cursor is the state the output functions
// share: they write where it stands, so a caller positions it first or uses a function that takes
// a row and column. Windows are built from the smaller pieces: strips of blanks, then the box,
// then a cleared interior. Colour pairs are packed into one attribute byte by scr_attribute.
const uint8_t kBoxStyles[6][6] = {
    {0, 0, 0, 0, 0, 0},
    {196, 179, 218, 191, 217, 192},
    {205, 186, 201, 187, 188, 200},
    {205, 179, 213, 184, 190, 212},
    {32, 32, 32, 32, 32, 32},
    {32, 32, 218, 191, 217, 192},
};

int16_t scr_box_open_step = 2;

namespace {

// Follows scr_set_mode only. scr_set_mode_bios changes the mode without updating it, so the two
// can differ.
int g_current_mode = 3;

int page() { return bios_data().active_page; }

int width() { return bios_columns(); }

bool graphics_cga_mode() {
  int mode = bios_data().video_mode;
  return mode >= 4 && mode <= 6;
}

}  // namespace

uint8_t scr_attribute(int fg, int bg) {
  // Bits 0-3 hold the foreground, 4-6 the background and 7 the blink flag: fg 23 on bg 1 gives
  // 0x10 + 0x07 + 0x80 = 0x97.
  return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15) | ((fg & 16) ? 0x80 : 0));
}

void scr_get_mode(int16_t& mode, int16_t& w, int16_t& pg) {
  int m, c, p;
  bios_video_state(m, c, p);
  mode = static_cast<int16_t>(m);
  w = static_cast<int16_t>(c);
  pg = static_cast<int16_t>(p);
}

// Bits 4 and 5 of the equipment word are both set for a monochrome adapter.
int scr_is_color() { return (bios_data().equipment_word & 0x30) != 0x30 ? 1 : 0; }

void scr_set_mode_bios(int mode) { bios_set_mode(mode); }

int scr_set_mode(int mode, int, int) {
  // No graphics driver is installed: only the text modes are served.
  if (!bios_mode_is_text(mode)) return -1;
  bios_set_mode(mode);
  g_current_mode = mode;
  return 0;
}

int scr_current_mode() { return g_current_mode; }

void scr_set_cursor(int row, int column) { bios_set_cursor_pos(page(), row, column); }

void scr_get_cursor(int16_t& row, int16_t& column) {
  int r, c;
  bios_get_cursor_pos(page(), r, c);
  row = static_cast<int16_t>(r);
  column = static_cast<int16_t>(c);
}

void scr_cursor_advance() {
  int r, c;
  bios_get_cursor_pos(page(), r, c);
  bios_set_cursor_pos(page(), r, c + 1);
}

int scr_cursor_left() {
  int r, c;
  bios_get_cursor_pos(page(), r, c);
  if (c == 0) return -1;
  bios_set_cursor_pos(page(), r, c - 1);
  return 0;
}

int scr_cursor_right() {
  int r, c;
  bios_get_cursor_pos(page(), r, c);
  if (c < width() - 1) {
    bios_set_cursor_pos(page(), r, c + 1);
    return 0;
  }
  // Moving right wraps to the next row but stops with -1 at the end of row 24. scr_cursor_left
  // does not wrap at all.
  if (r >= 24) return -1;
  bios_set_cursor_pos(page(), r + 1, 0);
  return 0;
}

int scr_cursor_shape(int hide, int first, int last) {
  if (first < 0 || first > 13 || last < 0 || last > 13) return -1;
  if (scr_is_color() && first == 12 && last == 13) {
    first = 6;
    last = 7;
  }
  // Bit 5 of the first line turns the cursor off.
  first = hide ? (first | 0x20) : (first & 0x0F);
  bios_set_cursor_type(first, last);
  return 0;
}

void scr_put_cells(int count, uint8_t ch, int fg, int bg) {
  bios_write_char_attr(page(), ch, scr_attribute(fg, bg), count);
}

void scr_put_char(int count, uint8_t ch) { bios_write_char(page(), ch, count); }

void scr_put_string(std::string_view text, int fg, int bg) {
  const uint8_t attr = scr_attribute(fg, bg);
  for (char c : text) {
    bios_write_char_attr(page(), static_cast<uint8_t>(c), attr, 1);
    // The BIOS write leaves the cursor in place, so it is moved by hand. It does not wrap at the
    // right edge, so the text has to fit on its row.
    scr_cursor_advance();
  }
}

int scr_write_at(int row, int column, int fg, int bg, std::string_view text) {
  scr_set_cursor(row, column);
  scr_put_string(text, fg, bg);
  return 0;
}

int scr_center_text(std::string_view text, int fg, int bg) {
  if (text.empty()) return -1;
  int16_t row, col;
  scr_get_cursor(row, col);
  // Only the row of the cursor matters; its column is replaced. On 80 columns a text of 25
  // characters starts at column 27.
  int column = (width() - static_cast<int>(text.size())) / 2;
  return scr_write_at(row, column < 0 ? 0 : column, fg, bg, text);
}

int scr_blank_run(int row, int column, int count) {
  if (row < 0 || row > 24) return -1;
  if (column < 0 || column > width() - 1) return -2;
  scr_set_cursor(row, column);
  // A negative count blanks leftwards and goes up a row at column 0. The run ends at either end of
  // the screen, and the result is the number of cells really blanked: from row 24, column 78 of
  // 80, a count of 5 gives 2.
  const int step = count < 0 ? -1 : 1;
  int n = std::abs(count);
  int done = 0;
  while (done < n && row >= 0 && row <= 24) {
    bios_write_char(page(), ' ', 1);
    ++done;
    column += step;
    if (column >= width()) {
      column = 0;
      ++row;
    } else if (column < 0) {
      column = width() - 1;
      --row;
    }
    if (row >= 0 && row <= 24) scr_set_cursor(row, column);
  }
  return done;
}

void scr_teletype(uint8_t ch) { bios_teletype(ch); }

void scr_read_cell(uint8_t& ch, int& fg, int& bg) {
  uint8_t attr;
  bios_read_cell(page(), ch, attr);
  fg = (attr & 15) + ((attr & 0x80) ? 16 : 0);
  bg = (attr >> 4) & 7;
}

int scr_clear() {
  bios_scroll(false, 0, 7, 0, 0, 24, width());
  scr_set_cursor(0, 0);
  return 0;
}

int scr_clear_colors(int fg, int bg) {
  if (graphics_cga_mode()) {
    // Setting the same graphics mode again clears the screen; the colours are not used here.
    bios_set_mode(bios_data().video_mode);
  } else {
    bios_scroll(false, 0, scr_attribute(fg, bg), 0, 0, 24, width() - 1);
  }
  scr_set_cursor(0, 0);
  return 0;
}

int scr_scroll_window(int lines, int fg, int bg, int top, int left, int bottom, int right,
                      int direction) {
  const int w = width();
  // Zero lines are valid even for a window of one row, and callers use that to clear a window in
  // the given colours.
  if (left > w || right > w || lines > bottom - top + 1 || lines < 0 || top < 0 || left < 0 ||
      right < 0 || bottom < 0 || left > 79 || bottom > 24 || bottom < top || right < left ||
      (top == bottom && lines != 0))
    return -1;
  // The scroller does not mask the background, as the BIOS call got it.
  const uint8_t attr = static_cast<uint8_t>((bg << 4) + (fg & 15) + ((fg & 16) ? 0x80 : 0));
  bios_scroll(direction != 0, lines, attr, top, left, bottom, right);
  return 0;
}

void scr_read_cells(int count, int offset, uint8_t* buffer) {
  // EGA and later adapters (the BIOS data area says so) need no retrace wait.
  if (count <= 0 || offset < 0) return;
  int bytes = count * 2;
  // Each cell is a character and an attribute byte. A run past the end of video memory is
  // shortened, and the rest of the buffer is left as it was.
  if (offset + bytes > kVideoMemoryBytes) bytes = kVideoMemoryBytes - offset;
  if (bytes > 0) std::memcpy(buffer, video_memory() + offset, bytes);
}

void scr_write_cells(int count, int offset, const uint8_t* buffer) {
  if (count <= 0 || offset < 0) return;
  int bytes = count * 2;
  if (offset + bytes > kVideoMemoryBytes) bytes = kVideoMemoryBytes - offset;
  if (bytes > 0) std::memcpy(video_memory() + offset, buffer, bytes);
  video_touch();
}

namespace {

// Saving and restoring share this walk, so both use the same buffer layout: rows packed without
// gaps, 2 bytes a cell. For rows 9-19 and columns 13-66 that is 11 rows of 108 bytes, 1188 in all,
// as scr_rect_bytes computes. In a CGA graphics mode it returns -1 and copies nothing.
template <typename Copy>
int copy_rect(int top, int left, int bottom, int right, Copy copy) {
  if (graphics_cga_mode()) return -1;
  const int w = width();
  const int base = page() * kVideoPageBytes;
  const int cols = right - left + 1;
  if (cols <= 0 || bottom < top) return 0;
  // Full-width rows lie next to each other in video memory, so one copy takes them all.
  if (left == 0 && cols == w) {
    copy((bottom - top + 1) * w, base + top * w * 2, 0);
    return 0;
  }
  int pos = 0;
  for (int r = top; r <= bottom; ++r) {
    copy(cols, base + (r * w + left) * 2, pos);
    pos += cols * 2;
  }
  return 0;
}

}  // namespace

int scr_save_rect(int top, int left, int bottom, int right, uint8_t* buffer) {
  return copy_rect(top, left, bottom, right,
                   [&](int count, int offset, int pos) { scr_read_cells(count, offset, buffer + pos); });
}

int scr_restore_rect(int top, int left, int bottom, int right, const uint8_t* buffer) {
  return copy_rect(top, left, bottom, right, [&](int count, int offset, int pos) {
    scr_write_cells(count, offset, buffer + pos);
  });
}

void scr_draw_box(int top, int bottom, int left, int right, int style, int fg, int bg,
                  int title_fg, std::string_view title) {
  if (right - left - 1 <= 0 || top >= bottom) return;
  if (style < 0 || style > 5) return;
  const uint8_t* ch = kBoxStyles[style];
  const int inner = right - left - 1;
  scr_set_cursor(top, left);
  scr_put_cells(1, ch[2], fg, bg);
  scr_set_cursor(top, right);
  scr_put_cells(1, ch[3], fg, bg);
  scr_set_cursor(top, left + 1);
  scr_put_cells(inner, ch[0], fg, bg);
  for (int r = top + 1; r < bottom; ++r) {
    scr_set_cursor(r, left);
    scr_put_cells(1, ch[1], fg, bg);
    scr_set_cursor(r, right);
    scr_put_cells(1, ch[1], fg, bg);
  }
  scr_set_cursor(bottom, left);
  scr_put_cells(1, ch[5], fg, bg);
  scr_set_cursor(bottom, right);
  scr_put_cells(1, ch[4], fg, bg);
  scr_set_cursor(bottom, left + 1);
  scr_put_cells(inner, ch[0], fg, bg);
  if (!title.empty() && title[0] != '&') {
    // With left 13, right 66 and a title of 10 characters this is 13 + 26 - 5 = 34. The title is
    // not cut to the width of the box.
    int column = left + (right - left) / 2 - static_cast<int>(title.size()) / 2;
    scr_write_at(top, column, title_fg, bg, title);
  }
}

void scr_open_window(int left, int top, int right, int bottom, int style, int fg, int bg,
                     int title_fg, std::string_view title) {
  // The cursor stays hidden on return; a caller that wants input has to show it again.
  scr_cursor_shape(1, 0, 0);
  const int half = (right - left) / 2;
  // A step of 0 would keep the loop below from ending.
  const int step = scr_box_open_step > 0 ? scr_box_open_step : 1;
  // Two strips start at the middle and move outwards. With left 10, right 30 and step 2 the left
  // one runs from column 20 down to 12, so columns 10 and 11 are not reached; the frame and the
  // clearing after it cover them.
  for (int offset = 0; offset <= half - step + 1; offset += step) {
    for (int r = top; r <= bottom; ++r) {
      scr_set_cursor(r, left + half - offset);
      scr_put_cells(step, ' ', fg, bg);
      scr_set_cursor(r, right - half + offset);
      scr_put_cells(step, ' ', fg, bg);
    }
  }
  scr_draw_box(top, bottom, left, right, style, fg, bg, title_fg, title);
  scr_scroll_window(0, fg, bg, top + 1, left + 1, bottom - 1, right - 1, 0);
}

// w is the distance between the two end pieces, not a cell count: column 13 with w 53 ends at
// column 66 and takes 54 cells.
void scr_separator_line(int row, int column, int w, int fg, int bg) {
  scr_set_cursor(row, column);
  scr_put_cells(1, 195, fg, bg);
  if (w - 1 > 0) {
    scr_set_cursor(row, column + 1);
    scr_put_cells(w - 1, 196, fg, bg);
  }
  scr_set_cursor(row, column + w);
  scr_put_cells(1, 180, fg, bg);
}
