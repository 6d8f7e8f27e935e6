// The six report table field lists.
#include "market/report_fields.h"

#include <cstring>

#include "platform/tables/tables.h"

// Holds the column lists of the report tables, in column order, and turns one of them into a table
// on disk. A caller passes a list with its count constant to rpt_create_table, which copies the
// rows into the table layer's own field type and creates the table from them. Each array takes its
// size from the header constant: a row too many does not compile, but a row too few leaves a
// zeroed entry with an empty name, so list and constant must change together.
const FieldSpec kStockReportFields[kStockReportFieldCount] = {
    {"TICKER", 'C', 8, 0, 0},    {"NAME", 'C', 36, 0, 0},     {"OPTION", 'C', 1, 0, 0},
    {"GROUP", 'C', 5, 0, 0},     {"URC", 'C', 6, 0, 0},       {"FURC", 'C', 6, 0, 0},
    {"PRICE", 'C', 9, 0, 0},     {"VT_UP", 'C', 6, 0, 0},     {"VT_DN", 'C', 6, 0, 0},
    {"VT_RSI", 'C', 3, 0, 0},    {"VT_DST_C", 'N', 11, 5, 0}, {"VT_STWT", 'C', 6, 0, 0},
    {"VT_DLT_C", 'N', 11, 5, 0}, {"VT_LTWT", 'C', 3, 0, 0},   {"VT_VA_C", 'N', 11, 5, 0},
    {"VT_VAWT", 'C', 6, 0, 0},   {"VT_OBV_C", 'N', 11, 5, 0}, {"VT_OBVWT", 'C', 3, 0, 0},
    {"AL_SIG", 'C', 4, 0, 0},    {"AL_VR", 'C', 3, 0, 0},     {"WAL_SIG", 'C', 4, 0, 0},
    {"WAL_VR", 'C', 3, 0, 0},    {"WAL_WT", 'N', 11, 4, 0},   {"WAL_PWT", 'C', 6, 0, 0},
    {"S_SIG", 'C', 4, 0, 0},     {"S_VR", 'C', 6, 0, 0},      {"S_DATE", 'C', 8, 0, 0},
    {"S_PRICE", 'C', 9, 0, 0},   {"S_CDATE", 'C', 8, 0, 0},   {"S_CPRICE", 'C', 9, 0, 0},
    {"S_GAIN", 'C', 4, 0, 0},    {"S_CDGN", 'C', 4, 0, 0},    {"RSR", 'N', 11, 5, 0},
    {"WT_RSR", 'C', 5, 0, 0},    {"MAC", 'N', 11, 5, 0},      {"WT_MAC", 'C', 5, 0, 0},
    {"DMI", 'N', 11, 5, 0},      {"WT_DMI", 'C', 5, 0, 0},    {"PVI", 'N', 11, 5, 0},
    {"WT_PVI", 'C', 5, 0, 0},    {"VA", 'N', 11, 5, 0},       {"WT_VA", 'C', 5, 0, 0},
    {"TS", 'N', 11, 5, 0},       {"DTS", 'N', 11, 5, 0},      {"STAR", 'C', 1, 0, 0},
    {"MV_ST", 'C', 1, 0, 0},     {"MV_IT", 'C', 1, 0, 0},     {"MV_LT", 'C', 1, 0, 0},
    {"MV_STAT", 'C', 1, 0, 0},   {"VOLTY", 'N', 11, 5, 0},    {"VOL_C", 'N', 11, 5, 0},
    {"WT_VOL", 'C', 3, 0, 0},    {"BKOUT", 'C', 1, 0, 0},     {"XO_STDIR", 'C', 1, 0, 0},
    {"XO_ITDIR", 'C', 1, 0, 0},  {"XO_LTDIR", 'C', 1, 0, 0},
};

// After the date and the flag come whole-number columns of width 5, so the largest value that fits
// is 99999. The C_ and U_ columns are two runs of six with the same endings in the same order.
const FieldSpec kStockSummaryFields[kStockSummaryFieldCount] = {
    {"RPT_DATE", 'D', 8, 0, 0}, {"INTRADAY", 'L', 1, 0, 0}, {"WAL_UP", 'N', 5, 0, 0},
    {"WAL_DN", 'N', 5, 0, 0},   {"WAL_TOT", 'N', 5, 0, 0},  {"DB_SIZE", 'N', 5, 0, 0},
    {"TOT_SIG", 'N', 5, 0, 0},  {"C_UP", 'N', 5, 0, 0},     {"C_UPGAIN", 'N', 5, 0, 0},
    {"C_UPLOSS", 'N', 5, 0, 0}, {"C_DN", 'N', 5, 0, 0},     {"C_DNGAIN", 'N', 5, 0, 0},
    {"C_DNLOSS", 'N', 5, 0, 0}, {"U_UP", 'N', 5, 0, 0},     {"U_UPGAIN", 'N', 5, 0, 0},
    {"U_UPLOSS", 'N', 5, 0, 0}, {"U_DN", 'N', 5, 0, 0},     {"U_DNGAIN", 'N', 5, 0, 0},
    {"U_DNLOSS", 'N', 5, 0, 0},
};

