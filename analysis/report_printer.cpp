// The report page printer: the whole report page by page under a
// "Printing" box, each page with its header and a form feed; the print
// frame and the product line every report's pages share.
#include <cstdint>
#include <string>

#include "analysis/report_pages.h"
#include "common/memory.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/params.h"
#include "platform/tables/tables.h"

namespace {

constexpr int kPageNumberEnd = 76;

int16_t print_report(const ReportModule& module, std::string_view date_text,
                     const ReportCriteria& criteria) {
  module.first_record();
  int page = 1;
  int used = 0;
  for (;;) {
    if (used == 0) {
      module.print_header(page, date_text, criteria);
      used = RPT_PRINT_HEADER_LINES;
    }
    const int limit = RPT_PRINTED_PAGE_LINES - used;
    int16_t escape = 0;
    const int16_t lines = module.list_body(1, page, limit, escape);
    if (escape) return 1;
    if (lines < limit) return 0;
    used += lines;
    if (used >= RPT_PRINTED_PAGE_LINES) {
      // The lister left the table on the last record it printed.
      tbl_skip(1);
      prn_form_feed();
      used = 0;
      ++page;
    }
  }
}

}  // namespace

int16_t rpt_print_framed(const PrintBox& box, std::string_view title,
                         const std::function<int16_t()>& pages) {
  auto* saved =
      static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(box.top, box.left, box.bottom, box.right)));
  scr_save_rect(box.top, box.left, box.bottom, box.right, saved);
  scr_scroll_window(0, text_fg(), text_bg(), box.top, box.left, box.bottom, box.right, 0);
  scr_draw_box(box.top, box.bottom, box.left, box.right, 3, frame_fg(), frame_bg(), frame_fg(),
               title);
  scr_write_at(13, 32, text_fg() + 16, text_bg(), "Printing......");

  int16_t result = 1;
  if (!prm_params.printer_check || prn_wait_ready() == 0) {
    prn_reset();
    if (prn_is_laserjet()) prn_laserjet_setup();
    result = pages();
    // Stopped or not, the page goes out and the LaserJet is reset.
    prn_form_feed();
    if (prn_is_laserjet()) {
      prn_escape();
      prn_put_string("E");
    }
  }

  scr_restore_rect(box.top, box.left, box.bottom, box.right, saved);
  mem_free(saved);
  return result;
}

void rpt_print_title_line(int page) {
  prn_put_centered("ORV Lodestock");
  const std::string number = std::to_string(page);
  const int width = static_cast<int>(number.size());
  prn_put_at_column(72 - width, "Page");
  prn_put_at_column(kPageNumberEnd + 1 - width, number);
  rpt_end_print_line();
}

void rpt_end_print_line() { prn_put_at_column(81, ""); }

void rpt_print_centered_line(std::string_view text) {
  prn_put_centered(text);
  rpt_end_print_line();
}

void rpt_print_blank_line() { rpt_end_print_line(); }

int16_t rpt_print_pages(const ReportModule& module, std::string_view date_text,
                        const ReportCriteria& criteria) {
  return rpt_print_framed(RPT_PRINT_BOX, module.print_box_title,
                          [&] { return print_report(module, date_text, criteria); });
}
