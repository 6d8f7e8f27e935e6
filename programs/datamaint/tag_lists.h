// The ticker symbol change in the tag lists (<name>.LST of the ticker data
// directory, one ticker a line).
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The lines of a DOS text stream, their ends dropped.
std::vector<std::string> dm_read_lines(std::FILE* stream);

// A line equal to the old ticker becomes the new one; the new ticker is kept
// once, at its first line; every other line stays as it is. false (and the
// lines untouched) when no line equals the old ticker.
bool dm_rename_tag_lines(std::vector<std::string>& lines, std::string_view old_ticker,
                         std::string_view new_ticker);

// Every regular file *.LST of the ticker data directory that holds the old
// ticker is rewritten with the lines renamed; the others stay as they are.
// 0, or the number of lists that could not be written (after their dialogs).
int dm_rename_in_tag_lists(std::string_view old_ticker, std::string_view new_ticker);