// RSR, MAC, DMI, PVI and VA have the same type and width as in the stock list, but here the five
// values come first and their WT_ columns follow as a block, while the stock list alternates them.
// A column position from one list therefore does not fit the other.
const FieldSpec kGroupReportFields[kGroupReportFieldCount] = {
    {"TICKER", 'C', 8, 0, 0},   {"NAME", 'C', 36, 0, 0},    {"TYPE", 'C', 1, 0, 0},
    {"RSR", 'N', 11, 5, 0},     {"MAC", 'N', 11, 5, 0},     {"DMI", 'N', 11, 5, 0},
    {"PVI", 'N', 11, 5, 0},     {"VA", 'N', 11, 5, 0},      {"WT_RSR", 'C', 5, 0, 0},
    {"WT_MAC", 'C', 5, 0, 0},   {"WT_DMI", 'C', 5, 0, 0},   {"WT_PVI", 'C', 5, 0, 0},
    {"WT_VA", 'C', 5, 0, 0},    {"TS", 'N', 11, 5, 0},      {"DTS", 'N', 11, 5, 0},
    {"UP_VR", 'C', 3, 0, 0},    {"DOWN_VR", 'C', 3, 0, 0},  {"NUMBER", 'C', 2, 0, 0},
    {"PUP_VR", 'C', 3, 0, 0},   {"PDOWN_VR", 'C', 3, 0, 0}, {"MDOSC", 'C', 3, 0, 0},
    {"DIRMOV", 'C', 3, 0, 0},   {"MFOSC", 'C', 3, 0, 0},    {"STAR", 'C', 1, 0, 0},
    {"BKOUT", 'C', 1, 0, 0},
};

// Begins with the same two columns as the other summary lists; the rest are whole numbers without
// decimals.
const FieldSpec kGroupSummaryFields[kGroupSummaryFieldCount] = {
    {"RPT_DATE", 'D', 8, 0, 0}, {"INTRADAY", 'L', 1, 0, 0}, {"TS_UP", 'N', 5, 0, 0},
    {"TS_DN", 'N', 5, 0, 0},    {"DTS_UP", 'N', 5, 0, 0},   {"DTS_DN", 'N', 5, 0, 0},
    {"ADTS_UP", 'N', 5, 0, 0},  {"ADTS_DN", 'N', 5, 0, 0},  {"TOTAL", 'N', 5, 0, 0},
};

// RISK1 to RISK5 are each followed by the GRADE column of the same number; RISK stands alone. In a
// DBF numeric column the width includes the point and the decimals, so 10 with 2 decimals leaves
// seven characters before the point, a minus sign included.
const FieldSpec kFundReportFields[kFundReportFieldCount] = {
    {"MTICKER", 'C', 8, 0, 0}, {"MNAME", 'C', 36, 0, 0},  {"MURC", 'C', 6, 0, 0},
    {"RCC", 'C', 4, 0, 0},     {"MRSI", 'C', 3, 0, 0},    {"MVOL", 'C', 5, 0, 0},
    {"RETURN", 'C', 7, 0, 0},  {"RISK", 'N', 10, 2, 0},   {"RISK1", 'N', 10, 2, 0},
    {"GRADE1", 'C', 1, 0, 0},  {"RISK2", 'N', 10, 2, 0},  {"GRADE2", 'C', 1, 0, 0},
    {"RISK3", 'N', 10, 2, 0},  {"GRADE3", 'C', 1, 0, 0},  {"RISK4", 'N', 10, 2, 0},
    {"GRADE4", 'C', 1, 0, 0},  {"RISK5", 'N', 10, 2, 0},  {"GRADE5", 'C', 1, 0, 0},
};

const FieldSpec kFundSummaryFields[kFundSummaryFieldCount] = {
    {"RPT_DATE", 'D', 8, 0, 0},
    {"INTRADAY", 'L', 1, 0, 0},
};

int rpt_create_table(std::string_view path, const FieldSpec* fields, int count) {
  // Room for the longest list here, 56 fields, with 8 to spare; a list longer than 64 needs this
  // raised.
  constexpr int kMostFields = 64;
  // Checked before the array is filled: a count of 0 or 65 returns the error and leaves the disk
  // untouched.
  if (count < 1 || count > kMostFields) return TBL_ERR_STATE;
  TableField table[kMostFields];
  for (int i = 0; i < count; ++i) {
    // Copies the full fixed width with its zero padding, so the table layer's name must not be
    // wider than the 11 bytes of FieldSpec.
    std::memcpy(table[i].name, fields[i].name, sizeof table[i].name);
    table[i].type = fields[i].type;
    table[i].width = fields[i].width;
    table[i].decimals = fields[i].decimals;
  }
  // The count goes along because the entries beyond it were never filled.
  return tbl_create(path, table, count);
}
