// In-place sort of fixed-size elements with a caller's compare function.
#pragma once
#include <cstddef>

// compare gives < 0, 0 or > 0. 1 when sorted; 0 for a bad argument.
int mem_sort(void* base, int count, int element_size, int (*compare)(const void*, const void*));
