// The report request file REPORT.CTR, the small settings files of the report
// directory and the criteria file writer.
#pragma once
#include <cstdint>
#include <string>

constexpr int SETTINGS_MASTER_SECTOR = 0;  // MKTSEC.IDX
constexpr int SETTINGS_MARKET_INDEX = 1;   // MARKET.IDX
constexpr int SETTINGS_PAGE_BREAK = 2;     // LWPAGEBK.IDX

// The 27 Y/N flags of REPORT.CTR: 0, or 1 when it cannot be opened (all 'N').
int16_t rpt_read_selection(std::string& flags);
// Writes the flags as one line; 0 or the file error.
int16_t rpt_write_selection(const std::string& flags);

// Types 0-2 above. Reading gives the first line without blanks, or the
// default when the file is missing or has no line; writing replaces the file
// by the text as one line. 0 or the file error.
int16_t rpt_settings_text(int type, int write, std::string& text);
// The same for GENRPTS.IDX (first character 'Y': bring stale reports up to date).
int16_t rpt_genrpts_flags(int write, std::string& text);

// Writes the daily or weekly criteria file: the tag line and the 55 texts;
// 0 or the first write error.
int16_t rpt_write_criteria(int weekly, const char* const* texts);

// Mode 1 opens the report programs' message file, 0 closes it and leaves
// the keyboard and cursor as the menu expects them.
void rpt_message_file(int mode);
