// The video BIOS stand-in over the in-memory text page.
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime_state.h"

namespace {

// Carries out int 10h text services on the cell bytes and BIOS fields held in plat_state(). The
// write calls take their target cell from the cursor stored for the page, so a caller sets the
// position first and writes after; among them only teletype moves the cursor itself. Page numbers
// are masked to 0..7, and functions that change cells, cursor or mode finish by raising
// video_changed through video_touch.
uint8_t& cell_byte(int offset) { return plat_state().video[offset]; }

// Wraps instead of clamping: page 9 becomes page 1, which starts at byte 4096.
int page_base(int page) { return (page & 7) * kVideoPageBytes; }

// The highest result is 32766, the start of the last cell, so its attribute byte at offset + 1 is
// still inside the memory.
int clamp_offset(int offset) { return std::clamp(offset, 0, kVideoMemoryBytes - 2); }

}  // namespace

BiosDataArea& bios_data() { return plat_state().bios; }

// Writing through this pointer raises no changed flag; video_touch has to follow.
uint8_t* video_memory() { return plat_state().video; }

void video_touch() { plat_state().video_changed = true; }

// Word fields are split low byte first: crt_base 0x3D4 reads as 0xD4 at 0x63 and 0x03 at 0x64. An
// offset without a case reads as 0.
uint8_t bios_data_byte(int offset) {
  const BiosDataArea& b = bios_data();
  switch (offset) {
    case 0x10: return b.equipment_word & 0xFF;
    case 0x11: return b.equipment_word >> 8;
    case 0x13: return b.memory_kb & 0xFF;
    case 0x14: return b.memory_kb >> 8;
    case 0x49: return b.video_mode;
    case 0x4A: return b.screen_columns & 0xFF;
    case 0x4B: return b.screen_columns >> 8;
    case 0x60: return b.cursor_end;
    case 0x61: return b.cursor_start;
    case 0x62: return b.active_page;
    case 0x63: return b.crt_base & 0xFF;
    case 0x64: return b.crt_base >> 8;
    case 0x87: return b.ega_info;
    default: return 0;
  }
}

bool bios_mode_is_text(int mode) { return (mode >= 0 && mode <= 3) || mode == 7; }

int bios_columns() { return bios_data().screen_columns; }

void bios_set_mode(int mode) {
  BiosDataArea& b = bios_data();
  b.video_mode = static_cast<uint8_t>(mode & 0x7F);
  b.screen_columns = (b.video_mode <= 1) ? 40 : 80;
  b.active_page = 0;
  b.page_offset = 0;
  std::fill(std::begin(b.cursor_row), std::end(b.cursor_row), 0);
  std::fill(std::begin(b.cursor_col), std::end(b.cursor_col), 0);
  b.cursor_start = 6;
  b.cursor_end = 7;
  // Bit 7 of the mode asks to keep the cells: 0x83 selects mode 3 but skips the fill. Without it
  // all eight pages are blanked, not just the active one.
  if (!(mode & 0x80)) {
    for (int i = 0; i < kVideoMemoryBytes; i += 2) {
      cell_byte(i) = ' ';
      cell_byte(i + 1) = 7;
    }
  }
  video_touch();
}

void bios_set_cursor_type(int start, int end) {
  bios_data().cursor_start = static_cast<uint8_t>(start);
  bios_data().cursor_end = static_cast<uint8_t>(end);
  video_touch();
}

// The position is kept per page, cut to a byte and not checked against the screen; the functions
// that use it bound the cell offset themselves.
void bios_set_cursor_pos(int page, int row, int col) {
  bios_data().cursor_row[page & 7] = static_cast<uint8_t>(row);
  bios_data().cursor_col[page & 7] = static_cast<uint8_t>(col);
  video_touch();
}

void bios_get_cursor_pos(int page, int& row, int& col) {
  row = bios_data().cursor_row[page & 7];
  col = bios_data().cursor_col[page & 7];
}

