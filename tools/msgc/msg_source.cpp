// Parser and compiler of message file sources.
#include "tools/msgc/msg_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// Turns message source text into window entries with code page 437 strings, then writes them out
// as a message file. msgc_parse walks the source line by line: an '@' line goes through
// parse_header and opens a new entry, and the text lines after it are checked against that entry's
// window and appended to it. Bad input is thrown as Failure, which msgc_parse catches and reports
// with the file name and current line number. msgc_write takes the parsed entries and deletes its
// output again when a write or the close fails.
struct Failure {
  std::string reason;
};

// UTF-8 to code page 437; false at the first byte sequence without a code.
bool to_cp437(std::string_view utf8, std::string& out, std::string& bad) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Number of continuation bytes the lead byte announces; -1 for a byte that cannot start a
    // sequence, such as 0x80 or 0xFF.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3 : -1;
    char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 94 80 gives 2, then 0x94, then 0x2500.
      ch = (ch << 6) | (c & 0x3F);
    }
    uint8_t code = 0;
    if (ok && (ch < 0x20 || ch == 0x7F)) ok = false;  // no control characters in texts
    if (ok) ok = cp437_from_unicode(ch, code);
    if (!ok) {
      bad = std::string(utf8.substr(i, extra > 0 ? extra + 1 : 1));
      return false;
    }
    out.push_back(static_cast<char>(code));
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

bool read_int(std::istringstream& in, int& value) { return static_cast<bool>(in >> value); }

MsgSourceEntry parse_header(std::string_view line, int line_number) {
  std::istringstream in{std::string(line.substr(1))};
  MsgSourceEntry e;
  e.source_line = line_number;
  int top, bottom, left, right, style;
  if (!read_int(in, e.number) || !read_int(in, top) || !read_int(in, bottom) ||
      !read_int(in, left) || !read_int(in, right) || !read_int(in, style))
    throw Failure{"expected @number top bottom left right style title"};
  if (e.number < 1 || e.number > kMsgSourceMaxNumber)
    throw Failure{"message number " + std::to_string(e.number) + " outside 1-" +
                  std::to_string(kMsgSourceMaxNumber)};
  if (top < 0 || bottom > 23 || left < 0 || right > 79 || bottom - top < 2 || right - left < 2)
    throw Failure{"window off rows 0-23 or columns 0-79, or without a text line"};
  if (style < 1 || style > 5) throw Failure{"frame style outside 1-5"};
  std::string title;
  // When the line ends after the style, nothing is read and the title stays empty, so a window may
  // be untitled.
  std::getline(in, title);
  const size_t start = title.find_first_not_of(' ');
  title = start == std::string::npos ? "" : title.substr(start);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  std::string bad;
  if (!to_cp437(title, e.title, bad)) throw Failure{"character without a CP437 code: " + bad};
  if (e.title.size() > kMsgTitleMax) throw Failure{"title over 38 characters"};
  // Same width as the text area of a normal window: columns 10-20 leave 7 cells for the title.
  if (static_cast<int>(e.title.size()) > right - left - 3)
    throw Failure{"title wider than its window"};
  e.window.top = static_cast<uint8_t>(top);
  e.window.bottom = static_cast<uint8_t>(bottom);
  e.window.left = static_cast<uint8_t>(left);
  e.window.right = static_cast<uint8_t>(right);
  e.window.style = static_cast<uint8_t>(style);
  return e;
}

// Columns between the side borders, less one blank on each side: columns 10-60 have 49 inside and
// 47 for text.
int text_width(const MessageIndexEntry& w) {
  const int inside = w.right - w.left - 1;
  return inside > 2 ? inside - 2 : inside;
}

}  // namespace

bool msgc_parse(std::string_view file_name, std::string_view source,
                std::vector<MsgSourceEntry>& entries, std::string& error) {
  entries.clear();
  std::map<int, int> seen;  // number -> source line
  int line_number = 0;
  size_t pos = 0;
  try {
    while (pos < source.size()) {
      size_t end = source.find('\n', pos);
      if (end == std::string_view::npos) end = source.size();
      std::string_view line = source.substr(pos, end - pos);
      pos = end + 1;
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Tested before anything else, so a comment line inside a message is dropped and not taken
      // as text.
      if (!line.empty() && line[0] == '#') continue;
      if (!line.empty() && line[0] == '@') {
        entries.push_back(parse_header(line, line_number));
        // emplace keeps the existing pair for a repeated number, so the error can name the line of
        // the first definition.
        auto [it, fresh] = seen.emplace(entries.back().number, line_number);
        if (!fresh)
          throw Failure{"message " + std::to_string(it->first) + " already defined at line " +
                        std::to_string(it->second)};
        continue;
      }
      if (entries.empty()) {
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        throw Failure{"text before the first @ line"};
      }
      // Removes one backslash only, after the '#' and '@' tests, so an escaped line can no longer
      // be taken for a comment or header.
      if (!line.empty() && line[0] == '\\') line.remove_prefix(1);
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      MsgSourceEntry& e = entries.back();
      std::string text, bad;
      // Converted before the width check, because one code page 437 byte is one screen cell while
      // UTF-8 may take several.
      if (!to_cp437(line, text, bad)) throw Failure{"character without a CP437 code: " + bad};
      if (static_cast<int>(text.size()) > std::min(kMsgLineMax, text_width(e.window)))
        throw Failure{"line wider than its text area (" +
                      std::to_string(std::min(kMsgLineMax, text_width(e.window))) + ")"};
      e.lines.push_back(text);
    }
    // Trailing empty lines can be recognised only once the whole message is read, so the line
    // limit is checked here, after dropping them.
    for (MsgSourceEntry& e : entries) {
      while (!e.lines.empty() && e.lines.back().empty()) e.lines.pop_back();
      if (e.lines.size() > kMsgMaxLines) {
        // Points the error at the message's '@' line instead of the last line of the source.
        line_number = e.source_line;
        throw Failure{"more than 255 lines"};
      }
    }
  } catch (const Failure& f) {
    error = std::string(file_name) + ":" + std::to_string(line_number) + ": " + f.reason;
    return false;
  }
  return true;
}

bool msgc_write(const std::vector<MsgSourceEntry>& entries, const std::string& path,
                std::string& error) {
  // Sorting pointers leaves the caller's vector in source order and copies no texts.
  std::vector<const MsgSourceEntry*> sorted;
  for (const MsgSourceEntry& e : entries) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(),
            [](const MsgSourceEntry* a, const MsgSourceEntry* b) { return a->number < b->number; });
  plat_delete(path);
  int fd = plat_open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = path + ": cannot create: " + std::strerror(errno);
    return false;
  }
  for (const MsgSourceEntry* e : sorted) {
    int rc = msg_write_message(fd, e->number, e->window, e->title, e->lines);
    if (rc != 0) {
      error = path + ": message " + std::to_string(e->number) + " not written (" +
              std::to_string(rc) + ")";
      ::close(fd);
      plat_delete(path);
      return false;
    }
  }
  // A close can report a write error that came late, so its failure also discards the file.
  if (::close(fd) != 0) {
    error = path + ": close failed";
    plat_delete(path);
    return false;
  }
  return true;
}
