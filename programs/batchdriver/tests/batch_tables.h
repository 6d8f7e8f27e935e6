// Test helpers of the batch driver: control tables of each report family
// written through the table layer from the family's field list, and the
// Market Log file's first block.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/report_fields.h"
#include "platform/tables/tables.h"
#include "programs/batchdriver/currency_tests.h"
#include "programs/batchdriver/portfolio_tables.h"
#include "programs/marketlog/market_log_file.h"
#include "testsupport/testsupport.h"

inline std::vector<FieldSpec> family_fields(int family) {
  switch (family) {
    case RPT_FAMILY_STOCK:
      return {kStockSummaryFields, kStockSummaryFields + kStockSummaryFieldCount};
    case RPT_FAMILY_FUND:
      return {kFundSummaryFields, kFundSummaryFields + kFundSummaryFieldCount};
    case RPT_FAMILY_GROUP:
      return {kGroupSummaryFields, kGroupSummaryFields + kGroupSummaryFieldCount};
    default:
      return {kPortfolioSummaryFields, kPortfolioSummaryFields + kPortfolioSummaryFieldCount};
  }
}

// The control table at `path` (a DOS path; the layer must be initialised)
// with one record of the date text and INTRADAY text, or none for a null
// date. The group family gets its two records, groups and sectors.
inline void write_control_table(const std::string& path, int family, const char* date,
                                const char* intraday = "F",
                                std::vector<FieldSpec> fields = {}) {
  if (fields.empty()) fields = family_fields(family);
  const int table = rpt_create_table(path, fields.data(), static_cast<int>(fields.size()));
  ASSERT_GE(table, 0) << path;
  const int records = date == nullptr ? 0 : family == RPT_FAMILY_GROUP ? 2 : 1;
  for (int i = 0; i < records; ++i) {
    ASSERT_EQ(tbl_append_blank(), TBL_OK);
    for (const FieldSpec& f : fields) {
      const std::string name = f.name;
      const TableFieldRef ref = tbl_field_ref(name);
      if (name == "RPT_DATE") tbl_put_text(ref, date);
      else if (name == "INTRADAY") tbl_put_text(ref, intraday);
      else if (f.type == 'N') tbl_put_number(ref, 1);
    }
  }
  ASSERT_EQ(tbl_close(table), 0);
}

// MARKET.LOG with the header's day and intraday word (-1 reads as FF FF),
// cut to `bytes` when given.
inline void write_market_log(const std::string& host_path, int day, int intraday,
                             size_t bytes = 0) {
  MarketLogHeader header;
  header.data_day = static_cast<int16_t>(day);
  header.intraday = static_cast<int16_t>(intraday);
  std::vector<uint8_t> image = mlog_file_bytes(header, {});
  if (bytes != 0) image.resize(bytes);
  write_file(host_path, std::string(image.begin(), image.end()));
}
