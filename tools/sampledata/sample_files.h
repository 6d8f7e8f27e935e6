// The sample generator's file images: system parameters, communication
// settings, price-history files and the market history, byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/day_numbers.h"
#include "market/price_day.h"

using FileImage = std::vector<uint8_t>;

// The relative data directories the parameters name, in the file's order.
extern const char* const kSampleDirectories[6];

// The printer type (3 characters) and check option go to bytes 192 and 195.
FileImage sd_params_image(DayNumber data_date, const DayNumber holidays[10],
                          const std::string& printer_type = "STD", char printer_check = 'N');
FileImage sd_comm_settings_image(const std::string& report_flags = "NNYNN");

struct SampleTicker {
  std::string ticker, name;
  char security_type = 'S', price_format = 'D';
  char status = 'A', option_flag = 'N';
  DayNumber first_day = 0, last_day = 0;
  std::string option_base;  // optioned stocks: three letters
  std::string report_code;  // the user report code, up to 6 characters
};

// A day of a price file: a weekday from the first day on; a holiday or a
// day without data keeps `has_data` false (a zero record).
struct SampleDay {
  DayNumber day = 0;
  bool has_data = false;
  PriceDay prices;
};

// Header in block 1, block 2 empty, one record per weekday from block 3;
// never shorter than the five blocks of a new file.
FileImage sd_price_file_image(const SampleTicker& t, const std::vector<SampleDay>& days);

struct SampleGroup {
  std::string symbol, name;
  char type = 'G';  // 'G' and 'M' have stock members, 'S' group members
  std::vector<std::string> members;
  char status = 'A';
  DayNumber last_day = 0;  // 0: the data date
};
// A group file: the group header with its members in block 1, block 2 empty,
// format "D" day records from block 3.
FileImage sd_group_file_image(const SampleGroup& g, DayNumber first_day, DayNumber last_day,
                              const std::vector<SampleDay>& days);

struct SampleMarketDay {
  DayNumber day = 0;
  int16_t counts[6] = {};
  uint32_t volume[4] = {};
};
FileImage sd_market_file_image(DayNumber base_day, DayNumber last_day,
                               const std::vector<SampleMarketDay>& days);

// Writes the image as a new file (DOS path relative to the working
// directory); false when it exists or cannot be written.
bool sd_write_new_file(const std::string& dos_path, const FileImage& image);
