// Report control tables: opening one on its record, and its date field read
// back (a YYYYMMDD text that a day number can hold, else nothing).
#pragma once
#include <string>

// Opens the control table at `path`, selected and on its first record: the
// handle, or -1 when it holds no data (missing, not openable, no record).
// An empty one is closed and deleted, so the next run finds the data missing
// and computes them again.
int rpt_open_control_table(const std::string& path);

bool rpt_valid_table_date(const std::string& text);
