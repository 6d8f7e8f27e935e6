// A private working directory for a fuzz target's files, and the input
// written there as a file.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void fuzz_enter_workdir() {
  char pattern[] = "/tmp/orv_fuzz_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
}

inline bool fuzz_write_file(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
