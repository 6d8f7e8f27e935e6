// A private working directory for a fuzz target's files.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

inline void fuzz_enter_workdir() {
  char pattern[] = "/tmp/orv_fuzz_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
}
