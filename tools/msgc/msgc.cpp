// msgc SOURCE OUTPUT: compiles a message file source to a .MSG file.
// Both paths are taken from the working directory.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/msgc/msg_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: msgc SOURCE OUTPUT\n");
    return 2;
  }
  std::FILE* in = plat_fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  std::string source;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) source.append(buffer, got);
  std::fclose(in);
  std::vector<MsgSourceEntry> entries;
  std::string error;
  if (!msgc_parse(argv[1], source, entries, error) || !msgc_write(entries, argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
