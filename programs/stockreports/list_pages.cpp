// The single-list viewer and printer.
#include "programs/stockreports/list_pages.h"

#include "analysis/page_chain.h"
#include "common/keyboard.h"
#include "common/printer.h"
#include "market/report_checks.h"
#include "platform/tables/tables.h"

namespace {

constexpr int kPrintedPageLines = 59;
constexpr int16_t kEsc = 27;
constexpr int16_t kCtrlP = 16;

bool budgeted(const ListReport& r) { return r.budget != RPT_NO_BUDGET; }

// The line limit of a screen page: what is left of the budget when the
// pages before it were full.
int page_limit(const ListReport& r, int page) {
  if (!budgeted(r)) return r.page_lines;
  const long left = static_cast<long>(r.budget) - static_cast<long>(r.page_lines) * (page - 1);
  if (left <= 0) return 0;
  return left < r.page_lines ? static_cast<int>(left) : r.page_lines;
}

bool belongs(const ListReport& r) { return !r.belongs || r.belongs(); }

// The current record can be listed: the order and the list go on.
bool listable(const ListReport& r) { return !tbl_eof() && !(r.ends && r.ends()); }

// One record on in the list's direction: false past either end.
bool step(const ListReport& r) {
  return tbl_skip(r.backward ? -1 : 1) == TBL_OK && !tbl_eof();
}

// Lists from the current record up to the limit; the lines written, or -1
// when the list ends on this page. The table stays on the page's last
// record.
int16_t list_page(const ListReport& r, int print, int page, int limit, int16_t& escape) {
  if (!print && r.clear_body) r.clear_body();
  int16_t lines = 0;
  bool more = limit > 0 && listable(r);
  while (more) {
    if (belongs(r)) {
      r.write_line(print, r.body_top + lines);
      ++lines;
      if (kbd_escape_pressed()) {
        escape = 1;
        return lines;
      }
      if (lines >= limit) break;
    }
    more = step(r) && listable(r);
  }
  if (lines == 0) {
    if (page == 1) r.write_empty(print);
    return -1;
  }
  if (!more) return -1;
  // Is there a further line? The next page starts after this one.
  const int32_t last = tbl_recno();
  bool further = false;
  while (!further && step(r) && listable(r)) further = belongs(r);
  tbl_go(last);
  return further ? lines : -1;
}

// A page is followed by another when it was full and the budget has lines
// left.
int page_full(const ListReport& r, const PageNode* node, int page) {
  if (node->lines < r.page_lines) return 0;
  return !budgeted(r) || static_cast<long>(page) * r.page_lines < r.budget;
}

int16_t print_pages(const ListReport& r) {
  if (const int16_t error = r.position()) return error;
  int page = 1, used = 0;
  long left = r.budget;
  for (;;) {
    if (used == 0) {
      r.print_header(page);
      used = r.header_lines;
    }
    const int room = kPrintedPageLines - used;
    int limit = room;
    if (budgeted(r)) limit = left < room ? static_cast<int>(left < 0 ? 0 : left) : room;
    int16_t escape = 0;
    const int16_t lines = list_page(r, 1, page, limit, escape);
    if (escape) return 1;
    if (lines < 0 || lines < limit) return 0;
    if (budgeted(r) && (left -= lines) <= 0) return 0;
    used += lines;
    if (used >= kPrintedPageLines) {
      // The listing left the table on the last record it printed.
      step(r);
      prn_form_feed();
      used = 0;
      ++page;
    }
  }
}

}  // namespace

int16_t rpt_position_list(int table, int index, int16_t (*first)()) {
  tbl_select(table);
  if (const int selected = tbl_index_select(index)) return static_cast<int16_t>(selected);
  const int16_t found = first();
  return found == 1 ? 0 : found;
}

int16_t rpt_view_list(const ListReport& r, std::string_view date_text, int16_t& regenerate) {
  r.show_header();
  PageNode* first = nullptr;
  rpt_new_page_chain(&first);
  const bool positioned = r.position() == 0;
  first->record = tbl_recno();
  PageNode* node = first;
  int page = 1;
  int16_t escape = 0;
  node->lines = positioned ? list_page(r, 0, page, page_limit(r, page), escape) : -1;
  rpt_check_data_date(r.weekly, date_text);

  int16_t again = 0;
  bool leave = false;
  while (!escape && !leave && !again) {
    const int full = page_full(r, node, page);
    rpt_show_page_prompt(page, full);
    int16_t code = 0;
    const int kind = kbd_read_key(code);
    if (kind == 0) {
      if (code == 'P' || code == 'p' || code == kCtrlP) {
        rpt_print_list(r);
        leave = true;
      } else if (code == 'G' || code == 'g') {
        again = 1;
      } else if (code == kEsc) {
        leave = true;
      }
    } else if (kind == 1 && rpt_turn_page(code, full, node, page, [&r] { step(r); })) {
      node->lines = list_page(r, 0, page, page_limit(r, page), escape);
    }
  }
  rpt_free_page_chain(&first);
  regenerate = again;
  return 0;
}

int16_t rpt_print_list(const ListReport& r) {
  return rpt_print_framed(r.box, r.print_title, [&] { return print_pages(r); });
}
