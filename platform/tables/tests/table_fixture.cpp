// Sample table helpers for the tests.
#include "platform/tables/tests/table_fixture.h"

#include <cstdlib>
#include <cstring>

// Creates the sample table, fills it and lists it back through the table layer's current table;
// append_rows and list_order take no handle, so the right table and index order must be in force
// before they are called.
int create_sample_table(const std::string& path) {
  static const TableField kFields[] = {
      {"TICKER", 'C', 8, 0}, {"VT_UP", 'C', 6, 0},    {"TS", 'N', 11, 5},
      {"BKOUT", 'C', 1, 0},  {"URC", 'C', 6, 0},      {"RISK", 'N', 10, 2},
      {"RPT_DATE", 'D', 8, 0}, {"INTRADAY", 'L', 1, 0}};
  return tbl_create(path, kFields, 8);
}

void append_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    tbl_append_blank();
    for (const auto& [name, value] : row) {
      TableFieldRef ref = tbl_field_ref(name);
      // Numeric fields are recognised by name, so a new N field must be added to this condition.
      if (name == "TS" || name == "RISK") tbl_put_number(ref, std::strtod(value.c_str(), nullptr));
      else tbl_put_text(ref, value);
    }
  }
  tbl_flush();
}

std::vector<std::string> list_order(const std::string& field) {
  std::vector<std::string> out;
  TableFieldRef ref = tbl_field_ref(field);
  // The walk leaves the table past its last record.
  for (int r = tbl_go_top(); r == TBL_OK; r = tbl_skip(1)) {
    std::string text = tbl_text(ref);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}
