// The status window of a report batch (" Output Bundled Reports ").
#pragma once
#include <string_view>

// Type 0 draws the window; every type writes the status and request heads;
// types 1-7 write the step name at (2, 13).
void rpt_bundle_window(int type);
// Names the running report on the request line: row 4 blanked from column 13
// for 54 columns and the name written there (cut to them).
void rpt_bundle_report_name(std::string_view name);
