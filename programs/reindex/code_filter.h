// The report-code record filter of the filtered stock indexes: the code of
// the index being built, its kind and the pass, and the filter the table
// layer calls for each record.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/tables/tables.h"

constexpr int FILTER_NONE = 0;    // no record qualifies
constexpr int FILTER_ALL = 1;     // every record with a report code
constexpr int FILTER_PREFIX = 2;  // the code begins the record's code
constexpr int FILTER_EXACT = 3;   // the code equals the record's code

// The state for the next filtered build: the code text as given (held
// whole), the fundamental-pass flag and the URC field of the table.
void rpt_set_filter_code(std::string_view code);
void rpt_set_fundamental_pass(bool fundamental);
void rpt_set_filter_field(const TableFieldRef& urc);

// Derives the filter kind from the code (cutting it at a "*", padding an
// exact stock code to 6 characters); returns the kind.
int16_t rpt_set_code_filter();
// 0 takes the current record into the index, 1 leaves it out.
int rpt_code_filter();
// The same test on a URC text, for callers without a table.
int rpt_code_filter_text(std::string_view urc);
