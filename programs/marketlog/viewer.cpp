// The Market Log's pages on the screen and the viewer's key loop.
#include "programs/marketlog/viewer.h"

#include <algorithm>

#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/dos_services.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/report_checks.h"
#include "programs/marketlog/log_texts.h"
#include "programs/marketlog/printing.h"

namespace {

constexpr int kKeyPgUp = 73, kKeyPgDn = 81;
constexpr int kCtrlP = 16;
// Sixteen rows from here end at row 22, the last one above the bottom border.
constexpr int kGridRow = 7;
constexpr int kDividerColumn = 38;
constexpr int kHelpReportData = 46, kHelpAccess = 47, kHelpNoSectors = 48, kHelpNoTexts = 49;

int full_fg() { return scr_color(0); }
int full_bg() { return scr_color(1); }
int value_fg() { return scr_color(9); }
int box_fg() { return scr_color(13); }
int box_bg() { return scr_color(14); }
int box_title_fg() { return scr_color(15); }

void label(int row, int column, std::string_view text) {
  scr_write_at(row, column, full_fg(), full_bg(), text);
}
// Empty text leaves the cells blank as draw_frame left them. A value that is not available, such
// as the date of a header without a data day, simply does not show.
void value(int row, int column, std::string_view text) {
  if (!text.empty()) scr_write_at(row, column, value_fg(), full_bg(), text);
}

// Both kinds of page start here. The box is drawn first and then the inside, rows 1 to 22 and
// columns 1 to 78, is cleared so that nothing of the page before remains. Anything drawn earlier
// is lost, so this call must come first.
void draw_frame() {
  scr_draw_box(0, 23, 0, 79, 3, box_fg(), box_bg(), box_title_fg(),
               " ORV Trading Process - Market Log ");
  scr_scroll_window(0, full_fg(), full_bg(), 1, 1, 22, 78, 0);
}

void put_cell(int row, int column, uint8_t ch) {
  scr_set_cursor(row, column);
  scr_put_cells(1, ch, box_fg(), box_bg());
}

// The boxes go down first and the mark is written over one of them, so the order cannot be turned
// round. A code without a mark, such as -1 or 6, gives null and all the boxes stay empty, the same
// as with shown false. Market code 3 puts its mark at column 29, inside the fourth box.
void draw_grid(int row, int label_column, const char* text, int box_column, int code, bool access,
               bool shown) {
  label(row, label_column, text);
  label(row, box_column, kGridBoxes);
  const char* mark = shown ? mlog_indicator_mark(code) : nullptr;
  if (mark) value(row, mlog_indicator_column(code, access), mark);
}

// The division rounds up: 18 lines make one page, 19 make two, and no lines make none.
int page_count(const std::vector<MarketLogSectorLine>& lines) {
  return static_cast<int>((lines.size() + kSectorPageLines - 1) / kSectorPageLines);
}

// The text offers just the keys that lead somewhere: PgDn is left out when there are no sector
// pages and on the last one.
void show_prompt(int page, int pages) {
  const char* text = page == 0
      ? (pages == 0 ? "Press P key to print report, B to print blank, G key to generate report."
                    : "Press PgDn to view, P to print, B to print blank, G to generate report.")
      : (page < pages ? "Press PgUp or PgDn to view, P to print, B to print blank, or G to generate."
                      : "Press PgUp to view, P to print, B to print blank, G to generate report.");
  scr_set_cursor(24, 0);
  // The prompts differ in length, so the whole row is blanked first, and the cursor is put back
  // before the new text is centred.
  scr_put_cells(80, ' ', prompt_fg(), prompt_bg());
  scr_set_cursor(24, 0);
  scr_center_text(text, prompt_fg(), prompt_bg());
}

// Just a negative count is unavailable; 0 is a real count here and is shown as a number. The
// access count on the general page goes through mlog_count_text instead, which shows "****" for 0
// as well.
std::string count_text(int16_t count) {
  return count < 0 ? kNotAvailable : mlog_number_text(count, 3);
}

}  // namespace

