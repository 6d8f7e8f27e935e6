// Fuzz target: MARKET.LOG from any bytes, read back, then both pages drawn
// headless and the filled and blank forms printed into /dev/null.
#include <cstdint>
#include <cstdlib>

#include "common/printer.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/report_dir.h"
#include "programs/marketlog/market_log_file.h"
#include "programs/marketlog/printing.h"
#include "programs/marketlog/viewer.h"

// Aborts, which the fuzzer records as a crash, whenever the reader or the printing breaks its
// contract; input the reader refuses ends the run early and counts as a pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setenv("ORV_PRINTER", "/dev/null", 1);
  fuzz_enter_workdir();
  rpt_set_report_dir("");
  fuzz_write(kMarketLogName, data, size);
  MarketLogHeader header;
  std::vector<MarketLogSectorLine> lines;
  const int rc = rpt_read_market_log(header, lines);
  if (rc != 0) {
    // A refusal must be exactly 1 and must leave no lines behind.
    if (rc != 1 || !lines.empty()) abort();
    return 0;
  }
  if (lines.size() > static_cast<size_t>(kMarketLogMaxLines)) abort();
  mlog_draw_general_page(header);
  ViewerNotices notices;
  // The test on page draws the first sector page even when there are no lines.
  for (int start = 0, page = 1; start < static_cast<int>(lines.size()) || page == 1;
       start += kSectorPageLines, ++page)
    mlog_draw_sector_page(notices, page, header, lines, start);
  for (int blank = 0; blank <= 1; ++blank)
    if (mlog_print_form(blank, header, lines) != 0) abort();
  return 0;
}
