// The counting allocator: every allocation of the system goes through it,
// counted, with an integrity check of the live blocks on request.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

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

// The allocations of a computation on a worker thread, counted apart and
// added to the totals by the main thread when it takes the result, in the
// order the one-thread run makes them, so the counts stay the same whatever
// the threads do. A failed allocation hands the job back (plat_hand_back)
// instead of ending the program: the main thread then does it again itself.
struct MemoryTally {
  long allocations = 0, frees = 0;
  std::vector<bool> large;  // per allocation: a request the give-back counts at once
};
// From now on this thread counts into `tally` (nullptr: the totals again).
void mem_tally_begin(MemoryTally* tally);
// Adds a finished tally to the totals. False, adding nothing, when the
// failure seam would have struck inside it: the main thread must then make
// those allocations itself.
bool mem_tally_merge(const MemoryTally& tally);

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
