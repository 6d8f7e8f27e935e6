// The report page viewer: one screen page at a time, the pages kept in a
// chain so that paging back lists a page again from its first record.
#include <cstdint>

#include "analysis/page_chain.h"
#include "analysis/report_pages.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/report_checks.h"
#include "platform/tables/tables.h"

namespace {

// Shows a report on screen page by page through the functions of a ReportModule and turns key
// presses into paging, printing, generating again or leaving. Each visited page has a chain node
// with its first record and line count, so paging back goes to that record and lists the page
// again. The table position is shared state: a listing leaves it on the page's last record, and
// the step to a new page starts from there.
constexpr int16_t kEsc = 27;
constexpr int16_t kCtrlP = 16;

// A lister gives -1 once it meets the end of the list, so the last page is not full even when it
// shows 17 lines, and PgDn beeps there.
bool is_full(const PageNode* node) { return node->lines >= RPT_SCREEN_PAGE_LINES; }

void check_date(const ReportModule& module, ReportDateCheck when, std::string_view date_text) {
  if (module.date_check == when) rpt_check_data_date(module.weekly_date_check, date_text);
}

int16_t list_page(const ReportModule& module, int page, int16_t& escape) {
  return module.list_body(0, page, RPT_SCREEN_PAGE_LINES, escape);
}

}  // namespace

int rpt_turn_page(int16_t scan_code, int full, PageNode*& node, int& page,
                  const std::function<void()>& to_next_first) {
  if (scan_code == RPT_KEY_PGUP) {
    if (page <= 1 || !node->prev) {
      snd_beep();
      return 0;
    }
    node = node->prev;
    tbl_go(node->record);
    --page;
    return 1;
  }
  if (scan_code != RPT_KEY_PGDN) return 0;
  if (!full) {
    snd_beep();
    return 0;
  }
  // After paging from 3 back to 1, PgDn takes the kept node of page 2; a node is appended only
  // past the last one, so no page gets a second node.
  if (node->next) {
    node = node->next;
    tbl_go(node->record);
  } else {
    // The lister left the table on this page's last record.
    if (to_next_first) to_next_first();
    else tbl_skip(1);
    node = rpt_append_page(node);
    node->record = tbl_recno();
  }
  ++page;
  return 1;
}

const char* rpt_page_prompt(int page, int full) {
  if (page <= 1)
    return full ? "Press PgDn to view, P to print, G to generate report, or ESC to exit."
                : "Press P key to print report, G key to generate report, or ESCape key to exit.";
  return full ? "Press PgUp or PgDn to view, P to print, G to generate report, or ESC to exit."
              : "Press PgUp to view, P to print, G to generate report, or ESC to exit.";
}

void rpt_show_page_prompt(int page, int full) {
  scr_set_cursor(24, 0);
  scr_put_cells(80, ' ', prompt_fg(), prompt_bg());
  scr_center_text(rpt_page_prompt(page, full), prompt_fg(), prompt_bg());
}

int16_t rpt_view_pages(const ReportModule& module, std::string_view date_text, int16_t& regenerate,
                       const ReportCriteria& criteria) {
  scr_cursor_shape(1, 0, 0);
  module.show_header(date_text, criteria);
  check_date(module, RPT_DATE_CHECK_BEFORE_LIST, date_text);

  PageNode* first = nullptr;
  rpt_new_page_chain(&first);
  // An empty report shows the lister's empty-report text.
  module.first_record();
  first->record = tbl_recno();
  PageNode* node = first;
  int page = 1;
  int16_t escape = 0;
  // ESC during this first listing sets `escape`: the key loop is skipped and the result is 1 with
  // `regenerate` 0.
  node->lines = list_page(module, page, escape);
  check_date(module, RPT_DATE_CHECK_AFTER_LIST, date_text);

  int16_t again = 0;
  bool leave = false;
  while (!escape && !leave && !again) {
    rpt_show_page_prompt(page, is_full(node));
    int16_t code = 0;
    const int kind = kbd_read_key(code);
    if (kind == 0) {
      if (code == 'P' || code == 'p' || code == kCtrlP) {
        // The print result is not used: finished or stopped, the viewer ends, as the print has
        // moved the table away from the page shown.
        rpt_print_pages(module, date_text, criteria);
        leave = true;
      } else if (code == 'G' || code == 'g') {
        again = 1;
      } else if (code == kEsc) {
        leave = true;
      }
    } else if (rpt_turn_page(code, is_full(node), node, page)) {
      node->lines = list_page(module, page, escape);
    }
  }

  // Freed from `first`, since `node` may stand anywhere in the chain.
  rpt_free_page_chain(&first);
  scr_cursor_shape(0, 12, 13);
  regenerate = again;
  return again ? 0 : 1;
}
