// The report directory that every report table path starts with; the
// system parameters fill it when they are read.
#pragma once
#include <string>
#include <string_view>

const std::string& rpt_report_dir();
void rpt_set_report_dir(std::string_view directory);