void bios_scroll(bool down, int lines, uint8_t attr, int top, int left, int bottom, int right) {
  const int cols = bios_columns();
  // The BIOS keeps the window on the screen.
  top = std::clamp(top, 0, kScreenRows - 1);
  bottom = std::clamp(bottom, 0, kScreenRows - 1);
  left = std::clamp(left, 0, cols - 1);
  right = std::clamp(right, 0, cols - 1);
  // A window turned inside out leaves both the cells and the changed flag alone.
  if (bottom < top || right < left) return;
  const int height = bottom - top + 1;
  // With lines equal to the height the copy loops below do nothing and the fill loops blank every
  // row of the window.
  if (lines <= 0 || lines >= height) lines = height;  // 0 clears the window
  const int base = page_base(bios_data().active_page);
  auto at = [&](int r, int c) { return base + (r * cols + c) * 2; };
  const int width_bytes = (right - left + 1) * 2;
  if (!down) {
    for (int r = top; r + lines <= bottom; ++r)
      std::memmove(&cell_byte(at(r, left)), &cell_byte(at(r + lines, left)), width_bytes);
    for (int r = bottom - lines + 1; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) {
        cell_byte(at(r, c)) = ' ';
        cell_byte(at(r, c) + 1) = attr;
      }
  } else {
    for (int r = bottom; r - lines >= top; --r)
      std::memmove(&cell_byte(at(r, left)), &cell_byte(at(r - lines, left)), width_bytes);
    for (int r = top; r < top + lines; ++r)
      for (int c = left; c <= right; ++c) {
        cell_byte(at(r, c)) = ' ';
        cell_byte(at(r, c) + 1) = attr;
      }
  }
  video_touch();
}

// On page 1 at 80 columns, row 2, column 3 gives 4096 + (2 * 80 + 3) * 2 = 4422.
static int cursor_offset(int page) {
  int row, col;
  bios_get_cursor_pos(page, row, col);
  return page_base(page) + (row * bios_columns() + col) * 2;
}

void bios_read_cell(int page, uint8_t& ch, uint8_t& attr) {
  int off = clamp_offset(cursor_offset(page));
  ch = cell_byte(off);
  attr = cell_byte(off + 1);
}

void bios_write_char_attr(int page, uint8_t ch, uint8_t attr, int count) {
  int off = cursor_offset(page);
  // A long count runs on over the line end, and even the page end, until video memory ends; the
  // cursor stays where it was.
  for (int i = 0; i < count && off + 1 < kVideoMemoryBytes; ++i, off += 2) {
    cell_byte(off) = ch;
    cell_byte(off + 1) = attr;
  }
  video_touch();
}

void bios_write_char(int page, uint8_t ch, int count) {
  int off = cursor_offset(page);
  for (int i = 0; i < count && off + 1 < kVideoMemoryBytes; ++i, off += 2) cell_byte(off) = ch;
  video_touch();
}

// Works on a copy of the cursor and stores it once at the end, after any wrap or scroll has
// brought the row back on the screen.
void bios_teletype(uint8_t ch) {
  const int page = bios_data().active_page;
  const int cols = bios_columns();
  int row, col;
  bios_get_cursor_pos(page, row, col);
  switch (ch) {
    case '\r': col = 0; break;
    case '\n': ++row; break;
    case 8: if (col > 0) --col; break;
    case 7: break;
    default:
      bios_write_char(page, ch, 1);
      // At 80 columns a character in column 79 makes col 80, which wraps to column 0 of the next
      // row.
      if (++col >= cols) {
        col = 0;
        ++row;
      }
  }
  if (row >= kScreenRows) {
    // Read before the scroll, so the new bottom row takes the attribute that the old one had in
    // its first column.
    uint8_t attr = cell_byte(page_base(page) + ((kScreenRows - 1) * cols) * 2 + 1);
    bios_scroll(false, 1, attr, 0, 0, kScreenRows - 1, cols - 1);
    row = kScreenRows - 1;
  }
  bios_set_cursor_pos(page, row, col);
}

void bios_video_state(int& mode, int& columns, int& page) {
  mode = bios_data().video_mode;
  columns = bios_columns();
  page = bios_data().active_page;
}
