// Reading text files written by DOS: lines end with CR LF, LF or a lone CR,
// and a Ctrl-Z ends the file.
#pragma once
#include <cstdio>
#include <string>

// Reads the next line without its end; false at the end of the file (a last
// line without an end is still returned).
bool dos_read_line(std::FILE* stream, std::string& line);
