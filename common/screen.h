// Text screen operations: cursor, cells, strings, clearing and scrolling,
// saved rectangles, boxes, framed windows and separators.
#pragma once
#include <cstdint>
#include <string_view>

// Frame styles: horizontal, vertical, top-left, top-right, bottom-right, bottom-left.
extern const uint8_t kBoxStyles[6][6];
// Column step of the window opening animation.
extern int16_t scr_box_open_step;

// Attribute byte of a colour pair: fg 16-31 blinks.
uint8_t scr_attribute(int fg, int bg);

// Video state and cursor.
void scr_get_mode(int16_t& mode, int16_t& width, int16_t& page);
int scr_is_color();
void scr_set_mode_bios(int mode);
int scr_set_mode(int mode, int driver_arg1 = 0, int driver_arg2 = 0);
int scr_current_mode();
void scr_set_cursor(int row, int column);
void scr_get_cursor(int16_t& row, int16_t& column);
void scr_cursor_advance();
int scr_cursor_left();
int scr_cursor_right();
int scr_cursor_shape(int hide, int first_line, int last_line);

// Cell output at the cursor.
void scr_put_cells(int count, uint8_t ch, int fg, int bg);
void scr_put_char(int count, uint8_t ch);
void scr_put_string(std::string_view text, int fg, int bg);
int scr_write_at(int row, int column, int fg, int bg, std::string_view text);
int scr_center_text(std::string_view text, int fg, int bg);
int scr_blank_run(int row, int column, int count);
void scr_teletype(uint8_t ch);
void scr_read_cell(uint8_t& ch, int& fg, int& bg);

// Clearing and scrolling.
int scr_clear();
int scr_clear_colors(int fg, int bg);
int scr_scroll_window(int lines, int fg, int bg, int top, int left, int bottom, int right,
                      int direction);

// Saved rectangles: (top, left, bottom, right), buffer of 2 bytes a cell.
int scr_save_rect(int top, int left, int bottom, int right, uint8_t* buffer);
int scr_restore_rect(int top, int left, int bottom, int right, const uint8_t* buffer);
void scr_read_cells(int count, int offset, uint8_t* buffer);
void scr_write_cells(int count, int offset, const uint8_t* buffer);
// Bytes a SavedScreenRect of the rectangle needs.
inline int scr_rect_bytes(int top, int left, int bottom, int right) {
  return 2 * (bottom - top + 1) * (right - left + 1);
}

// Boxes and windows (the argument orders differ; callers depend on them).
void scr_draw_box(int top, int bottom, int left, int right, int style, int fg, int bg,
                  int title_fg, std::string_view title);
void scr_open_window(int left, int top, int right, int bottom, int style, int fg, int bg,
                     int title_fg, std::string_view title);
void scr_separator_line(int row, int column, int width, int fg, int bg);
