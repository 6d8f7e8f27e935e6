// Fuzz target: a daily stock report set of up to 30 records whose field
// texts, the control record's counts and the 55 criteria come from the
// input; every report prints it, and the sectioned viewer of the Vantor
// Analysis or the Moving Average Crossover Report pages through it with
// fixed keys. After the set-up the printed stream is 79-column CR LF lines
// and form feeds only.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/report_criteria.h"
#include "common/date_texts.h"
#include "common/day_numbers.h"
#include "common/dialog_wait.h"
#include "common/printer.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_fields.h"
#include "market/params.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/tables/numeric_text.h"
#include "platform/tables/tables.h"
#include "programs/reindex/stock_indexes.h"
#include "programs/stockreports/report_modules.h"

namespace {

// The input read round and round, so that short inputs fill whole sets too;
// the reads are bounded.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t read = 0;
  static constexpr size_t kMostReads = 16384;
  uint8_t byte() {
    if (!size || read >= kMostReads) return 0;
    const uint8_t b = data[read % size];
    ++read;
    return static_cast<uint8_t>(b + read / size);
  }
  std::string text(size_t most) {
    std::string s;
    for (size_t n = byte() % (most + 1); n > 0; --n) s.push_back(static_cast<char>(byte()));
    return s;
  }
};

std::string read_all(const char* path) {
  std::string out;
  if (FILE* f = std::fopen(path, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  return out;
}

// Lines of 79 printable bytes with CR LF, and form feeds between them.
void check_stream(const std::string& out, size_t start, size_t end) {
  while (start < end) {
    if (out[start] == '\f') {
      ++start;
      continue;
    }
    const size_t line_end = out.find("\r\n", start);
    if (line_end == std::string::npos || line_end > end || line_end - start != 79) abort();
    for (size_t i = start; i < line_end; ++i) {
      const auto b = static_cast<uint8_t>(out[i]);
      if (b < 32 || b == 127) abort();
    }
    start = line_end + 2;
  }
}

bool write_set(Input& in) {
  int table = -1, control = -1;
  if (rpt_create_stock_tables(0, table, control) != 0) return false;
  tbl_select(control);
  tbl_append_blank();
  tbl_put_date(rpt_summary_refs.rpt_date, "19950105");
  for (int i = 0; i < kStockSummaryFieldCount; ++i) {
    const FieldSpec& f = kStockSummaryFields[i];
    if (f.type == 'N') tbl_put_number(tbl_field_ref(f.name), num_val(in.text(8)));
  }
  tbl_select(table);
  const int records = in.byte() % 31;
  for (int r = 0; r < records; ++r) {
    tbl_append_blank();
    for (int n = in.byte() % 12; n > 0; --n) {
      const FieldSpec& f = kStockReportFields[in.byte() % kStockReportFieldCount];
      const TableFieldRef ref = tbl_field_ref(f.name);
      const std::string text = in.text(40);
      if (f.type == 'N') tbl_put_number(ref, num_val(text));
      else tbl_put_text(ref, text);
    }
  }
  tbl_flush();
  const bool built = rpt_build_stock_indexes(0, table, "SP", "DJ", "") == 0;
  tbl_close_all();
  return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char printer[80];
  static bool ready = false;
  if (!ready) {
    static char dir[] = "/tmp/orv_stock_reports_fuzz_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    std::atexit([] { std::filesystem::remove_all(dir); });
    std::snprintf(printer, sizeof printer, "%s/printer.out", dir);
    setenv("ORV_SCREEN", "/dev/null", 1);
    setenv("ORV_PRINTER", printer, 1);
    setenv("ORV_CLOCK", "1995-01-05 18:00:00", 1);
    // Ends with ESC: the viewer never waits for a key that is not there.
    setenv("ORV_KEYS", "PGDN PGDN PGUP PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGUP ESC", 1);
    ready = true;
  }
  plat_test_reset();
  rpt_set_report_dir("");
  dt_date_order = DateOrder{};
  prm_params.data_date = dt_serial_of_date(5, 1, 1995);
  prn_line.columns[0] = '\0';
  Input in{data, size};
  static const char* const kTypes[] = {"STD", "HPD", "HPL"};
  prn_set_printer_type(kTypes[in.byte() % 3]);

  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  for (int i = 0; i < kCriteriaCount; ++i) rpt_set_criterion(criteria, i, in.text(kCriterionSlotBytes - 1));
  if (tbl_init(3, 8, 12, 3000, 0) != 0) abort();
  if (write_set(in)) {
    for (int report = 1; report <= kStockReports; ++report) {
      StockReportRun run;
      run.interactive = 0;
      run.criteria = &criteria;
      if (rpt_open_stock_report(0, report, run.table, run.indexes, run.date_text, run.ratio_text) == 0)
        rpt_stock_report_module(report)->entry(run);
      tbl_close_all();
    }
    StockReportRun view;
    view.criteria = &criteria;
    const int sectioned = in.byte() % 2 ? 1 : 3;
    if (rpt_open_stock_report(0, sectioned, view.table, view.indexes, view.date_text,
                              view.ratio_text) == 0)
      rpt_stock_report_module(sectioned)->entry(view);
    tbl_close_all();
  }
  tbl_shutdown();
  rpt_free_criteria(criteria);

  plat_printer_flush();
  const std::string out = read_all(printer);
  // Each print starts with the reset (and the LaserJet set-up) and ends
  // with a form feed (and ESC "E"); between them only lines and form feeds.
  const bool laser = std::strcmp(prn_printer_type, "HPL") == 0;
  const std::string setup = laser ? std::string("\x1b@\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V"
                                                "\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D\x1b&k12H")
                                  : std::string("\x1b@");
  const std::string tail = laser ? "\f\x1b" "E" : "\f";
  size_t at = 0;
  while (at < out.size()) {
    if (out.compare(at, setup.size(), setup) != 0) abort();
    at += setup.size();
    // The print ends at the last form feed before the next reset.
    size_t next = out.find(setup, at);
    if (next == std::string::npos) next = out.size();
    if (next < tail.size() || out.compare(next - tail.size(), tail.size(), tail) != 0) abort();
    check_stream(out, at, next - (laser ? 2 : 0));
    at = next;
  }
  std::remove(printer);
  return 0;
}
