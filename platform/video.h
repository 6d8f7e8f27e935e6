// Text video memory, the BIOS data area and the video BIOS primitives
// (int 10h) that the screen library draws through.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kVideoPageBytes = 4096;
constexpr int kVideoPages = 8;
constexpr int kVideoMemoryBytes = kVideoPageBytes * kVideoPages;
constexpr int kScreenRows = 25;

// The fields of segment 0040h that the library and the BIOS stand-in use.
struct BiosDataArea {
  uint16_t equipment_word = 0x0020;  // bits 4-5 = 10: initial mode 80x25 colour
  uint8_t video_mode = 3;
  uint16_t screen_columns = 80;
  uint16_t page_bytes = kVideoPageBytes;
  uint16_t page_offset = 0;
  uint8_t cursor_row[kVideoPages] = {};
  uint8_t cursor_col[kVideoPages] = {};
  uint8_t cursor_start = 6;  // cursor type scan lines; bit 0x20 of start hides it
  uint8_t cursor_end = 7;
  uint8_t active_page = 0;
  uint16_t crt_base = 0x3D4;
  uint8_t ega_info = 0x60;  // nonzero, bit 3 clear: EGA or later is active
  uint16_t memory_kb = 640;
};

BiosDataArea& bios_data();

// The 32 KB at B800:0000 (cells of character byte, attribute byte).
uint8_t* video_memory();

// Byte of the BIOS data area at offset 0040:offset, as a program would peek it.
uint8_t bios_data_byte(int offset);

bool bios_mode_is_text(int mode);

// int 10h services.
void bios_set_mode(int mode);                       // AH=00h, clears the screen
void bios_set_cursor_type(int start, int end);      // AH=01h
void bios_set_cursor_pos(int page, int row, int col);  // AH=02h
void bios_get_cursor_pos(int page, int& row, int& col);  // AH=03h
void bios_scroll(bool down, int lines, uint8_t attr, int top, int left, int bottom,
                 int right);                        // AH=06h / 07h
void bios_read_cell(int page, uint8_t& ch, uint8_t& attr);          // AH=08h
void bios_write_char_attr(int page, uint8_t ch, uint8_t attr, int count);  // AH=09h
void bios_write_char(int page, uint8_t ch, int count);              // AH=0Ah
void bios_teletype(uint8_t ch);                     // AH=0Eh
void bios_video_state(int& mode, int& columns, int& page);  // AH=0Fh

// Screen rows and columns of the current mode.
int bios_columns();

// Marks the page as changed so the terminal redraws it.
void video_touch();
