// Appends entries to the error log.
#include "common/error_log.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/file_error.h"
#include "platform/files.h"
#include "platform/workers.h"

namespace {

// Turns one event into one or more lines appended to the log. log_append builds a header from the
// source prefix, an optional ticker and the date, opens the file for this entry alone, lets
// write_entry lay out the text, then closes the file again. On a worker thread it writes nothing
// and hands the job back. A write error outranks a close error in the result.
constexpr size_t kLineLimit = 78;  // header and message stay below it
constexpr size_t kBreakAfter = 65;

const char* const kPrefixes[13] = {"",
                                   "Communications:  ",
                                   "DB Update:  ",
                                   "Ferrix Pro:  ",
                                   "Reports:  ",
                                   "Ledgerwise:  ",
                                   "Update Group:  ",
                                   "Check Data:  ",
                                   "Recastor:  ",
                                   "Set RS Ticker:  ",
                                   "Compute Access:  ",
                                   "Pairmeld:  ",
                                   "Fundamentals:  "};

// Control bytes from data must not start or forge lines in the log.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

int write_entry(std::FILE* log, const std::string& header, const std::string& indent,
                const std::string& message) {
  // The test is strict: 77 characters of header and message together still share a line, 78 put
  // the message on lines of its own.
  if (header.size() + message.size() < kLineLimit) return blk_write_line(1, log, header + message);
  if (int rc = blk_write_line(1, log, header)) return rc;
  if (indent.size() + message.size() < kLineLimit) return blk_write_line(1, log, indent + message);
  std::string line = indent;
  for (char c : message) {
    line += c;
    // The break falls on the first space that brings the line, indent included, to 66 characters
    // or more; that space stays at the line's end.
    if (line.size() > kBreakAfter && c == ' ') {
      if (int rc = blk_write_line(1, log, line)) return rc;
      line = indent;
    }
  }
  // A message ending exactly at a break leaves only the indent, which would print as an empty
  // line.
  if (line.size() > indent.size()) return blk_write_line(1, log, line);
  return 0;
}

}  // namespace

const char* log_source_prefix(int source) {
  return source >= 1 && source <= 12 ? kPrefixes[source] : "";
}

int log_append(int source, int ticker_flag, std::string_view ticker, DayNumber day,
               std::string_view message) {
  // The log is written by the main thread alone, in list order.
  if (plat_on_worker()) {
    plat_hand_back();
    return 0;
  }
  const std::string prefix = log_source_prefix(source);
  std::string header = prefix;
  if (ticker_flag) header += printable(ticker) + " ";
  header += dt_serial_to_text(day);
  header += ' ';
  std::FILE* log = plat_fopen(kErrorLogName, "ab");
  if (int rc = ferr_check_open_stream(log, kErrorLogName, 0)) {
    if (log) std::fclose(log);
    return rc;
  }
  // The indent is as wide as the prefix alone, 12 spaces for "DB Update:  ", so wrapped text
  // starts under the ticker or date.
  const int written = write_entry(log, header, std::string(prefix.size(), ' '), printable(message));
  // Closing flushes buffered text, so a full disk may show only here; clearing errno first ties
  // its value to the close.
  errno = 0;
  const int closed = std::fclose(log);
  const int close_error = errno;
  errno = 0;
  if (written != 0) return written;
  if (closed != 0) {
    if (plat_dos_errno(close_error) == ENOSPC) {
      ferr_show_dialog(2, "OUT OF DISK SPACE");
      return 28;
    }
    return closed;
  }
  return 0;
}
