// The status window of a report batch (" Output Bundled Reports ").
#pragma once

// Type 0 draws the window; every type writes the status and request heads;
// types 1-7 write the step name at (2, 13).
void rpt_bundle_window(int type);
