// Fuzz target: message lookup and chain reading over arbitrary file bytes;
// the first two bytes choose the message number.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/memory.h"
#include "common/message_file.h"
#include "platform/files.h"

// Stores the input after its first two bytes as a message file, then looks up and reads one
// message numbered 0 to 399. It aborts on a line count or line length out of bounds, and when
// allocations outstanding at the end differ from those before the lookup, so a leak in a failed
// read is caught too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process; later inputs overwrite the same file in that directory.
  static const std::string path = [] {
    char tmpl[] = "/tmp/message-fuzz-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    return std::string("FUZZ.MSG");
  }();
  if (size < 2) return 0;
  const int n = (data[0] | (data[1] << 8)) % 400;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 2) std::fwrite(data + 2, 1, size - 2, f);
  std::fclose(f);
  const int fd = plat_open(path, O_RDONLY);
  if (fd < 0) std::abort();
  const long outstanding = mem_outstanding();
  MessageIndexEntry entry;
  msg_lookup(fd, n, entry);
  MessageText text;
  if (msg_read_text(fd, n, text)) {
    if (text.line_count < 1 || text.line_count > kMsgMaxLines + 1) std::abort();
    for (int i = 0; i < text.line_count; ++i)
      if (text.lines[i].length > kMsgLineMax) std::abort();
    msg_free_text(text);
  }
  if (mem_outstanding() != outstanding) std::abort();
  plat_close(fd);
  return 0;
}
