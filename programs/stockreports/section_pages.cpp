// The sectioned viewer and printer.
#include "programs/stockreports/section_pages.h"

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/printer.h"
#include "common/screen.h"
#include "market/report_checks.h"
#include "platform/tables/tables.h"
#include "programs/stockreports/report_screens.h"

namespace {

constexpr int16_t kEsc = 27;
constexpr int16_t kCtrlP = 16;
constexpr int kNoTickerRow = RPT_SECTION_BODY_TOP + 5;

bool shown(const SectionedReport& r, int s) {
  // The bounds are tested before the vector is indexed, so -1 or a number past the end simply
  // counts as not shown. A section with lines but no usable order is passed over as well.
  return s >= 0 && s < static_cast<int>(r.sections.size()) && r.sections[s].lines > 0 &&
         r.sections[s].index >= 0;
}

// The next section with lines after `s` (from the first for -1), or -1.
int next_shown(const SectionedReport& r, int s) {
  for (int n = s + 1; n < static_cast<int>(r.sections.size()); ++n)
    if (shown(r, n)) return n;
  return -1;
}

int last_shown(const SectionedReport& r) {
  int last = -1;
  for (int s = next_shown(r, -1); s >= 0; s = next_shown(r, s)) last = s;
  return last;
}

bool select_order(const SectionedReport& r, int s) {
  // The order belongs to the selected table, so the table is selected first, and the order is left
  // alone when that fails.
  return tbl_select(r.table) == 0 && tbl_index_select(r.sections[s].index) == 0;
}

// Puts the table on the section's first candidate: 0, TBL_EOF for an empty
// list, or an error.
int16_t position(const SectionedReport& r, int s) {
  if (!select_order(r, s)) return TBL_ERR_STATE;
  return r.sections[s].position();
}

// One record on in the section's direction: false at the end of the order.
bool step(const ReportSection& section) { return tbl_skip(section.backward ? -1 : 1) == TBL_OK; }

// The end-of-file test comes first, so the section's own test is not called without a current
// record.
bool passes(const ReportSection& section) { return !tbl_eof() && section.passes(); }

int limit_for(const ReportSection& section, int page) {
  // A section of 40 lines gets limits of 15, 15 and 10 for pages 1 to 3, and 0 from page 4 on.
  const long left = static_cast<long>(section.lines) - static_cast<long>(page - 1) * RPT_SECTION_PAGE_LINES;
  if (left <= 0) return 0;
  return left < RPT_SECTION_PAGE_LINES ? static_cast<int>(left) : RPT_SECTION_PAGE_LINES;
}

struct ScreenPage {
  int16_t lines = 0;
  int32_t last_record = 0;
};

// Draws a page of the section from the current record: the lines shown.
// `listable` is false when the section has nothing from here on.
ScreenPage draw_page(const SectionedReport& r, const SectionPageNode& node, bool listable,
                     int16_t& escape) {
  const ReportSection& section = r.sections[node.section];
  scr_scroll_window(0, rpt_page_fg(), rpt_page_bg(), RPT_SECTION_TITLE_ROW, 2, 22, 78, 0);
  rpt_center_in_box(RPT_SECTION_TITLE_ROW, section.title);
  rpt_center_in_box(RPT_SECTION_TITLE_ROW + 1, section.heading);
  ScreenPage page;
  // Set before the loop so that a page without lines still holds a record number; each written
  // line then replaces it.
  page.last_record = tbl_recno();
  // The loop stops at the first record that fails the test instead of looking further, so a
  // section's records must lie together in its order from its first candidate on.
  while (listable && page.lines < node.limit && passes(section)) {
    r.write_line(node.section, 0, RPT_SECTION_BODY_TOP + page.lines);
    ++page.lines;
    page.last_record = tbl_recno();
    // ESC during drawing leaves a partly filled page and sets the flag that ends the viewer's key
    // loop.
    if (kbd_escape_pressed()) {
      escape = 1;
      break;
    }
    // A full page ends without a step, which leaves the table on the last line written.
    if (page.lines >= node.limit || !step(section)) break;
  }
  if (page.lines == 0 && node.page == 1) rpt_center_in_box(kNoTickerRow, kNoTickerText);
  return page;
}

SectionPageNode* append_node(SectionPageNode* current) {
  auto* node = static_cast<SectionPageNode*>(mem_alloc(sizeof(SectionPageNode)));
  *node = SectionPageNode{};
  // The current node must be the end of the chain: its next link is overwritten, and nodes behind
  // it would be lost to both paging and freeing.
  node->prev = current;
  current->next = node;
  return node;
}

// A new section's first page in `node`; false when its order cannot be used.
bool start_section(const SectionedReport& r, int s, SectionPageNode& node, bool& listable) {
  // Positioning comes first because the record number kept below is that of the section's first
  // candidate. An empty list still makes a page, which then shows the no-ticker text.
  const int16_t result = position(r, s);
  listable = result == 0;
  node.section = static_cast<int16_t>(s);
  node.page = 1;
  node.limit = static_cast<int16_t>(limit_for(r.sections[s], 1));
  node.record = tbl_recno();
  return result == 0 || result == TBL_EOF;
}

void show_prompt(const SectionedReport& r, const SectionPageNode& node) {
  const bool first = node.section == next_shown(r, -1) && node.page == 1;
  const bool last = node.section == last_shown(r);
  // This compares with the full 15 lines and not with the node's limit, so a last section of 10
  // lines counts as short here although it reached its limit of 10.
  const bool short_page = node.lines < RPT_SECTION_PAGE_LINES;
  // A short first page is the only page only when no section follows it.
  rpt_show_page_prompt(first ? 1 : 2, !(short_page && last));
}

}  // namespace

