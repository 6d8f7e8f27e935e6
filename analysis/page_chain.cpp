// The page chain of the report viewers.
#include "analysis/page_chain.h"

#include "common/memory.h"

namespace {

// Keeps report pages in a doubly linked chain that grows at its end and is freed from the second
// node on, with the first node last.
PageNode* new_node() {
  auto* node = static_cast<PageNode*>(mem_alloc(sizeof(PageNode)));
  *node = PageNode{};
  return node;
}

}  // namespace

void rpt_new_page_chain(PageNode** first) { *first = new_node(); }

PageNode* rpt_append_page(PageNode* current) {
  PageNode* node = new_node();
  node->prev = current;
  current->next = node;
  return node;
}

void rpt_free_page_chain(PageNode** first) {
  if (!*first) return;
  PageNode* node = (*first)->next;
  while (node) {
    // The link is read before mem_free, as the node may not be touched afterwards.
    PageNode* following = node->next;
    mem_free(node);
    node = following;
  }
  mem_free(*first);
  *first = nullptr;
}
