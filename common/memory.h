// The counting allocator: every allocation of the system goes through it,
// counted, with an integrity check of the live blocks on request.
#pragma once
#include <cstddef>
#include <string_view>

// Never returns null: an exhausted heap ends the program (fatal memory
// screen). A set heap-check flag checks every live block afterwards.
void* mem_alloc(size_t size, int heap_check = 0);
void* mem_alloc_zeroed(size_t count, size_t size, int heap_check = 0);
// Ends the program (exit code -1) for a pointer that is not a live block; 0.
int mem_free(void* block, int heap_check = 0);
// Checks the guard word after each live block and updates the statistics;
// a damaged block ends the program with exit code -1.
void mem_check_heap();
// Writes the counts to a file: the close result, or 0 when it cannot be opened.
int mem_write_report(std::string_view path);

struct MemoryStats {
  long allocations = 0;
  long frees = 0;
  long max_heap_bytes = 0;   // largest sum of live blocks seen by a check
  long max_free_block = 0;   // no equivalent here: stays 0
  long give_backs = 0;       // times free heap segments were given back
};
const MemoryStats& mem_stats();

// Allocations minus frees so far.
long mem_outstanding();
// Test seam: the nth allocation from now fails (0: none).
void mem_test_fail_allocation(long n);

// A zeroed object from the counting allocator, freed with the scope (the
// large working arrays of the computations).
template <typename T>
struct MemObject {
  T* p = static_cast<T*>(mem_alloc_zeroed(1, sizeof(T)));
  MemObject() = default;
  ~MemObject() { mem_free(p); }
  MemObject(const MemObject&) = delete;
  MemObject& operator=(const MemObject&) = delete;
  T& operator*() { return *p; }
  T* operator->() { return p; }
};