void rpt_new_section_page_chain(SectionPageNode** first) {
  auto* node = static_cast<SectionPageNode*>(mem_alloc(sizeof(SectionPageNode)));
  *node = SectionPageNode{};
  *first = node;
}

void rpt_free_section_page_chain(SectionPageNode** first) {
  if (!first || !*first) return;
  // Freeing starts at the second node and reads each next link before its node is released. The
  // first goes last, and the caller's pointer is cleared, so a second call does nothing.
  SectionPageNode* node = (*first)->next;
  while (node) {
    SectionPageNode* next = node->next;
    mem_free(node);
    node = next;
  }
  mem_free(*first);
  *first = nullptr;
}

bool rpt_any_section(const SectionedReport& r) { return next_shown(r, -1) >= 0; }

// Keeps one node for each page opened, so that paging back returns to a stored record instead of
// walking the order in reverse. New nodes are added only at the end of the chain, and all of them
// are freed at the single exit below the loop.
int16_t rpt_view_sections(const SectionedReport& r, std::string_view date_text,
                          int16_t& regenerate) {
  regenerate = 0;
  const int start = next_shown(r, -1);
  if (start < 0) return 0;
  r.show_header();
  SectionPageNode* first = nullptr;
  rpt_new_section_page_chain(&first);
  SectionPageNode* node = first;
  bool listable = false;
  start_section(r, start, *node, listable);
  int16_t escape = 0;
  ScreenPage shown_page = draw_page(r, *node, listable, escape);
  node->lines = shown_page.lines;
  rpt_check_data_date(r.weekly, date_text);

  // Redraws a kept page from its first record.
  auto redraw = [&](SectionPageNode* to) {
    node = to;
    // The page left behind may belong to another section, so the order is selected again before
    // going to the stored record. A page that showed no lines is redrawn as empty, without trying
    // its record.
    const bool usable = select_order(r, node->section);
    if (usable) tbl_go(node->record);
    shown_page = draw_page(r, *node, usable && node->lines > 0, escape);
    node->lines = shown_page.lines;
  };
  // A following section's first page, or false (a beep) when none is left.
  auto open_next_section = [&]() {
    const int s = next_shown(r, node->section);
    if (s < 0) return false;
    // Node is moved to the added page before drawing, since the drawing and the line count both
    // work on it.
    SectionPageNode* added = append_node(node);
    bool usable = false;
    start_section(r, s, *added, usable);
    node = added;
    shown_page = draw_page(r, *node, usable, escape);
    node->lines = shown_page.lines;
    return true;
  };

  int16_t again = 0;
  bool leave = false;
  // The flag escape can already be set by the first drawing, in which case no key is read at all.
  while (!escape && !leave && !again) {
    show_prompt(r, *node);
    int16_t code = 0;
    const int kind = kbd_read_key(code);
    if (kind == 0) {
      if (code == 'P' || code == 'p' || code == kCtrlP) {
        // The print result is not passed on: the viewer closes with 0 whether printing finished or
        // was stopped.
        rpt_print_sections(r);
        leave = true;
      } else if (code == 'G' || code == 'g') {
        again = 1;
      } else if (code == kEsc) {
        leave = true;
      }
      continue;
    }
    if (kind != 1) continue;
    const ReportSection& section = r.sections[node->section];
    const bool short_page = node->lines < node->limit;
    if (code == RPT_KEY_PGUP) {
      if (!node->prev) snd_beep();
      else redraw(node->prev);
    } else if (code == RPT_KEY_PGDN) {
      // A page counts as short here when it fell below its own limit, meaning the records ran out
      // before the section's line count did.
      if (short_page && node->section == last_shown(r)) {
        snd_beep();
      } else if (node->next) {
        redraw(node->next);
      } else if (short_page ||
                 static_cast<long>(node->page) * RPT_SECTION_PAGE_LINES >= section.lines) {
        if (!open_next_section()) snd_beep();
      } else {
        // The section goes on after the page's last line, when it has one.
        const bool more = select_order(r, node->section) &&
                          tbl_go(shown_page.last_record) == 0 && step(section) && passes(section);
        // The test above has already moved the table onto the first record of the new page, so its
        // number is taken here without another step. When no record follows, paging goes on to the
        // next section.
        if (more) {
          const int page = node->page + 1;
          SectionPageNode* added = append_node(node);
          added->section = node->section;
          added->page = static_cast<int16_t>(page);
          added->limit = static_cast<int16_t>(limit_for(section, page));
          added->record = tbl_recno();
          node = added;
          shown_page = draw_page(r, *node, true, escape);
          node->lines = shown_page.lines;
        } else if (!open_next_section()) {
          snd_beep();
        }
      }
    }
  }
  rpt_free_section_page_chain(&first);
  regenerate = again;
  return 0;
}

