// The printed Market Log form through the print line.
#include "programs/marketlog/printing.h"

#include <string>
#include <string_view>

#include "common/keyboard.h"
#include "common/memory.h"
#include "common/number_field.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/params.h"
#include "programs/marketlog/log_texts.h"

namespace {

// Prints the log as a form, either filled or blank for writing on, by putting texts at columns of
// a line and then ending that line. Around the job, the screen area is saved, a window is shown,
// the printer is prepared and the form is run once per copy. Each form goes from heading and grids
// through the sector pages to the review. Escape is checked between the parts up to the last
// sector page, and a stop comes back as 1, which also ends the remaining copies.
constexpr int kTop = 10, kLeft = 14, kBottom = 15, kRight = 65;
constexpr int kEndLine = 81;
constexpr int kMarkShift = 2;  // form marks stand two columns right of the screen's

// Empty texts are dropped here, so a missing date or weekday leaves its place on the line
// untouched.
void at(int column, std::string_view text) {
  if (!text.empty()) prn_put_at_column(column, text);
}
// Calls the printer routine directly, because at() would drop the empty text that ends the line.
void end_line() { prn_put_at_column(kEndLine, ""); }
void line(int column, std::string_view text) {
  at(column, text);
  end_line();
}
// 76 characters from column 3 reach column 78.
void rule(char c) { line(3, std::string(76, c)); }
void rule_with(std::string_view title, int column) {
  // The underscores are laid down first and the title is put over them, so both must go out before
  // the line ends.
  at(3, std::string(76, '_'));
  line(column, title);
}
// Texts read from the file: no byte of them acts as a printer command.
void data(int column, std::string_view text) {
  if (!text.empty()) prn_put_data_at_column(column, text);
}

void print_heading(int blank, const MarketLogHeader& h) {
  line(23, "ORV Trading Process - Market Log");
  rule('=');
  // The fixed labels go first and the values then fill the gaps between them, at columns the
  // labels already span. The line may be ended only after both.
  at(4, "Date                      Time ___:___ PA ( ) DJIA             SP");
  if (blank) {
    at(9, "___-___-___"), at(22, "MTWTF"), at(55, "______.___"), at(70, "_____.___");
  } else {
    at(9, mlog_date_text(h.data_day)), at(19, mlog_weekday_name(h.data_day));
    at(55, mlog_price_text(h.djia_close, 10)), at(70, mlog_price_text(h.sp_close, 9));
  }
  end_line();
  at(4, "VR                        Days         Change DJIA             SP");
  if (blank) {
    at(9, "___-___     ___-___"), at(35, "_____"), at(55, "______.___"), at(70, "_____.___");
  } else {
    at(9, mlog_pair_text(h.rating_up, h.rating_down));
    // Without a strong signal the age is -1 and the place stays empty, where the rating beside it
    // would show "****".
    if (h.signal_age >= 0)
      at(22, mlog_pair_text(h.signal_up, h.signal_down)), at(37, std::to_string(h.signal_age));
    at(55, mlog_change_text(h.djia_change, 10)), at(70, mlog_change_text(h.sp_change, 9));
  }
  end_line();
  at(4, "WAL              ___-___       _____   Group Score             _____  _____");
  if (blank) at(9, "___-___"), at(55, "___-___");
  else at(9, mlog_pair_text(h.wal_up, h.wal_down)), at(56, mlog_plus_minus_text(h.score_up, h.score_down));
  end_line();
  at(4, "US               ___-___       _____   Group Delta             _____  _____");
  if (blank) at(9, "___-___"), at(55, "___-___");
  else at(9, mlog_pair_text(h.us_up, h.us_down)), at(56, mlog_plus_minus_text(h.delta_up, h.delta_down));
  end_line();
  line(4, "stop( )  p_index( )  wal( )  ea( )  bko( )    Time ___:___  tt ___:___");
  rule('=');
}

void print_grids(int blank, const MarketLogHeader& h) {
  at(18, "MARKET PLOT"), at(59, "ACCESS PLOT");
  line(71, blank ? std::string("____") : mlog_count_text(h.access_count));
  at(15, kGridHeading);
  line(55, kGridHeading);
  for (int i = 0; i < kMarketLogCodes; ++i) {
    at(4, kMarketLabels[i]), at(15, kGridBoxes), at(44, kAccessLabels[i]), at(55, kGridBoxes);
    if (!blank) {
      // Code 0 gives 14 + 2 = 16, the space inside the box that opens at column 15. No code marks
      // the middle box, which opens at 25.
      if (const char* mark = mlog_indicator_mark(h.market_codes[i]))
        at(mlog_indicator_column(h.market_codes[i], false) + kMarkShift, mark);
      // Access marks also need a stock count above 0, so codes in range are not shown for a day
      // without stocks.
      if (const char* mark = mlog_indicator_mark(h.access_codes[i]); mark && h.access_count > 0)
        at(mlog_indicator_column(h.access_codes[i], true) + kMarkShift, mark);
    }
    end_line();
  }
}

void print_prognostication() {
  rule('=');
  line(4, "Prognostication:    strong up( )    up( )    down( )    strong down( )");
  rule_with(" Why? ", 3);
  rule_with(" initial ", 64);
  rule('=');
}

void print_review(const std::vector<MarketLogSectorLine>& lines) {
  rule('=');
  line(4, "One week review:    S&P  high _______   + ______%   low ______  - _____%");
  rule_with(" Why? ", 3);
  line(4, "One month review:   S&P  high _______   + ______%   low ______  - _____%");
  rule_with(" Why? ", 3);
  // The notes rule is left out when the list is empty or starts with "ZALL".
  if (!lines.empty() && lines.front().symbol != "ZALL") rule_with(" Notes: ", 3);
  prn_form_feed();
}

// Zero is a real total here and prints as a number; only a negative count becomes "****", unlike
// the Access stock count, where 0 is already unavailable.
std::string count_text(int16_t count) {
  return count < 0 ? kNotAvailable : mlog_number_text(count, 3);
}

int ask_copies() {
  scr_write_at(12, 19, text_fg(), text_bg(), "How many copies do you want to print?");
  int16_t copies = 0;
  int16_t result = 0;
  do {
    scr_blank_run(12, 57, 2);
    scr_set_cursor(12, 57);
    scr_cursor_shape(0, 12, 13);
    // Only 13, the Enter key's code, ends the loop; after another result the two cells are blanked
    // and the question is asked again.
    result = scr_number_field(2, FIELD_EXIT_ENTER, 0, 1, 0, copies, 1, 0, 99);
  } while (result != 13);
  scr_cursor_shape(1, 0, 0);
  return copies;
}

}  // namespace

