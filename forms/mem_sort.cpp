// Partition sort with the middle element as pivot.
#include "forms/mem_sort.h"

#include <cstring>

#include "common/memory.h"

namespace {

struct Sorter {
  unsigned char* base;
  size_t size;
  int (*compare)(const void*, const void*);
  unsigned char* pivot;
  unsigned char* swap;

  unsigned char* at(int i) const { return base + static_cast<size_t>(i) * size; }

  void exchange(int i, int j) {
    std::memcpy(swap, at(i), size);
    std::memcpy(at(i), at(j), size);
    std::memcpy(at(j), swap, size);
  }

  void sort(int low, int high) {
    // The smaller side recurses, the larger loops: the depth stays logarithmic.
    while (low < high) {
      std::memcpy(pivot, at(low + (high - low) / 2), size);
      int i = low, j = high;
      while (i <= j) {
        // Bounded scans: a compare that is not a true order cannot run off.
        while (i < high && compare(at(i), pivot) < 0) ++i;
        while (j > low && compare(pivot, at(j)) < 0) --j;
        if (i <= j) {
          if (i != j) exchange(i, j);
          ++i;
          --j;
        }
      }
      if (j - low < high - i) {
        sort(low, j);
        low = i;
      } else {
        sort(i, high);
        high = j;
      }
    }
  }
};

}  // namespace

int mem_sort(void* base, int count, int element_size, int (*compare)(const void*, const void*)) {
  if (count < 0 || element_size <= 0 || !compare) return 0;
  if (count < 2) return 1;
  if (!base) return 0;
  Sorter s{static_cast<unsigned char*>(base), static_cast<size_t>(element_size), compare, nullptr,
           nullptr};
  s.pivot = static_cast<unsigned char*>(mem_alloc(s.size));
  s.swap = static_cast<unsigned char*>(mem_alloc(s.size));
  s.sort(0, count - 1);
  mem_free(s.swap);
  mem_free(s.pivot);
  return 1;
}
