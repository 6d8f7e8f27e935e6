// Counting allocator.
#include "common/memory.h"

#include <cstdlib>

#include "common/frame.h"

namespace {
long g_allocations = 0;
long g_frees = 0;
}  // namespace

void* mem_alloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) mem_fatal_exit();
  ++g_allocations;
  return p;
}

void* mem_alloc_zeroed(size_t count, size_t size) {
  if (size && count > static_cast<size_t>(-1) / size) mem_fatal_exit();
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) mem_fatal_exit();
  ++g_allocations;
  return p;
}

void mem_free(void* block) {
  if (!block) return;
  ++g_frees;
  std::free(block);
}

long mem_outstanding() { return g_allocations - g_frees; }
