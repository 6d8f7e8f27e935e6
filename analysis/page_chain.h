// The chain of pages a report viewer has shown, kept so that the user can
// page back and forward again over the same records.
#pragma once
#include <cstdint>

struct PageNode {
  int32_t record = 0;  // record number of the page's first record
  int16_t lines = 0;   // lines the body lister wrote, or -1 at the end of the table
  PageNode* next = nullptr;
  PageNode* prev = nullptr;
};

// The first node, unlinked. Nodes come from the counting allocator, which
// ends the program when it has none.
void rpt_new_page_chain(PageNode** first);
// A zero-filled node after `current` (whose next link must be null).
PageNode* rpt_append_page(PageNode* current);
// Frees every node reached from the first; the pointer becomes null.
void rpt_free_page_chain(PageNode** first);
