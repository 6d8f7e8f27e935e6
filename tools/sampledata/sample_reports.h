// The report directory's text files of a sample working directory: the
// request file, the four settings files and both criteria files.
#pragma once
#include <string>

// Writes them into the report directory (DOS line ends); the request line
// as given. false and the reason when one cannot be written.
bool sd_write_report_files(const std::string& request, std::string& error);
