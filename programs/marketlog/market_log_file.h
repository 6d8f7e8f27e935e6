// MARKET.LOG, the Market Log file: block 1 holds the header (134 bytes, the
// rest zero), then 50-byte sector lines, 10 to a 512-byte block, in list
// order. 16-bit values are plain two's complement little-endian; -1 means
// not available.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr const char* kMarketLogName = "MARKET.LOG";
constexpr int kMarketLogHeaderBytes = 134;
constexpr int kMarketLogLineBytes = 50;
constexpr int kMarketLogLinesPerBlock = 10;
// The master sector and its 50 member slots.
constexpr int kMarketLogMaxLines = 51;
constexpr int kMarketLogCodes = 16;
constexpr int kSectorCodes = 4;
constexpr int kSectorTexts = 5;

struct MarketLogHeader {
  int16_t data_day = -1;  // newest day of the loaded market history
  int16_t intraday = -1;
  int16_t rating_up = -1, rating_down = -1;
  int16_t signal_up = -1, signal_down = -1, signal_age = -1;  // latest strong signal
  int16_t wal_up = -1, wal_down = -1;
  int16_t us_up = -1, us_down = -1;
  int16_t score_up = -1, score_down = -1;  // group score
  int16_t delta_up = -1, delta_down = -1;  // group delta
  int16_t line_count = 0;
  int16_t macd_low_count = 0;   // member lines whose MACD crossing code is 0-2
  int16_t macd_high_count = 0;  // ... 3-5
  int16_t access_count = 0;     // Access Index stocks of the data day
  int16_t market_codes[kMarketLogCodes];
  int16_t access_codes[kMarketLogCodes];
  double djia_close = 0, sp_close = 0, djia_change = 0, sp_change = 0;

  MarketLogHeader();
};

// Sector code words of a line.
enum SectorCode { kRisingVolumeCode = 0, kMoneyFlowCode = 1, kDirMovCode = 2, kMacdCode = 3 };

struct MarketLogSectorLine {
  std::string symbol;             // field of 10, zero-terminated when shorter
  int16_t codes[kSectorCodes] = {-1, -1, -1, -1};
  std::string ts, dts;            // fields of 6
  std::string texts[kSectorTexts];  // PUP_VR, PDOWN_VR, MDOSC, DIRMOV, MFOSC: fields of 4
  // A line whose group had a row in the daily group report.
  bool has_texts() const;
};

// The header from block 1's bytes (bytes past the span read as 0), and
// into a block (the header's 134 bytes; the rest untouched).
void mlog_decode_header(std::span<const uint8_t> block, MarketLogHeader& out);
void mlog_encode_header(const MarketLogHeader& header, std::span<uint8_t> block);

// One line from its 50 bytes, and into them (fields cut to their widths,
// zero-padded).
void mlog_decode_line(std::span<const uint8_t> bytes, MarketLogSectorLine& out);
void mlog_encode_line(const MarketLogSectorLine& line, std::span<uint8_t> bytes);

// The whole file: block 1 and exactly the blocks the lines need.
std::vector<uint8_t> mlog_file_bytes(const MarketLogHeader& header,
                                     const std::vector<MarketLogSectorLine>& lines);
// The file's bytes back: 1 when block 1 is short (nothing filled), else 0;
// lines from block 2 up to a zero first byte, a short block or the most a
// log holds.
int mlog_parse_file(std::span<const uint8_t> bytes, MarketLogHeader& header,
                    std::vector<MarketLogSectorLine>& lines);

// MARKET.LOG in the report directory.
std::string mlog_file_path();
// Reads the file: 0, 1 when block 1 is short, or the open check's result
// (-1 silently for a missing file).
int rpt_read_market_log(MarketLogHeader& header, std::vector<MarketLogSectorLine>& lines);
// Replaces the whole file in one step: 0, or the error after the write
// dialog; the old file stays as it was then.
int rpt_write_market_log(const MarketLogHeader& header,
                         const std::vector<MarketLogSectorLine>& lines);
