// The field names the fundamentals programs know: the 20 built-in fields
// of the telephone update services and the ProSearch fields of Telescan
// (codes 1 to 210), with the pick-list layout of the ProSearch fields.
#pragma once
#include <cstdint>
#include <string_view>

struct FundCatalogueEntry {
  const char* name;
  const char* description;
};

constexpr int kBuiltinFieldCount = 20;
constexpr int kProSearchCodes = 210;
constexpr int kProSearchPickCount = 207;

// Built-in field n (1 to 20) at [n - 1].
extern const FundCatalogueEntry kBuiltinFields[kBuiltinFieldCount];
// ProSearch code c at [c]; [0] and codes 197 to 199 are empty.
extern const FundCatalogueEntry kProSearchFields[kProSearchCodes + 1];

// One column group of a pick-list page.
struct ProSearchPickGroup {
  int page;
  int first_position;
  bool right;           // left column from 7, right from 41
  const char* heading;  // none: the entries start on row 6
  int heading_row;      // -1: 6
  int first_entry_row;  // -1: below the heading's line, or 6
  int16_t codes[13];    // ends at the first 0
};
extern const ProSearchPickGroup kProSearchPickGroups[];
extern const int kProSearchPickGroupCount;

// Exact, case-sensitive lookups: the number 1-20 / the code 1-210, or 0.
int fund_builtin_field_number(std::string_view name);
int fund_prosearch_code(std::string_view name);
// The code at pick-list position 1-207, or 0.
int fund_prosearch_code_at(int position);
