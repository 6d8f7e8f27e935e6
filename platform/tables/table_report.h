// The table layer's own error report: a framed box naming what failed and
// where, and a key wait (at most 60 seconds in a batch run).
#pragma once
#include <string_view>

void tbl_report(std::string_view message, std::string_view subject, std::string_view function);

// Damage found after a file was opened: the report, then exit code 1.
[[noreturn]] void tbl_fatal(std::string_view message, std::string_view subject,
                            std::string_view function);
