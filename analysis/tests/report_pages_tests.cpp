// The report page viewer and printer, driven through a small report module
// over a table of numbered lines; the first-record operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/first_record.h"
#include "analysis/report_pages.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/params.h"
#include "platform/printer.h"
#include "platform/tables/tables.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"

namespace {

// Runs the page viewer and the page printer over a table of numbered lines and compares what
// reached the screen log and the printer file. The callbacks in kModule do the report's part: the
// header, the first record, and a body that lists from the current record and tells whether more
// follows. Scripted keys drive the viewer, and each key wait leaves a snapshot to compare. A test
// that needs its own keys calls start() first and make_table() after it, since start() shuts the
// table engine down and empties both files.
constexpr int kBodyTop = 4;
const char kEmptyText[] = "No lines in this report.";

// The module: one line per record, its TICKER field; body rows 4 to 20.
TableFieldRef g_ticker;

void show_header(std::string_view date_text, const ReportCriteria&) {
  scr_clear();
  scr_write_at(1, 30, text_fg(), text_bg(), "LINE REPORT " + std::string(date_text));
}

// Lists up to limit records from the current one. A return of -1 means the table is used up, so
// this was the last page; a positive count means more lines follow. An ESC sets escape and returns
// the lines listed so far.
int16_t list_body(int print, int page, int limit, int16_t& escape) {
  // Clears rows 4 to 20, the 17 body rows, so that a short page does not keep lines of a longer
  // one.
  if (!print) scr_scroll_window(0, text_fg(), text_bg(), kBodyTop, 0, kBodyTop + 16, 79, 0);
  if (tbl_eof()) {
    if (page != 1) return -1;
    if (print) {
      // Column 81 lies beyond the 79-column line, so moving there ends the line. The empty report
      // thus prints two lines, a blank one and the message.
      prn_put_at_column(81, "");
      prn_put_at_column(28, kEmptyText);
      prn_put_at_column(81, "");
    } else {
      scr_write_at(kBodyTop, 28, text_fg(), text_bg(), kEmptyText);
    }
    return -1;
  }
  int16_t lines = 0;
  for (;;) {
    const std::string text = tbl_text(g_ticker);
    if (print) {
      prn_put_at_column(2, text);
      prn_put_at_column(81, "");
    } else {
      scr_write_at(kBodyTop + lines, 2, text_fg(), text_bg(), text);
    }
    ++lines;
    // Checked after the line is written, so even a listing stopped at once has put out its first
    // line.
    if (kbd_escape_pressed()) {
      escape = 1;
      return lines;
    }
    if (lines >= limit) break;
    if (tbl_skip(1) == TBL_EOF) return -1;
  }
  // Looks one record ahead, so a page that ends exactly with the table reports -1 and no empty
  // page follows. Otherwise it steps back, leaving the table on the last line listed: with 18
  // records and a limit of 17 it touches L018, returns to L017 and gives 17.
  if (tbl_skip(1) == TBL_EOF) return -1;
  tbl_skip(-1);
  return lines;
}

void print_header(int page, std::string_view date_text, const ReportCriteria&) {
  // The six line feeds end the title line and leave five blank ones; the line count in
  // PrintedPagesByReportLength relies on this.
  prn_put_string("LINE REPORT " + std::string(date_text) + " Page " + std::to_string(page) +
                 "\n\n\n\n\n\n");
}

const ReportModule kModule = {show_header,     rpt_go_first_record, list_body, print_header,
                              " Line Report ", RPT_DATE_CHECK_NONE, 0};

const char kOnly[] =
    "Press P key to print report, G key to generate report, "
    "or ESCape key to exit.";
const char kFirst[] = "Press PgDn to view, P to print, G to generate report, or ESC to exit.";
const char kMiddle[] =
    "Press PgUp or PgDn to view, P to print, G to generate "
    "report, or ESC to exit.";
const char kLast[] = "Press PgUp to view, P to print, G to generate report, or ESC to exit.";

std::string line_name(int n) {
  char name[16];
  // Zero padding keeps each name at four characters for the table sizes used here, and
  // printed_line depends on it: 2 + 4 + 73 makes 79 columns.
  std::snprintf(name, sizeof name, "L%03d", n);
  return name;
}

// A printed body line: the text at column 2 of the 79-column line.
std::string printed_line(int n) { return "  " + line_name(n) + std::string(73, ' ') + "\r\n"; }

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

std::string centred(const std::string& text) {
  // An odd remainder is rounded down: the 69 characters of kFirst get (80 - 69) / 2 = 5 leading
  // blanks.
  return std::string((80 - text.size()) / 2, ' ') + text;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct ReportPagesTest : ::testing::Test {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  std::string log = dir.file("screen.log");
  std::string out = dir.file("printer.out");
  ReportCriteria criteria;
  long outstanding = 0;

  void SetUp() override { start(""); }
  void TearDown() override {
    // Criteria and tables are released before the balance is compared, and the printer settings
    // are put back because they are globals that the next test would inherit.
    rpt_free_criteria(criteria);
    tbl_shutdown();
    prm_params.printer_check = 0;
    prn_set_printer_type("");
    EXPECT_EQ(mem_outstanding(), outstanding);
  }
  // Can be called several times in one test. It releases what the previous run held and empties
  // both files, so that later reads show the new run alone.
  void start(const std::string& keys) {
    tbl_shutdown();
    if (criteria.slot[0]) rpt_free_criteria(criteria);
    write_file(log, "");
    write_file(out, "");
    prn_line.columns[0] = '\0';
    reset_platform({{"ORV_KEYS", keys},
                    {"ORV_SCREEN", log},
                    {"ORV_PRINTER", out},
                    {"ORV_CLOCK", "2026-03-04 10:00:00"}});
    // Taken after the old criteria are freed and before the tables and new criteria are allocated,
    // so the figure contains neither.
    outstanding = mem_outstanding();
    // An ASSERT in a helper leaves just the helper; the calling test goes on.
    ASSERT_EQ(tbl_init(1, 1, 20, 1000, 0), 0);
    rpt_alloc_criteria(criteria);
  }
  // A table of `count` lines L001, L002 ...; BKOUT "X" on the lines in
  // `marked`.
  void make_table(int count, const std::vector<int>& marked = {}) {
    TableField fields[2];
    std::snprintf(fields[0].name, sizeof fields[0].name, "BKOUT");
    fields[0].width = 1;
    std::snprintf(fields[1].name, sizeof fields[1].name, "TICKER");
    fields[1].width = 8;
    ASSERT_GE(tbl_create("LINES.DBF", fields, 2), 0);
    const TableFieldRef mark = tbl_field_ref("BKOUT");
    // Fetched anew for each table created, because list_body reads the lines through this global.
    g_ticker = tbl_field_ref("TICKER");
    for (int n = 1; n <= count; ++n) {
      ASSERT_EQ(tbl_append_blank(), 0);
      tbl_put_text(g_ticker, line_name(n));
      for (int m : marked)
        if (m == n) tbl_put_text(mark, "X");
    }
    tbl_flush();
  }
  int16_t view(int16_t& regenerate) {
    // Neither 0 nor 1, so a test that finds one of these knows that the viewer set it.
    regenerate = -1;
    return rpt_view_pages(kModule, "03/04/26", regenerate, criteria);
  }
  // The printer's bytes: what the sink still buffers is sent first.
  std::string printed_bytes() {
    plat_printer_flush();
    return read_file(out);
  }
  std::vector<Snapshot> waits() { return parse_snapshots(read_file(log)); }
  int beeps() { return count_of(read_file(log), "=== beep 500 4\n"); }
};

TEST_F(ReportPagesTest, FirstRecordOperations) {
  // No table: the table error as it is.
  EXPECT_EQ(rpt_go_first_record(), TBL_ERR_STATE);

  make_table(0);
  EXPECT_EQ(rpt_go_first_record(), 1);
  make_table(3, {2, 3});
  EXPECT_EQ(rpt_go_first_record(), 0);
  EXPECT_EQ(tbl_recno(), 1);

  int index = tbl_index_create("LINESBK", "BKOUT+TICKER", 0, 0, nullptr);
  ASSERT_EQ(tbl_index_select(index), 0);
  EXPECT_EQ(rpt_seek_first_breakout(), 0);
  // A blank BKOUT sorts before "X", so the index starts with the unmarked L001. The seek has to go
  // past it to L002, whose text comes back padded to the field width of 8.
  EXPECT_EQ(tbl_text(g_ticker), "L002    ");

  make_table(3);
  index = tbl_index_create("LINESBK", "BKOUT+TICKER", 0, 0, nullptr);
  ASSERT_EQ(tbl_index_select(index), 0);
  EXPECT_EQ(rpt_seek_first_breakout(), 1);
}

// Each key wait: the page's first body line and the prompt on row 24.
TEST_F(ReportPagesTest, PagesAndPromptsByReportLength) {
  struct Shown {
    const char* first_line;
    const char* prompt;
  };
  // A screen page holds 17 lines: 17 records make one page, 18 make two, and 35 make three,
  // starting at L001, L018 and L035. A key that turns no page is followed by another wait, so the
  // number of snapshots equals the number of keys.
  struct Case {
    int lines;
    const char* keys;
    std::vector<Shown> shown;
    int beeps;
  } cases[] = {
      {0, "PGDN ESC", {{kEmptyText, kOnly}, {kEmptyText, kOnly}}, 1},
      {17, "PGDN ESC", {{"L001", kOnly}, {"L001", kOnly}}, 1},
      {18,
       "PGDN PGDN PGUP ESC",
       {{"L001", kFirst}, {"L018", kLast}, {"L018", kLast}, {"L001", kFirst}},
       1},
      {35,
       "PGUP PGDN PGDN HOME ESC",
       {{"L001", kFirst}, {"L001", kFirst}, {"L018", kMiddle}, {"L035", kLast}, {"L035", kLast}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    start(c.keys);
    make_table(c.lines);
    int16_t regenerate = 0;
    EXPECT_EQ(view(regenerate), 1);
    EXPECT_EQ(regenerate, 0);
    const std::vector<Snapshot> shots = waits();
    ASSERT_EQ(shots.size(), c.shown.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(trimmed(shots[i].rows[kBodyTop]), c.shown[i].first_line) << i;
      EXPECT_EQ(shots[i].rows[24], centred(c.shown[i].prompt)) << i;
    }
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(printed_bytes(), "");
  }
  // The short last page leaves no line of the page before it.
  EXPECT_EQ(waits()[3].rows[kBodyTop + 1], "");
}

TEST_F(ReportPagesTest, PagingBackAndForthReusesThePages) {
  int16_t regenerate = 0;
  start("PGDN PGDN ESC");
  make_table(40);
  // The counter keeps running, so differences are compared. Forty lines make three pages, and the
  // first run visits each of them once.
  long before = mem_stats().allocations;
  view(regenerate);
  const long forward_only = mem_stats().allocations - before;

  start("PGDN PGDN PGUP PGUP PGDN PGDN PGDN ESC");
  make_table(40);
  before = mem_stats().allocations;
  view(regenerate);
  // The second run turns back and forth over the same three pages. Equal counts mean that
  // returning to a page allocates nothing more.
  EXPECT_EQ(mem_stats().allocations - before, forward_only);
  std::vector<std::string> firsts;
  for (const Snapshot& s : waits()) firsts.push_back(trimmed(s.rows[kBodyTop]));
  EXPECT_EQ(firsts, (std::vector<std::string>{"L001", "L018", "L035", "L018", "L001", "L018",
                                              "L035", "L035"}));
  EXPECT_EQ(trimmed(waits()[2].rows[kBodyTop + 5]), "L040");
  EXPECT_EQ(beeps(), 1);
}

TEST_F(ReportPagesTest, KeysThatLeaveTheViewer) {
  // A result of 0 comes with regenerate set to 1, the request to generate the report. Printing
  // ends the viewer with 1, just as ESC does. Letters work in either case, and "a" and F1 are
  // passed over.
  struct Case {
    const char* keys;
    int16_t result, regenerate;
    bool printed;
  } cases[] = {
      {"ESC", 1, 0, false},
      {"G", 0, 1, false},
      {"a F1 g", 0, 1, false},
      {"P", 1, 0, true},
      {"p", 1, 0, true},
      {"CTRL-P", 1, 0, true},
      {"CTRL-BREAK ESC", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    make_table(5);
    int16_t regenerate = -1;
    EXPECT_EQ(view(regenerate), c.result);
    EXPECT_EQ(regenerate, c.regenerate);
    EXPECT_EQ(printed_bytes().find("LINE REPORT 03/04/26 Page 1") != std::string::npos, c.printed);
    for (const Snapshot& s : waits()) EXPECT_EQ(s.rows[1].substr(30), "LINE REPORT 03/04/26");
    // Bit 5 of the cursor start line hides the text cursor, so it must be clear after every way
    // out.
    EXPECT_FALSE(bios_data().cursor_start & 0x20);  // shown again
  }
}

TEST_F(ReportPagesTest, EscapeDuringTheListingLeaves) {
  start("!ESC");
  make_table(30);
  int16_t regenerate = -1;
  EXPECT_EQ(view(regenerate), 1);
  EXPECT_EQ(regenerate, 0);
  // The one snapshot is the lister taking the ESC: no prompt, no wait after it.
  const std::vector<Snapshot> shots = waits();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(trimmed(shots[0].rows[kBodyTop]), "L001");
  EXPECT_EQ(shots[0].rows[24], "");

  // Printing stops on the first line and still ejects the page.
  start("!ESC");
  make_table(30);
  EXPECT_EQ(rpt_print_pages(kModule, "03/04/26", criteria), 1);
  const std::string printed = printed_bytes();
  EXPECT_EQ(count_of(printed, "\f"), 1);
  // 82 is the 79 columns, CR, LF and the form feed.
  EXPECT_EQ(printed.substr(printed.size() - 82), printed_line(1) + "\f");
}

// Pages of the printout: body lines on each, the form feeds between them.
TEST_F(ReportPagesTest, PrintedPagesByReportLength) {
  // A printed page holds 52 lines. The exact multiples 52 and 104 must not bring an extra empty
  // page, while one line more starts a new one.
  struct Case {
    int lines;
    std::vector<int> per_page;
  } cases[] = {{0, {0}}, {1, {1}}, {52, {52}}, {53, {52, 1}}, {104, {52, 52}}, {105, {52, 52, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    start("");
    make_table(c.lines);
    EXPECT_EQ(rpt_print_pages(kModule, "03/04/26", criteria), 0);
    std::string printed = printed_bytes();
    ASSERT_EQ(printed.substr(0, 2), "\x1b@");
    printed.erase(0, 2);
    // The splitting loop below needs this: without a final form feed, find would return npos, end
    // + 1 would wrap to 0 and the loop would start over without end.
    ASSERT_EQ(printed.back(), '\f');
    std::vector<std::string> pages;
    for (size_t at = 0; at < printed.size();) {
      const size_t end = printed.find('\f', at);
      pages.push_back(printed.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(pages.size(), c.per_page.size());
    int line = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::string head = "LINE REPORT 03/04/26 Page " + std::to_string(p + 1) + "\r\n";
      ASSERT_EQ(pages[p].substr(0, head.size()), head);
      // Six line ends come from the heading, then one from each body line, or two from the empty
      // report.
      EXPECT_EQ(count_of(pages[p], "\r\n"), 6 + (c.per_page[p] ? c.per_page[p] : 2));
      // The heading's "LINE" stands at the start of its line with no blanks before it, so it is
      // not counted.
      EXPECT_EQ(count_of(pages[p], "  L"), c.per_page[p]);
      if (c.per_page[p] > 0) {
        // Becomes the number of the page's last line: for 105 lines it runs 52, 104, 105.
        line += c.per_page[p];
        EXPECT_NE(pages[p].find(printed_line(line)), std::string::npos);
      }
    }
    if (c.lines == 0) {
      EXPECT_NE(pages[0].find(kEmptyText), std::string::npos);
    }
  }
}

TEST_F(ReportPagesTest, LaserJetGetsItsSetUpAndReset) {
  prn_set_printer_type("HPL");
  make_table(3);
  EXPECT_EQ(rpt_print_pages(kModule, "03/04/26", criteria), 0);
  const std::string printed = printed_bytes();
  // After the ESC @ come two PCL commands, for portrait orientation and for the Roman-8 character
  // set.
  const std::string setup = "\x1b@\x1b&l0O\x1b(8U";
  EXPECT_EQ(printed.substr(0, setup.size()), setup);
  // The literal is split because E is a hex digit: written together, "\x1bE" would be read as one
  // longer escape.
  EXPECT_EQ(printed.substr(printed.size() - 3),
            "\f\x1b"
            "E");

  // With the printer check on, the page length goes out first.
  start("");
  prn_set_printer_type("HPL");
  prm_params.printer_check = 1;
  make_table(3);
  EXPECT_EQ(rpt_print_pages(kModule, "03/04/26", criteria), 0);
  EXPECT_EQ(printed_bytes().substr(0, 11), "\x1b&l60fl2E\x1b@");
}

TEST_F(ReportPagesTest, PrinterNotReadyPrintsNothing) {
  start("ESC");
  prm_params.printer_check = 1;
  make_table(3);
  const uint8_t not_ready = 0x28;
  plat_printer_script_status(&not_ready, 1);
  scr_clear();
  scr_write_at(12, 25, 7, 0, "under the box");
  // The text screen is 80 x 25 cells of two bytes, character and attribute, so the comparison
  // covers colours as well.
  const std::vector<uint8_t> before(video_memory(), video_memory() + 4000);

  // The printer check fails before any byte is sent. The scripted ESC answers the single wait, and
  // the result is 1, as for a stopped print.
  EXPECT_EQ(rpt_print_pages(kModule, "03/04/26", criteria), 1);
  EXPECT_EQ(printed_bytes(), "");
  const std::vector<Snapshot> shots = waits();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[10].find(" Line Report "), std::string::npos);
  EXPECT_NE(shots[0].rows[13].find("Printing......"), std::string::npos);
  EXPECT_EQ(std::vector<uint8_t>(video_memory(), video_memory() + 4000), before);
}

// The frame around every print: a stopped print still ends its page and
// resets the LaserJet; the wide box restores what it covered.
TEST_F(ReportPagesTest, PrintFrameEndsAStoppedPrintAndRestoresTheScreen) {
  prn_set_printer_type("HPL");
  scr_clear();
  scr_write_at(10, 16, 7, 0, "left edge");
  scr_write_at(15, 60, 7, 0, "right");
  const std::vector<uint8_t> before(video_memory(), video_memory() + 4000);
  int runs = 0;
  // The callback stands in for a report body. Its 1 must come back as the frame's result, and the
  // page must still be ejected after it.
  const int16_t result = rpt_print_framed(RPT_WIDE_PRINT_BOX, " Wide Report ", [&]() -> int16_t {
    ++runs;
    prn_put_string("body");
    return 1;
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(runs, 1);
  const std::string printed = printed_bytes();
  EXPECT_EQ(printed.substr(0, 4), "\x1b@\x1b&");
  EXPECT_EQ(printed.substr(printed.size() - 7), "body\f\x1b" "E");
  EXPECT_EQ(std::vector<uint8_t>(video_memory(), video_memory() + 4000), before);

  // Plain: no set-up and no LaserJet reset.
  start("");
  prn_set_printer_type("STD");
  // The callback prints nothing, so the expected bytes are the frame's own: ESC @ and the form
  // feed.
  EXPECT_EQ(rpt_print_framed(RPT_PRINT_BOX, " Plain ", [] { return int16_t{0}; }), 0);
  EXPECT_EQ(printed_bytes(), "\x1b@\f");
}

TEST_F(ReportPagesTest, ProductLineWithThePageNumberEndingAtColumn76) {
  for (int page : {1, 12, 345}) {
    // Empties the printer file for each page number, so that the comparison sees a single line.
    start("");
    rpt_print_title_line(page);
    const std::string n = std::to_string(page);
    std::string line(79, ' ');
    line.replace(33, 13, "ORV Lodestock");
    line.replace(72 - n.size(), 4, "Page");
    // The word moves left as the number grows, with one blank between them. For 345, "Page" takes
    // columns 69 to 72 and the digits 74 to 76; for 1 they are 71 to 74 and 76.
    line.replace(77 - n.size(), n.size(), n);
    EXPECT_EQ(printed_bytes(), line + "\r\n") << page;
  }
}

}  // namespace
