// Reading and applying the system parameters.
#include "market/params.h"

#include <fcntl.h>

#include <cstring>
#include <span>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "common/printer.h"
#include "common/screen_colors.h"
#include "market/report_dir.h"
#include "platform/files.h"

// Loads the parameter block into prm_params and passes its settings on to the screen, date,
// printer and report modules. prm_read_params sets defaults first, so a file that cannot be opened
// or read leaves those in force. Parsing stores the numeric settings at once but puts the texts in
// a ParamTexts, which prm_apply_params checks before use.
SystemParams prm_params;

namespace {

constexpr int kDirectoryOffsets[kDirectories] = {5, 35, 65, 95, 125, 155};
constexpr int kColorOffset = 200;
constexpr int kHolidayOffset = 240;
// Colour settings that are backgrounds (0-7); all others are foregrounds.
constexpr int kBackgroundSettings[] = {1, 3, 5, 7, 10, 12, 14, 17, 19, 21};

bool is_text_mode(int mode) { return mode <= 3 || mode == 7; }

// Bytes from 128 up pass, so directories may hold extended characters; the date separator has its
// own limit.
bool is_printable(unsigned char c) { return c >= 32 && c != 127; }

void get_char(std::span<const uint8_t> b, int offset, char* out) {
  out[0] = static_cast<char>(b[offset]);
  out[1] = 0;
}

}  // namespace

void prm_parse_params(const uint8_t* block, int size, ParamTexts* texts, int with_texts) {
  // A short block is padded with zeros, so the fixed offsets below can be read whatever the size.
  uint8_t full[kBlockBytes] = {};
  if (size > kBlockBytes) size = kBlockBytes;
  if (size > 0) std::memcpy(full, block, size);
  std::span<const uint8_t> b(full, kBlockBytes);

  prm_params.data_date = blk_get_coded16(b, 0);
  // Anything but text modes 0 to 3 and 7 falls back to mode 3.
  prm_params.video_mode = is_text_mode(b[2]) ? b[2] : 3;
  display_mode = prm_params.video_mode;
  for (int n = 0; n < kColorBytes; ++n) {
    // Five bits for a foreground, three for a background: a byte of 29 stays 29 or becomes 5.
    int value = b[kColorOffset + n] & 31;
    for (int bg : kBackgroundSettings)
      if (bg == n) value &= 7;
    scr_set_color(n, value);
  }
  // Copied without a year: the first day classified loads the year's table.
  for (int i = 0; i < kHolidays; ++i) dt_holidays.days[i] = blk_get_coded16(b, kHolidayOffset + 2 * i);

  // Date, video mode, colours and holidays are already in force here, even for callers that want
  // no texts.
  if (!with_texts || !texts) return;
  for (int i = 0; i < kDirectories; ++i)
    blk_get_text(b, kDirectoryOffsets[i], kDirectoryWidth, texts->directories[i]);
  for (int i = 0; i < 4; ++i) get_char(b, 185 + i, texts->order[i]);
  blk_get_text(b, 189, 3, texts->text189);
  blk_get_text(b, 192, 3, texts->printer_type);
  get_char(b, 195, texts->printer_check);
  get_char(b, 196, texts->portfolio_default[0]);
  get_char(b, 197, texts->portfolio_default[1]);
}

void prm_apply_params(const ParamTexts& texts) {
  for (int i = 0; i < kDirectories; ++i) {
    char* dir = prm_params.directories[i];
    // strncpy adds no terminator to a text of full width, so the next line does.
    std::strncpy(dir, texts.directories[i], kDirectoryWidth);
    dir[kDirectoryWidth] = 0;
    size_t len = std::strlen(dir);
    bool plain = true;
    for (size_t k = 0; k < len; ++k)
      if (!is_printable(static_cast<unsigned char>(dir[k]))) plain = false;
    // An unusable text is the working directory, as an empty one is.
    if (!plain) {
      dir[0] = 0;
      len = 0;
    }
    // An empty text must stay empty: a lone backslash would mean the root, not the working
    // directory. A full-width text needs two bytes beyond kDirectoryWidth, for the backslash and
    // the zero.
    if (len > 0 && dir[len - 1] != '\\') {
      dir[len] = '\\';
      dir[len + 1] = 0;
    }
  }

  rpt_set_report_dir(prm_params.directories[DIR_REPORT]);

  char letters[3] = {texts.order[0][0], texts.order[1][0], texts.order[2][0]};
  bool d = false, m = false, y = false;
  for (char c : letters) {
    d |= c == 'D';
    m |= c == 'M';
    y |= c == 'Y';
  }
  // Three letters with D, M and Y all present means each occurs once. DMY is taken; DDM or
  // lower-case letters give M, D, Y.
  if (d && m && y) {
    for (int i = 0; i < 3; ++i) dt_date_order.fields[i] = letters[i];
  } else {
    dt_date_order.fields[0] = 'M';
    dt_date_order.fields[1] = 'D';
    dt_date_order.fields[2] = 'Y';
  }
  unsigned char sep = static_cast<unsigned char>(texts.order[3][0]);
  dt_date_order.separator = is_printable(sep) && sep < 128 ? static_cast<char>(sep) : '/';

  std::memcpy(prm_params.text189, texts.text189, sizeof prm_params.text189);
  std::memcpy(prm_params.printer_type, texts.printer_type, sizeof prm_params.printer_type);
  prn_set_printer_type(prm_params.printer_type);
  // Other letters leave the value alone, which is the default when called from prm_read_params.
  if (texts.printer_check[0] == 'Y' || texts.printer_check[0] == 'y') prm_params.printer_check = 1;
  prm_params.portfolio_default[0] = texts.portfolio_default[0][0];
  prm_params.portfolio_default[1] = texts.portfolio_default[1][0];
}

void prm_read_params(int mode) {
  // A nonzero mode keeps the parameters already loaded.
  if (mode != 0) return;
  scr_reset_colors();
  prm_params = SystemParams{};
  display_mode = prm_params.video_mode;
  rpt_set_report_dir("");
  // Nothing in the system writes it, so it is opened for reading only.
  int fd = plat_open(kParamsFileName, O_RDONLY);
  if (ferr_check_open_handle(fd, kParamsFileName, 0) != 0) return;
  uint8_t block[kBlockBytes] = {};
  int16_t got = blk_read_block(fd, 1, block);
  // A partial block is accepted, as prm_parse_params pads it.
  if (got > 0) {
    ParamTexts texts{};
    prm_parse_params(block, got, &texts, 1);
    prm_apply_params(texts);
  }
  blk_close_file(fd);
}

const char* prm_directory(int which) {
  // An unknown number gives the same text as the working directory.
  if (which < 0 || which >= kDirectories) return "";
  return prm_params.directories[which];
}

DayNumber prm_today_weekday() {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  // Today if the market trades, otherwise stepped back to the latest day that does.
  DayNumber d = dt_serial_of_date(day, month, year);
  while (dt_market_weekday(d) > 4) --d;
  return d;
}
