// Fuzz target set-up: a private working directory and a headless platform
// whose dialogs never wait.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/dialog_wait.h"
#include "platform/runtime.h"

// Gives fuzz targets a temporary directory to run in and helpers to write and read whole files
// there. The set-up does its work on the first call only, so a target can call it for every input.
// File names are relative, so it has to run before the helpers.
inline void fuzz_enter_workdir() {
  static bool done = false;
  if (done) return;
  done = true;
  char dir[] = "/tmp/orv_fuzz_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) abort();
  // The exit handler runs after this function has returned, so it needs a copy that outlives the
  // local array.
  static std::string made = dir;
  atexit([] {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(made, ec);
  });
  setenv("ORV_SCREEN", "/dev/null", 1);
  setenv("ORV_CLOCK", "1995-01-05 12:00:00", 1);
  setenv("ORV_KEYS", "", 1);
  plat_test_reset();
  sys_batch_run = 1;
}

inline void fuzz_write(const char* name, const uint8_t* data, size_t size) {
  FILE* f = fopen(name, "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

inline std::string fuzz_read(const char* name) {
  std::string out;
  FILE* f = fopen(name, "rb");
  if (!f) abort();
  char b[4096];
  for (size_t n; (n = fread(b, 1, sizeof b, f)) > 0;) out.append(b, n);
  fclose(f);
  return out;
}