namespace {

struct PrintState {
  const SectionedReport& report;
  int page = 1;
  int used = 0;  // counted lines of the page

  // The header's lines are counted at once, so used always includes them and room() gives what is
  // left for the body.
  void start_page() {
    report.print_header(page);
    used = RPT_PRINT_HEADER_LINES;
  }
  // The section heading is not repeated here; callers write it after the break, because the new
  // page may begin with a different section.
  void new_page() {
    prn_form_feed();
    ++page;
    start_page();
  }
  void heading(const ReportSection& section) {
    rpt_print_centered_line(section.title);
    rpt_print_centered_line(section.heading);
    used += 2;
  }
  int room() const { return report.printed_page_lines - used; }
};

}  // namespace

int16_t rpt_print_sections(const SectionedReport& r) {
  if (!rpt_any_section(r)) return 0;
  // The page header is held back until the first section whose order can be used, and one section
  // follows another on the same page while it fits. Returning 1 reports that ESC stopped the
  // printing.
  return rpt_print_framed(r.box, r.print_title, [&]() -> int16_t {
    PrintState p{r};
    bool started = false;
    for (int s = next_shown(r, -1); s >= 0; s = next_shown(r, s)) {
      const ReportSection& section = r.sections[s];
      const int16_t positioned = position(r, s);
      if (positioned != 0 && positioned != TBL_EOF) continue;  // an order that cannot be used
      // The walk starts from this test, so a first candidate that doesn't belong makes the section
      // count as empty.
      const bool any = positioned == 0 && passes(section);
      // An empty section still takes its heading and the text between blanks.
      const int wanted = any ? section.lines : 3;
      if (!started) {
        p.start_page();
        started = true;
      } else if (p.used > RPT_PRINT_HEADER_LINES) {
        if (p.room() > 0) {
          rpt_print_blank_line();
          ++p.used;
        }
        // Two lines are reserved for the heading. On a 60-line page with 41 used, 19 are left, so
        // a section of 17 lines stays and one of 18 starts a new page. A section set to
        // RPT_SECTION_ALL_LINES therefore always starts one, unless it is the first.
        if (r.section_per_page || p.room() - 2 < wanted) p.new_page();
      }
      p.heading(section);
      if (!any) {
        rpt_print_blank_line();
        rpt_print_centered_line(kNoTickerText);
        rpt_print_blank_line();
        p.used += 3;
        continue;
      }
      long left = section.lines;
      bool more = true;
      while (more && left > 0) {
        // Tested before a line and not after it, so a page that fills exactly with the section's
        // last line isn't followed by a page holding only a heading.
        if (p.room() <= 0) {
          p.new_page();
          p.heading(section);
        }
        r.write_line(s, 1, 0);
        ++p.used;
        --left;
        if (kbd_escape_pressed()) return 1;
        // The step must come before the test, which looks at the record just reached.
        more = step(section) && passes(section);
      }
    }
    return 0;
  });
}