void mlog_draw_general_page(const MarketLogHeader& h) {
  draw_frame();
  label(1, 2, "Date              Day of Week                  DJIA             SP");
  value(1, 8, mlog_date_text(h.data_day));
  value(1, 32, mlog_weekday_name(h.data_day));
  value(1, 53, mlog_price_text(h.djia_close, 10));
  value(1, 68, mlog_price_text(h.sp_close, 10));
  label(2, 2, "VR                        Days          Change DJIA             SP");
  value(2, 8, mlog_pair_text(h.rating_up, h.rating_down));
  // A negative age means there is no signal. Both cells then stay blank, where the pairs around
  // them would show "****".
  if (h.signal_age >= 0) {
    value(2, 20, mlog_pair_text(h.signal_up, h.signal_down));
    value(2, 33, std::to_string(h.signal_age));
  }
  value(2, 53, mlog_change_text(h.djia_change, 10));
  value(2, 68, mlog_change_text(h.sp_change, 10));
  label(3, 2, "WAL           US          Group Score          Group Delta");
  value(3, 8, mlog_pair_text(h.wal_up, h.wal_down));
  value(3, 20, mlog_pair_text(h.us_up, h.us_down));
  value(3, 40, mlog_plus_minus_text(h.score_up, h.score_down));
  value(3, 61, mlog_plus_minus_text(h.delta_up, h.delta_down));

  scr_separator_line(4, 0, 79, box_fg(), box_bg());
  // The junctions at rows 4 and 23 replace characters of the separator and of the box, so they
  // must be written after both. The line between them covers rows 5 to 22.
  put_cell(4, kDividerColumn, 194);
  for (int row = 5; row <= 22; ++row) put_cell(row, kDividerColumn, 179);
  put_cell(23, kDividerColumn, 207);

  label(5, 18, "MARKET PLOT");
  label(5, 59, "ACCESS PLOT");
  value(5, 71, mlog_count_text(h.access_count));
  label(6, 13, kGridHeading);
  label(6, 53, kGridHeading);
  for (int i = 0; i < kMarketLogCodes; ++i) {
    // The market grid shows its marks whatever the counts are. The access grid keeps its boxes
    // empty unless access_count is above 0, even when the header holds valid access codes.
    draw_grid(kGridRow + i, 2, kMarketLabels[i], 13, h.market_codes[i], false, true);
    draw_grid(kGridRow + i, 42, kAccessLabels[i], 53, h.access_codes[i], true, h.access_count > 0);
  }
}

// The page number serves the title alone; which lines appear depends on start, so the caller must
// keep the two in step. The result is the number of lines drawn.
int mlog_draw_sector_page(ViewerNotices& notices, int page, const MarketLogHeader& header,
                          const std::vector<MarketLogSectorLine>& lines, int start) {
  draw_frame();
  const int n = static_cast<int>(lines.size());
  const std::string title = n > kSectorPageLines ? "Sector Rotation - Page " + std::to_string(page)
                                                 : std::string("Sector Rotation");
  scr_set_cursor(1, 0);
  scr_center_text(title, full_fg(), full_bg());
  label(2, 11, " p  d  t [u  s  d] t  s  p     TS   DTS   up%  dn%  mdo  dmi  mfo");
  // The last page may be short: with 20 lines and start 18 the end is 20, and two rows are drawn.
  const int end = std::min(n, start + kSectorPageLines);
  bool without_texts = false;
  for (int i = start; i < end; ++i) {
    const MarketLogSectorLine& line = lines[i];
    const int row = 3 + i - start;
    // The symbol can be longer than its room on the screen. Eight characters from column 3 end at
    // column 10, just before the boxes.
    value(row, 3, line.symbol.substr(0, 8));
    label(row, 11, kSectorBoxes);
    // A code without a mark gives null, and the boxes of its word stay empty.
    for (int word = 0; word < kSectorCodes; ++word)
      if (const char* mark = mlog_sector_mark(line.codes[word]))
        value(row, mlog_sector_column(word, line.codes[word]), mark);
    if (line.has_texts()) {
      value(row, 40, line.ts);
      value(row, 46, line.dts);
      value(row, 53, mlog_joined_texts(line, "  "));
    } else {
      value(row, 43, "NO SECTOR REPORT DATA AVAILABLE");
      without_texts = true;
    }
  }
  // The totals belong to the whole list, so they appear just on the page that holds the last line,
  // directly below it. On a full page that is row 3 + 18 = 21.
  if (end == n) {
    const int row = 3 + end - start;
    label(row, 4, "totals");
    value(row, 19, count_text(header.macd_low_count));
    value(row, 25, count_text(header.macd_high_count));
  }
  // The help waits until the page is complete, so it appears over finished rows. The flag is in
  // the caller's notices, so it holds across pages for as long as the viewer runs.
  if (without_texts && !notices.no_report_data_shown) {
    notices.no_report_data_shown = true;
    msg_show(kHelpNoTexts);
  }
  return end - start;
}

