// The stock report programs' command line rule.
#include "programs/stockreports/stock_command.h"

#include "common/frame.h"
#include "market/report_command.h"

namespace {

constexpr int kBreakoutCode = 849;
constexpr int kBreakoutReport = 10;

}  // namespace

bool rpt_stock_command(int argc, char** argv, StockCommand& command) {
  command = StockCommand{};
  if (!frame_args_ok(argc, argv, "TX")) return false;
  const int code = frame_function_code(argv[2]);
  command.code = code;
  if (rpt_is_batch_code(code)) {
    // Word 4 is read just below, so all five words must exist first.
    if (argc < 5) return false;
    const std::string stage = argv[4];
    if (stage != "0" && stage != "1") return false;
    command.batch = true;
    command.weekly = stage == "1";
    return true;
  }
  if (code == kBreakoutCode) {
    command.report = kBreakoutReport;
    return true;
  }
  // The low hex digit is the report, the high one the period: 25 is 0x19, daily report 9, and 33
  // is 0x21, weekly report 1. Codes 26 (0x1A) and 32 (0x20) lie between the two runs and are
  // refused.
  const int report = code & 0x0F;
  if (code < 0x11 || code > 0x29 || report < 1 || report > 9) return false;
  if ((code & 0xF0) != 0x10 && (code & 0xF0) != 0x20) return false;
  command.weekly = (code & 0xF0) == 0x20;
  command.report = report;
  return true;
}
