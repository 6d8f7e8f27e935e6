// Fuzz target: the batch driver's three currency tests over a control table
// and a MARKET.LOG from the input. The input edits valid files (byte sets
// and cuts), or with its first bit set gives both files raw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/report_dir.h"
#include "market/report_fields.h"
#include "platform/tables/tables.h"
#include "programs/batchdriver/currency_tests.h"
#include "programs/batchdriver/portfolio_tables.h"
#include "programs/marketlog/market_log_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one valid control table per family and one valid log at start-up, then turns each input
// into a pair of files and runs the three tests on them. The same fixed day dates the valid files
// and is passed to the tests, so an unedited pair starts out as current data. Results outside 0
// and 1 abort the run.
const DayNumber kDataDate = dt_serial_of_date(4, 1, 1995);
Bytes valid_tables[4];
Bytes valid_log;

// A file that cannot be opened gives an empty vector.
Bytes read_all(const char* name) {
  Bytes out;
  if (FILE* f = fopen(name, "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
  }
  return out;
}

const FieldSpec* family_fields(int family, int& count) {
  switch (family) {
    case RPT_FAMILY_STOCK:
      count = kStockSummaryFieldCount;
      return kStockSummaryFields;
    case RPT_FAMILY_FUND:
      count = kFundSummaryFieldCount;
      return kFundSummaryFields;
    case RPT_FAMILY_GROUP:
      count = kGroupSummaryFieldCount;
      return kGroupSummaryFields;
    default:
      count = kPortfolioSummaryFieldCount;
      return kPortfolioSummaryFields;
  }
}

// A control table of the family with one current record, as its program writes it.
Bytes make_table(int family) {
  int count = 0;
  const FieldSpec* fields = family_fields(family, count);
  const int t = rpt_create_table("BASE.DBF", fields, count);
  if (t < 0) abort();
  // The record must exist before the two puts can fill its fields.
  tbl_append_blank();
  tbl_put_text(tbl_field_ref("RPT_DATE"), dt_serial_to_layout_text(4, kDataDate));
  tbl_put_text(tbl_field_ref("INTRADAY"), "F");
  tbl_close(t);
  // Read back only after the close, so the bytes are those of the finished file.
  return read_all("BASE.DBF");
}

// Four-byte edits: file (bit 0: the log), cut (bit 1), offset, value.
void apply_edits(const uint8_t* data, size_t size, Bytes& table, Bytes& log) {
  // One to three bytes left over at the end are ignored.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    Bytes& file = (data[i] & 1) ? log : table;
    // High byte first: 1 and 2 give offset 258.
    const size_t offset = (static_cast<size_t>(data[i + 1]) << 8 | data[i + 2]);
    if (data[i] & 2) {
      if (offset < file.size()) file.resize(offset);
    } else if (!file.empty()) {
      // The offset wraps, so 300 in a 100-byte file sets byte 0; the empty check keeps the modulo
      // from dividing by zero.
      file[offset % file.size()] = data[i + 3];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_workdir();
  rpt_set_report_dir("");
  if (tbl_init(1, 1, 12, 3000, 0) != 0) abort();
  for (int family = 0; family < 4; ++family) valid_tables[family] = make_table(family);
  MarketLogHeader header;
  header.data_day = kDataDate;
  header.intraday = 0;
  valid_log = mlog_file_bytes(header, {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Bits 1 and 2 choose the family: 0x86 gives 3, the portfolio, and its top bit also selects raw
  // files.
  const int family = data[0] >> 1 & 3;
  Bytes table, log;
  if (data[0] & 0x80) {
    // Eight input bytes leave seven after the first: three for the table, four for the log.
    const size_t half = (size - 1) / 2;
    table.assign(data + 1, data + 1 + half);
    log.assign(data + 1 + half, data + size);
  } else {
    table = valid_tables[family];
    log = valid_log;
    apply_edits(data + 1, size - 1, table, log);
  }
  fuzz_write("CONTROL.DBF", table.data(), table.size());
  fuzz_write("MARKET.LOG", log.data(), log.size());
  const int today = rpt_control_is_today(kDataDate, "CONTROL.DBF", family);
  // Written again because the first test deletes an empty table.
  fuzz_write("CONTROL.DBF", table.data(), table.size());
  // Starts outside 0 and 1, so a test that leaves it unset is caught below.
  int last_day = -1;
  const int week = rpt_control_in_week(kDataDate, last_day, "CONTROL.DBF", family);
  const int market_log = rpt_market_log_is_today(kDataDate);
  if ((today | week | market_log) & ~1 || (last_day != 0 && last_day != 1)) abort();
  return 0;
}
