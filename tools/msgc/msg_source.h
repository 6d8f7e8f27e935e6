// Message file sources: the text form that msgc compiles to .MSG files.
//
//   # a comment
//   @<number> <top> <bottom> <left> <right> <frame style> <title>
//   text lines of the message, up to the next '@' line
//
// Text is UTF-8 and must map to code page 437. A text line that starts
// with '@', '#' or '\' is written with a '\' in front. Trailing blanks and
// trailing empty lines of a message are dropped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/message_file.h"

struct MsgSourceEntry {
  int number = 0;
  MessageIndexEntry window;
  std::string title;               // code page 437
  std::vector<std::string> lines;  // code page 437
  int source_line = 0;
};

constexpr int kMsgSourceMaxNumber = 9999;

// Parses a whole source; false with "file:line: reason" in error.
bool msgc_parse(std::string_view file_name, std::string_view source,
                std::vector<MsgSourceEntry>& entries, std::string& error);

// Writes the entries, in number order, as a new message file at a DOS path.
// False with the reason in error.
bool msgc_write(const std::vector<MsgSourceEntry>& entries, const std::string& path,
                std::string& error);
