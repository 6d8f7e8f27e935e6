// Report request flags.
#include "market/report_selection.h"

// Brings a request line of either layout to the fixed set of flags, and tells whether a period has
// a report to compute.
std::string rpt_selection_from_line(std::string_view line) {
  std::string flags(kReportFlags, 'N');
  if (line.size() == 20) {
    for (int i = 0; i < 8; ++i) flags[i] = line[i];
    flags[SEL_TRENDLINE_BREAKOUTS] = line[8];
    flags[SEL_DAILY_GROUP] = line[9];
    // The older layout has one flag for group and sector together.
    flags[SEL_DAILY_SECTOR] = line[9];
    flags[SEL_PORTFOLIO_FIRST] = line[10];
    flags[SEL_PORTFOLIO_FIRST + 1] = line[11];
    // Fills 16 to 23; position 24 keeps its 'N'.
    for (int i = 0; i < 8; ++i) flags[SEL_WEEKLY_STOCK_FIRST + i] = line[12 + i];
  } else {
    for (size_t i = 0; i < line.size() && i < flags.size(); ++i) flags[i] = line[i];
  }
  // A lower-case 'y' counts as 'N' too.
  for (char& c : flags)
    if (c != 'Y') c = 'N';
  return flags;
}

int16_t rpt_any_selected(int weekly, std::string_view flags) {
  // The size test comes first, so a missing flag reads as not requested.
  auto on = [&](int i) { return static_cast<size_t>(i) < flags.size() && flags[i] == 'Y'; };
  if (weekly) {
    for (int i = SEL_WEEKLY_STOCK_FIRST; i <= SEL_WEEKLY_STOCK_FIRST + 8; ++i)
      if (on(i)) return 1;
    return 0;
  }
  for (int i = 0; i <= 8; ++i)
    if (on(i)) return 1;
  return on(SEL_TRENDLINE_BREAKOUTS) ? 1 : 0;
}
