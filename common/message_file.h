// Message files (.MSG): numbered help texts and notices in 512-byte blocks,
// each with its window and frame. The reader used by the pager and the
// writer used by the message compiler.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMsgBlockBytes = 512;
constexpr int kMsgEntriesPerBlock = 63;
constexpr int kMsgLineMax = 84;
constexpr int kMsgTitleStart = 16;  // the header's characters 16-53 are the title
constexpr int kMsgTitleMax = 38;
constexpr int kMsgMaxLines = 255;

// Control bytes of line records.
constexpr uint8_t kMsgLineGoesOn = '^';
constexpr uint8_t kMsgPageEnd = '\\';
constexpr uint8_t kMsgOneLinePage = '|';
constexpr uint8_t kMsgEnd = '~';

struct MessageIndexEntry {
  uint16_t first_block = 0;  // 0 = no such message
  uint8_t lines = 0;         // lines after the header
  uint8_t top = 0, bottom = 0, left = 0, right = 0;
  uint8_t style = 0;  // BoxStyle
};

struct MessageLine {
  uint8_t control = 0;
  uint8_t length = 0;
  char text[kMsgLineMax + 1] = {};
};

// A message read from its file: the header is line 0.
struct MessageText {
  MessageIndexEntry entry;
  char title[kMsgTitleMax + 1] = {};
  MessageLine* lines = nullptr;  // from the counting allocator
  int line_count = 0;
};

// Index entry of message n: 1 when there is one, 0 when not.
int msg_lookup(int handle, int n, MessageIndexEntry& entry);
// Reads message n's lines and title; 1 when found. msg_free_text releases it.
int msg_read_text(int handle, int n, MessageText& text);
void msg_free_text(MessageText& text);

// Writes message n (header built from the number and title, then the lines),
// reusing its old chain, then free blocks, then new ones. 0 when written,
// -1 for bad arguments, else the write error.
int msg_write_message(int handle, int n, const MessageIndexEntry& window, std::string_view title,
                      const std::vector<std::string>& lines);
