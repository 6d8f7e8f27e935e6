// The report page printer: the whole report page by page under a
// "Printing" box, each page with its header and a form feed.
#include <cstdint>

#include "analysis/report_pages.h"
#include "common/memory.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/params.h"
#include "platform/tables/tables.h"

namespace {

constexpr int kTop = 10, kLeft = 20, kBottom = 15, kRight = 60;

int16_t print_report(const ReportModule& module, std::string_view date_text,
                     const ReportCriteria& criteria) {
  prn_reset();
  if (prn_is_laserjet()) prn_laserjet_setup();
  module.first_record();

  int16_t result = 0;
  int page = 1;
  int used = 0;
  bool finished = false;
  while (!finished) {
    if (used == 0) {
      module.print_header(page, date_text, criteria);
      used = RPT_PRINT_HEADER_LINES;
    }
    const int limit = RPT_PRINTED_PAGE_LINES - used;
    int16_t escape = 0;
    const int16_t lines = module.list_body(1, page, limit, escape);
    if (escape) {
      result = 1;
      break;
    }
    if (lines < limit) {
      finished = true;
    } else {
      used += lines;
    }
    if (used >= RPT_PRINTED_PAGE_LINES && !finished) {
      // The lister left the table on the last record it printed.
      tbl_skip(1);
      prn_form_feed();
      used = 0;
      ++page;
    }
  }

  prn_form_feed();
  if (prn_is_laserjet()) {
    prn_escape();
    prn_put_string("E");
  }
  return result;
}

}  // namespace

int16_t rpt_print_pages(const ReportModule& module, std::string_view date_text,
                        const ReportCriteria& criteria) {
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_scroll_window(0, text_fg(), text_bg(), kTop, kLeft, kBottom, kRight, 0);
  scr_draw_box(kTop, kBottom, kLeft, kRight, 3, frame_fg(), frame_bg(), frame_fg(),
               module.print_box_title);
  scr_write_at(13, 32, text_fg() + 16, text_bg(), "Printing......");

  int16_t result = 1;
  if (!prm_params.printer_check || prn_wait_ready() == 0)
    result = print_report(module, date_text, criteria);

  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
  return result;
}
