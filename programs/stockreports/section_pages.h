// The sectioned viewer and printer of the stock reports: sections of their
// own order, test and line count, each starting on a new screen page, the
// pages kept in a chain of section page nodes.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/report_pages.h"

struct SectionPageNode {
  int32_t record = 0;  // record number of the page's first line
  int16_t lines = 0;   // lines the page showed
  int16_t section = 0;
  int16_t page = 0;    // page number within the section
  int16_t limit = 0;   // the page's line limit
  SectionPageNode* next = nullptr;
  SectionPageNode* prev = nullptr;
};

// The first node (record 0, unlinked) from the counting allocator; freeing
// takes every node reached through the next links, then the first.
void rpt_new_section_page_chain(SectionPageNode** first);
void rpt_free_section_page_chain(SectionPageNode** first);

// The line count of a section that lists every record that belongs.
constexpr int RPT_SECTION_ALL_LINES = std::numeric_limits<int>::max();

struct ReportSection {
  std::string title, heading;
  int lines = 0;          // lines the section lists; 0 or less skips it
  int index = -1;         // the section's order; -1 when it cannot be used
  bool backward = false;  // walks its order backward
  // With the order selected: puts the table on the section's first
  // candidate; 0, TBL_EOF when the order has none, else a table error.
  std::function<int16_t()> position;
  std::function<bool()> passes;  // the current record belongs
};

struct SectionedReport {
  int table = -1;
  std::vector<ReportSection> sections;
  std::function<void()> show_header;
  // The current record's line of section `section` (0-based): on the screen
  // at the row, or on paper.
  std::function<void(int section, int print, int row)> write_line;
  std::function<void(int page)> print_header;  // six lines, counted seven
  int printed_page_lines = 60;
  // On paper every section after the first starts a new page (after a
  // blank line), not only one that does not fit.
  bool section_per_page = false;
  PrintBox box = RPT_PRINT_BOX;
  std::string print_title;
  int weekly = 0;
};

// Screen rows of a sectioned page.
constexpr int RPT_SECTION_TITLE_ROW = 5;
constexpr int RPT_SECTION_BODY_TOP = 8;
constexpr int RPT_SECTION_PAGE_LINES = 15;

// True when some section has lines to list.
bool rpt_any_section(const SectionedReport& report);
// The viewer: 0 when left with ESC or after printing, 0 with `regenerate`
// 1 for G. Nothing is shown when no section has lines.
int16_t rpt_view_sections(const SectionedReport& report, std::string_view date_text,
                          int16_t& regenerate);
// The sections on paper: 0, or 1 when stopped or given up. Nothing is sent
// when no section has lines.
int16_t rpt_print_sections(const SectionedReport& report);
