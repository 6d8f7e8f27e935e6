// Field definitions of the report tables, as the tables are created from
// them, and the creation of a table from such a list.
#pragma once
#include <cstdint>
#include <string_view>

struct FieldSpec {
  char name[11];  // upper case, zero-padded
  char type;      // 'C', 'N', 'D', 'L'
  int16_t width;
  int16_t decimals;
  int16_t reserved;
};

constexpr int kStockReportFieldCount = 56;
constexpr int kStockSummaryFieldCount = 19;
constexpr int kGroupReportFieldCount = 25;
constexpr int kGroupSummaryFieldCount = 9;
constexpr int kFundReportFieldCount = 18;
constexpr int kFundSummaryFieldCount = 2;

extern const FieldSpec kStockReportFields[kStockReportFieldCount];
extern const FieldSpec kStockSummaryFields[kStockSummaryFieldCount];
extern const FieldSpec kGroupReportFields[kGroupReportFieldCount];
extern const FieldSpec kGroupSummaryFields[kGroupSummaryFieldCount];
extern const FieldSpec kFundReportFields[kFundReportFieldCount];
extern const FieldSpec kFundSummaryFields[kFundSummaryFieldCount];

// Creates (replacing) the table at `path` with the fields; the table's
// handle, selected, or a negative handle.
int rpt_create_table(std::string_view path, const FieldSpec* fields, int count);
