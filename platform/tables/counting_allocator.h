// Standard containers of the table layer on the counting allocator, so that
// the layer's memory shows in the allocation counts like everyone else's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/memory.h"

template <typename T>
struct CountingAllocator {
  using value_type = T;
  CountingAllocator() = default;
  template <typename U>
  CountingAllocator(const CountingAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(mem_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t) { mem_free(p); }
  template <typename U>
  bool operator==(const CountingAllocator<U>&) const { return true; }
};

template <typename T>
using TblVector = std::vector<T, CountingAllocator<T>>;
using TblString = std::basic_string<char, std::char_traits<char>, CountingAllocator<char>>;
