// The fundamental parameters (FPARMS.IDX, 110 bytes in the working
// directory): the active service, the master sector and the scan file
// import settings.
//
// offset width
//   0     1   service letter: 'D' DIAL/DATA, 'T' Telescan, 'I' Interactive Data, '@' import file
//   1    34   scan file data path, "" or ending in '\' (no terminator when full)
//  35     6   master sector symbol, terminated
//  41     2   tag list flag (1 = tickers into a tag list)
//  43     9   tag list name
//  52     2   tag list mode (1 rebuild, 0 clear)
//  54     2   group flag (1 = a group of the tickers)
//  56     6   group ticker
//  62    36   group description
//  98     2   group first data date (DayNumber)
// 100     2   user report code flag
// 102     4   user report code prefix
// 106     2   overwrite flag (1 overwrite existing codes)
// 108     2   tag list order (1 fundamental rating, 0 scan file)
// Numbers are CodedInt16; texts are zero-padded.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"

constexpr const char* kFundParamsFile = "FPARMS.IDX";
constexpr int kFundParamsBytes = 110;
constexpr int kScanPathMax = 34;

struct FundParamsRecord {
  char service = 'D';
  char scan_path[kScanPathMax + 1] = {};
  char master_sector[7] = {};
  int16_t tag_list_flag = 0;
  char tag_list_name[10] = {};
  int16_t tag_list_mode = 0;
  int16_t tag_list_order = 1;
  int16_t group_flag = 0;
  char group_ticker[7] = {};
  DayNumber group_first_date = 0;
  char group_description[37] = {};
  int16_t urc_flag = 0;
  char urc_prefix[5] = {};
  int16_t overwrite_flag = 0;
};

// The record of the file's bytes (`size` of them; the rest reads as zero).
// An unknown service reads as 'D', a flag other than 1 as 0, and a master
// sector, tag list name or group ticker that cannot name a file as empty.
FundParamsRecord fund_params_decode(const uint8_t* bytes, int size);
void fund_params_encode(const FundParamsRecord& record, uint8_t bytes[kFundParamsBytes]);

// Reads FPARMS.IDX: 1, or -1 (the record untouched) when it is missing or
// does not open.
int fund_read_params(FundParamsRecord& record);

// Writes the 110 bytes from the file's start, creating it when missing. 0,
// or -1 after message 3 when it cannot be created or written.
int fund_params_write(const FundParamsRecord& record);

// The values without FPARMS.IDX: service 'D', tag list order 1, and the
// first of ORVI, ZALL, ALL-I and ALL-X with a group file as master sector.
FundParamsRecord fund_default_params();
