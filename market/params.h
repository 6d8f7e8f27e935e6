// The system parameters (ORVPARMS.IDX): data date, data directories, date
// order, printer settings and screen colours, read once at start-up.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"

constexpr const char* kParamsFileName = "ORVPARMS.IDX";
constexpr int kDirectories = 6;
constexpr int kDirectoryWidth = 30;
constexpr int kColorBytes = 35;

enum DataDirectory {
  DIR_MARKET = 0,
  DIR_TICKER = 1,
  DIR_POSITION = 2,
  DIR_GROUP = 3,
  DIR_ACCOUNT = 4,
  DIR_REPORT = 5,
};

// The in-memory settings of one program run.
struct SystemParams {
  DayNumber data_date = 0;
  int video_mode = 3;
  // Each ends in a backslash; empty is the working directory.
  char directories[kDirectories][kDirectoryWidth + 2] = {};
  char text189[4] = {};
  char printer_type[4] = {};
  int printer_check = 0;
  char portfolio_default[2] = {};
};
extern SystemParams prm_params;

// The fifteen texts of the block: six directories, the three order letters
// and the separator, the text at 189, the printer type and the characters
// at 195, 196 and 197.
struct ParamTexts {
  char directories[kDirectories][kDirectoryWidth + 1];
  char order[4][2];
  char text189[4];
  char printer_type[4];
  char printer_check[2];
  char portfolio_default[2][2];
};

// Reads ORVPARMS.IDX of the current directory (mode 0) and applies it.
void prm_read_params(int mode);
// Data date, video mode, colours and holiday words into the settings; the
// texts too when `with_texts` is set. `size` bytes of the block are valid,
// the rest reads as zeros.
void prm_parse_params(const uint8_t* block, int size, ParamTexts* texts, int with_texts);
void prm_apply_params(const ParamTexts& texts);

// A data directory of the settings ("" or ending in a backslash).
const char* prm_directory(int which);

// Today by the DOS clock, moved back to the last trading day.
DayNumber prm_today_weekday();
