// Benchmark working directories.
#include "tools/sampledata/sample_bench.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "market/params.h"
#include "platform/runtime.h"

// Builds a throwaway sample below a fresh temporary directory, leaves the process inside it and
// registers an exit handler that deletes the tree.
void sd_enter_bench_directory(SampleOptions& o) {
  char dir[] = "/tmp/orv_bench_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  // Static because the exit handler reads it after this function has returned. Constructed before
  // std::atexit is called, it is destroyed after the handler has run.
  static std::string remove_at_exit;
  remove_at_exit = dir;
  // Headless: a dialog would show in the log and end the run.
  setenv("ORV_SCREEN", (remove_at_exit + "/screen.log").c_str(), 1);
  plat_test_reset();
  o.dir = remove_at_exit + "/W";
  std::string error;
  if (sd_generate(o, error) != 0 || chdir(o.dir.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(remove_at_exit, ec);
  });
  prm_read_params(0);
}
