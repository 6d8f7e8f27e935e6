// A small table for the table layer's tests: creates it, fills rows by
// field name and lists an order back.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/tables/tables.h"

using Row = std::map<std::string, std::string>;

// Fields TICKER C8, VT_UP C6, TS N11.5, BKOUT C1, URC C6, RISK N10.2,
// RPT_DATE D, INTRADAY L; returns the handle.
int create_sample_table(const std::string& path);
// Appends one record per row; N fields take the text as a number.
void append_rows(const std::vector<Row>& rows);
// The field's text of every record in the selected order, top to end.
std::vector<std::string> list_order(const std::string& field);
