// Loading fields into the field list: the built-in fields, the headings of
// an ORV import file, the items of a ProSearch report, and the Load
// Fundamental Fields dialog that chooses among them.
#pragma once
#include <string_view>

#include "programs/fundamentals/fund_fields.h"

// Appends every built-in field the list lacks (display order 0, source 'G').
void fund_add_builtin_fields(FundFieldList& list);

// The headings of the import file's "TICKER" line (pieces of at most 10
// characters of each run of non-blanks, but TICKER and the ten columns
// from DATE), appended when new (order 0, source 'F'). 1; 0 stopped with
// ESC or without a heading line (message 51); -2 the file does not open
// (message 50). A heading holding '|' or '^' is not loaded.
int fund_load_import_headings(FundFieldList& list, std::string_view path);

// The items of the first stock of a ProSearch report: each name before a
// '=' that the ProSearch table knows is appended when new (code its index,
// source 'F'); "Exchg" never, an unknown one is logged. 1 when an item was
// met; 0 when nothing was read (message 33 without a stock, or stopped with
// ESC); -2 the report does not open (message 50).
int fund_recognise_report_fields(FundFieldList& list, std::string_view path,
                                 std::string_view file_name);

// The Load Fundamental Fields dialog and the load it asks for; the list
// removed of duplicates, sorted, cut to 25 and renumbered after a load.
// 1 when fields were loaded; 0 cancelled or nothing loaded.
int fund_load_fields_dialog(FundFieldList& list, char service, std::string_view scan_path);
