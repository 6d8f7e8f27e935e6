// Test program for the library paths that end a program: run headless by
// the common library's tests, one mode per run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_error.h"
#include "common/frame.h"
#include "common/memory.h"
#include "platform/files.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fresh-fds") {
    // As if started with descriptors 3 and 4 closed.
    ::close(3);
    ::close(4);
  }
  frame_start(argc, argv);
  if (mode == "fresh-fds") {
    int fd = plat_open("D.DAT", O_RDONLY);
    std::FILE* f = plat_fopen("D.DAT", "rb");
    std::printf("handle %d stream %d\n", ferr_check_open_handle(fd, "D.DAT", 0),
                ferr_check_open_stream(f, "D.DAT", 0));
  } else if (mode == "fail-alloc") {
    mem_test_fail_allocation(3);
    for (int i = 0; i < 3; ++i) mem_alloc(16);
    std::printf("allocation returned\n");
  } else if (mode == "overflow") {
    mem_alloc_zeroed(SIZE_MAX / 2, 4);
    std::printf("allocation returned\n");
  } else if (mode == "report") {
    void* a = mem_alloc(10);
    void* b = mem_alloc_zeroed(4, 8);
    mem_alloc(0);
    mem_free(a);
    mem_free(b);
    std::printf("report %d\n", mem_write_report("M.TXT"));
  } else if (mode == "damage") {
    auto* p = static_cast<char*>(mem_alloc(8));
    mem_free(mem_alloc(4, 1));  // a check of a sound heap passes
    std::memset(p, 'x', 9);     // one byte too many
    mem_alloc(4, 1);
    std::printf("damage not found\n");
  } else if (mode == "bad-free") {
    static char not_ours[8];
    mem_free(not_ours);
    std::printf("bad pointer freed\n");
  }
  plat_exit(0);
}