// Prints one page of the sector table. `next` and `page` belong to the caller and carry the
// position from call to call: start them at 0 and 1 and repeat until `next` reaches the line
// count.
void mlog_print_sector_page(int blank, int& page, const MarketLogHeader& header,
                            const std::vector<MarketLogSectorLine>& lines, int& next) {
  const int n = static_cast<int>(lines.size());
  // The first page shares its sheet with the heading and grids, so it has its own line limit.
  const int room = page == 1 ? kFirstPrintedSectorLines : kPrintedSectorLines;
  // The page number appears only when the list is too long for the first page, and then on the
  // first page too.
  prn_put_centered(n > kFirstPrintedSectorLines ? "SECTOR ROTATION - Page " + std::to_string(page)
                                                : std::string("SECTOR ROTATION"));
  end_line();
  end_line();
  line(12, "p  d  t [u  s  d] t  s  p    TS   DTS  up% dn% mdo dmi mfo note");
  end_line();
  for (int printed = 0; printed < room && next < n; ++printed, ++next) {
    const MarketLogSectorLine& l = lines[next];
    data(4, l.symbol.substr(0, 8));
    at(11, kSectorBoxes);
    if (blank) {
      at(39, "_____ _____ ___ ___ ___ ___ ___ ________");
    } else {
      // The sector columns need no shift: the boxes start at 11, so column 12 is the space in the
      // first box and 36 the space in the last.
      for (int word = 0; word < kSectorCodes; ++word)
        if (const char* mark = mlog_sector_mark(l.codes[word]))
          at(mlog_sector_column(word, l.codes[word]), mark);
      // With texts of 3 characters, five texts and four separators fill columns 51 to 69, clear of
      // the note space at 71.
      if (l.has_texts()) data(39, l.ts), data(45, l.dts), data(51, mlog_joined_texts(l, " "));
      at(71, "________");
    }
    end_line();
  }
  // Lines remain, so the sheet is ejected and the totals wait for the last page.
  if (next < n) {
    prn_form_feed();
    ++page;
    return;
  }
  at(6, "totals");
  if (blank) at(20, "__ __ __");
  else at(19, count_text(header.macd_low_count)), at(25, count_text(header.macd_high_count));
  end_line();
}

int mlog_print_form(int blank, const MarketLogHeader& h, const std::vector<MarketLogSectorLine>& lines) {
  // Ejects the partly printed sheet itself, so callers only have to pass the 1 on.
  auto stopped = [] {
    if (!kbd_escape_pressed()) return false;
    prn_form_feed();
    return true;
  };
  print_heading(blank, h);
  if (stopped()) return 1;
  print_grids(blank, h);
  if (stopped()) return 1;
  print_prognostication();
  if (stopped()) return 1;
  int page = 1, next = 0;
  // The body runs at least once, so an empty list still prints the table heading and the totals.
  do {
    mlog_print_sector_page(blank, page, h, lines, next);
    if (stopped()) return 1;
  } while (next < static_cast<int>(lines.size()));
  print_review(lines);
  return 0;
}

int16_t mlog_print(int blank, const MarketLogHeader& header,
                   const std::vector<MarketLogSectorLine>& lines) {
  // The buffer is sized from the same rectangle that is saved and restored. Failures below set the
  // result instead of returning, so the restore and the free at the end are always reached.
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_open_window(kLeft, kTop, kRight, kBottom, 3, frame_fg(), frame_bg(), frame_fg(), " Market Log ");
  scr_scroll_window(0, text_fg(), text_bg(), kTop + 1, kLeft + 1, kBottom - 1, kRight - 1, 0);
  // Only the blank form asks for a count; a filled one is printed once.
  const int copies = blank ? ask_copies() : 1;
  scr_write_at(13, 32, text_fg(), text_bg(), "Printing......");
  int16_t result = 0;
  // The wait is made only when the printer check is switched on; if it fails, nothing is sent to
  // the printer.
  if (prm_params.printer_check && prn_wait_ready() != 0) {
    result = 1;
  } else {
    prn_reset();
    if (prn_is_laserjet()) prn_laserjet_setup();
    if (kbd_escape_pressed()) {
      prn_form_feed();
      result = 1;
    }
    // With a count of 0 no form is printed and the result stays 0.
    for (int copy = 0; copy < copies && result == 0; ++copy)
      result = static_cast<int16_t>(mlog_print_form(blank, header, lines));
    // Escape E is the PCL printer reset. The literal is split because E is also a hex digit and
    // would otherwise be read as part of the \x escape.
    if (result == 0 && prn_is_laserjet()) prn_put_string("\x1b" "E");
  }
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
  return result;
}
