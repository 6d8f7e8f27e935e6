// The counting allocator: every allocation of the system goes through it.
#pragma once
#include <cstddef>

// Never returns null: an exhausted heap ends the program (fatal memory screen).
void* mem_alloc(size_t size);
void* mem_alloc_zeroed(size_t count, size_t size);
void mem_free(void* block);
// Allocations minus frees so far.
long mem_outstanding();
