// Reading text files written by DOS: lines end with CR LF, LF or a lone CR,
// and a Ctrl-Z ends the file.
#pragma once
#include <cstdio>
#include <string>

// Reads the next line without its end; false at the end of the file (a last
// line without an end is still returned).
bool dos_read_line(std::FILE* stream, std::string& line);

// Reads up to size - 1 characters of the next line into `buffer` (always
// terminated), keeping its end as one '\n' whatever form it had; a longer
// line goes on in the next call. The characters stored (a NUL among them
// counts), or -1 at the end of the file or after a read error.
int blk_read_text_line(char* buffer, int size, std::FILE* stream);