// The result is 0 just for G, with regenerate set to 1, which asks the caller to generate the log
// again. ESC and both ways of printing return 1 and leave regenerate at 0.
int16_t mlog_viewer(int16_t& regenerate, const MarketLogHeader& header,
                    const std::vector<MarketLogSectorLine>& lines) {
  regenerate = 0;
  scr_cursor_shape(1, 0, 0);
  // The page is drawn before the checks so that their messages come up over it.
  mlog_draw_general_page(header);
  rpt_check_data_date(0, mlog_date_text(header.data_day));
  if (header.wal_up == -1 || header.us_up == -1 || header.score_up == -1 || header.delta_up == -1)
    msg_show(kHelpReportData);
  // This covers a count of 0 as well as the -1 that an old file can hold.
  if (header.access_count < 1) msg_show(kHelpAccess);

  ViewerNotices notices;
  const int pages = page_count(lines);
  int page = 0;
  // Page 0 is the general page and sector pages count from 1, so page 2 starts at line (2 - 1) *
  // 18 = 18. Setting page here keeps the prompt and the key tests in step with the screen.
  auto show = [&](int p) {
    page = p;
    if (page == 0) mlog_draw_general_page(header);
    else mlog_draw_sector_page(notices, page, header, lines, (page - 1) * kSectorPageLines);
  };
  for (;;) {
    // The prompt is drawn again before each key, since the page may have changed or a message may
    // have been shown.
    show_prompt(page, pages);
    int16_t code = 0;
    const int kind = kbd_read_key(code);
    if (kind == 1 && code == kKeyPgDn) {
      if (page < pages) {
        show(page + 1);
      } else {
        snd_beep();
        // On the general page this branch is reached just when there are no sector pages. The help
        // comes once, and later presses only beep, as PgDn does on the last sector page.
        if (page == 0 && !notices.no_sectors_shown) {
          notices.no_sectors_shown = true;
          msg_show(kHelpNoSectors);
        }
      }
    } else if (kind == 1 && code == kKeyPgUp) {
      if (page == 0) snd_beep();
      else show(page - 1);
    } else if (kind == 0 && (code == 'P' || code == 'p' || code == kCtrlP)) {
      // The viewer ends after printing whatever mlog_print returns, so a print that was stopped
      // does not lead back to the pages.
      mlog_print(0, header, lines);
      return 1;
    } else if (kind == 0 && (code == 'B' || code == 'b')) {
      mlog_print(1, header, lines);
      return 1;
    } else if (kind == 0 && code == 27) {
      return 1;
    } else if (kind == 0 && (code == 'G' || code == 'g')) {
      // Keys that match none of these branches are ignored, and the loop goes round to the prompt
      // again.
      regenerate = 1;
      return 0;
    }
  }
}
