// The date field of the report control tables read back: a YYYYMMDD text
// that a day number can hold, else nothing.
#pragma once
#include <string>

bool rpt_valid_table_date(const std::string& text);
