// File names of the report tables and indexes: the report directory, the
// "D" (daily) or "W" (weekly) prefix, and the base name of the file type.
#pragma once
#include <string>

// Group report files, types 1-5 (prefix for types below 4). Another type
// gives the directory, followed by the prefix when the type is below 4.
std::string rpt_group_file_path(int weekly, int type);
// Stock report files, types 0-19, all with the prefix. Another type gives
// the directory and the prefix.
std::string rpt_stock_file_path(int weekly, int type);
