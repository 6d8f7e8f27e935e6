// Test helpers: the page as it stood at the last key wait, cells and texts,
// and the virtual clock.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/screen.h"
#include "platform/keyboard.h"
#include "platform/video.h"

struct PageCapture {
  std::vector<uint8_t> cells;  // the 4,000 bytes of page 0
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = false;
  int waits = 0;
};

inline PageCapture g_capture;

inline std::vector<uint8_t> current_page() {
  return std::vector<uint8_t>(video_memory(), video_memory() + 4000);
}

inline void capture_at_key_wait() {
  g_capture.cells = current_page();
  const BiosDataArea& b = bios_data();
  g_capture.cursor_row = b.cursor_row[0];
  g_capture.cursor_col = b.cursor_col[0];
  g_capture.cursor_visible = !(b.cursor_start & 0x20);
  ++g_capture.waits;
}

inline void start_capture() {
  g_capture = PageCapture{};
  plat_test_on_key_wait(capture_at_key_wait);
}

inline std::string text_at(const std::vector<uint8_t>& page, int row, int col, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && col + static_cast<int>(i) < 80; ++i)
    s += static_cast<char>(page[(row * 80 + col + i) * 2]);
  return s;
}

inline uint8_t attr_at(const std::vector<uint8_t>& page, int row, int col) {
  return page[(row * 80 + col) * 2 + 1];
}

inline std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Seconds of the DOS clock's time of day.
inline int seconds_now() {
  int16_t h, m, s, hs;
  sys_get_time(h, m, s, hs);
  return h * 3600 + m * 60 + s;
}
