// The sample generator's keyed lists: TICLIST, GRPLIST, ACCLIST and the
// option files, written through kf_call as the system's programs write them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/day_numbers.h"
#include "tools/sampledata/sample_files.h"
#include "tools/sampledata/sample_random.h"

struct ListedTicker {
  std::string ticker;
  uint8_t header[67] = {};  // bytes 0-66 of its price file: list fields 1-11
};

struct SampleLists {
  DayNumber data_date = 0, first_day = 0;
  std::vector<ListedTicker> tickers;
  std::vector<SampleGroup> groups;  // groups and sectors
};

// Writes every list into the sample directories; false and the reason when a
// keyed file cannot be written.
bool sd_write_lists(SampleRandom& r, const SampleLists& lists, std::string& error);

// Sets a keyed file's dates (the .IDX's last open and creation) to the data
// date, so that one seed gives one tree.
bool sd_stamp_list(const std::string& path, DayNumber data_date);
