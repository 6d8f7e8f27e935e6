// The group and sector analysis reports and the group trendline breakout
// report over hand-made tables: screens page by page, keys, the kinds apart,
// the columns of a row and the printed streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/report_criteria.h"
#include "common/date_texts.h"
#include "common/printer.h"
#include "common/screen.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/tables/tests/table_test_env.h"
#include "platform/video.h"
#include "programs/groupreports/group_analysis_report.h"
#include "programs/groupreports/group_breakout_report.h"
#include "programs/groupreports/group_report_tables.h"

namespace {

// Drives the analysis and breakout reports over tables written row by row, and compares screens
// and printed bytes with expected text. A test scripts its keys with start, writes the tables,
// opens them for a report code and runs the viewer. A hook copies video memory into a shared list
// at each key wait, so the first entry is the screen the first key answers; start clears that
// list. Printed output collects in a file, which is read back after a flush.
struct Row {
  std::string ticker{}, type{};
  double ts = 0, dts = 0;
  std::string name{}, number{}, mfosc{}, bkout{}, wt_pvi{}, star{};
};

// The screen at each key wait.
std::vector<std::vector<uint8_t>> g_pages;
// 4000 bytes are 25 rows of 80 cells at two bytes each. A copy is kept because the viewer goes on
// drawing in the same memory.
void keep_page() { g_pages.emplace_back(video_memory(), video_memory() + 4000); }

// Gives the character byte alone; the colour byte behind it counts only where whole pages are
// compared.
uint8_t cell(const std::vector<uint8_t>& page, int row, int column) {
  return page[(row * 80 + column) * 2];
}
std::string text(const std::vector<uint8_t>& page, int row, int column = 0, int count = 80) {
  std::string s;
  // Ends at column 79, so a text near the right edge comes out shorter instead of running into the
  // next row.
  for (int i = 0; i < count && column + i < 80; ++i)
    s.push_back(static_cast<char>(cell(page, row, column + i)));
  return s;
}
// The prompt on row 24, without its blanks.
std::string prompt(const std::vector<uint8_t>& page) {
  std::string s = text(page, 24);
  const size_t a = s.find_first_not_of(' ');
  // Tested first because substr throws when its start lies past the end; a blank row gives an
  // empty prompt.
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}
std::string trimmed_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// The division drops the half, so an odd spare cell falls to the right: 39 characters start at
// column 20.
int centred_column(const std::string& s) { return (80 - static_cast<int>(s.size())) / 2; }

// A printed line: texts at their columns of the 79 printable ones.
struct Line {
  std::string cells = std::string(79, ' ');
  Line& at(int column, const std::string& t) {
    // Overwrites as many cells as the text has, so the line keeps its 79 characters as long as the
    // text ends inside it.
    cells.replace(column, t.size(), t);
    return *this;
  }
  // Centres over 80 columns like the screen, although the line holds only 79.
  Line& centred(const std::string& t) { return at(centred_column(t), t); }
  std::string str() const { return cells + "\r\n"; }
};

// Expected at the start of the stream for printer type HPL, and absent for EPS.
const char kSetup[] =
    "\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D\x1b&k12H";
// The prompt tells where a page stands: this one for a single page, the next for the first of
// several, the third for the last.
const char kOnly[] = "Press P key to print report, G key to generate report, or ESCape key to exit.";
const char kFirst[] = "Press PgDn to view, P to print, G to generate report, or ESC to exit.";
const char kLast[] = "Press PgUp to view, P to print, G to generate report, or ESC to exit.";

std::string title_line(int page) {
  const std::string n = std::to_string(page);
  const int w = static_cast<int>(n.size());
  // The number ends at column 76 whatever its length: page 1 puts "Page" at 71 and the digit at
  // 76, page 10 puts them at 70 and 75.
  return Line().centred("ORV Lodestock").at(72 - w, "Page").at(77 - w, n).str();
}

struct GroupReportModules : TableTestEnv {
  ReportCriteria criteria;
  std::string printer = dir.file("printer.out");
  std::string date;
  DayNumber data_day = 0;

  void SetUp() override {
    TableTestEnv::SetUp();
    // Gives each test a working environment at once; tests call start again with their own keys.
    start("");
  }
  void TearDown() override {
    rpt_free_criteria(criteria);
    prm_params.printer_check = 0;
    prn_set_printer_type("");
    // Without this, key waits in later tests of the process would go on filling the page list.
    plat_test_on_key_wait(nullptr);
    TableTestEnv::TearDown();
  }
  void start(const std::string& keys) {
    tbl_shutdown();
    // A test may start several times, so the criteria of the previous start are freed first; on
    // the first call there are none.
    if (criteria.slot[0]) rpt_free_criteria(criteria);
    // Emptied so that each start's printed stream can be compared whole.
    write_file(printer, "");
    reset_platform({{"ORV_CLOCK", "2026-03-04 10:00:00"},
                    {"ORV_SCREEN", dir.file("screen.log")},
                    {"ORV_PRINTER", printer},
                    {"ORV_KEYS", keys}});
    // Taken after the old criteria are freed and before new ones are allocated, so neither is part
    // of this level.
    outstanding = mem_outstanding();
    ASSERT_EQ(tbl_init(2, 1, 12, 3000, 0), 0);
    rpt_set_report_dir("");
    rpt_alloc_criteria(criteria);
    rpt_load_criteria(0, criteria);
    prn_line.columns[0] = '\0';
    // The report date fits the data: no date notice.
    data_day = dt_serial_of_date(4, 1, 1995);
    prm_params.data_date = data_day;
    // The same day, 4 January 1995, that write_tables stores in the control records; open compares
    // the two texts.
    date = dt_serial_to_text(data_day);
    g_pages.clear();
    plat_test_on_key_wait(keep_page);
  }
  // Keeps the order the tables need: create and bind, fill, index, close. Fields a row leaves
  // empty get defaults, so a test names only what it is about.
  void write_tables(int weekly, const std::vector<Row>& rows) {
    int table = -1, control = -1;
    ASSERT_EQ(rpt_create_group_tables(weekly, table, control), 0);
    // The append and write calls name no table, so the right one has to be selected first; the
    // same holds for the control table below.
    tbl_select(table);
    const GroupReportFieldRefs& f = rpt_group_refs;
    for (const Row& r : rows) {
      ASSERT_EQ(tbl_append_blank(), 0);
      tbl_put_text(f.ticker, r.ticker);
      tbl_put_text(f.type, r.type);
      tbl_put_text(f.name, r.name.empty() ? r.ticker + " Name" : r.name);
      tbl_put_number(f.ts, r.ts);
      tbl_put_number(f.dts, r.dts);
      tbl_put_text(f.number, r.number.empty() ? " 5" : r.number);
      for (const TableFieldRef* p : {&f.up_vr, &f.down_vr, &f.pup_vr, &f.pdown_vr, &f.mdosc,
                                     &f.dirmov})
        tbl_put_text(*p, " 12");
      tbl_put_text(f.mfosc, r.mfosc.empty() ? " 34" : r.mfosc);
      tbl_put_text(f.bkout, r.bkout);
      for (const TableFieldRef* p : {&f.wt_rsr, &f.wt_mac, &f.wt_dmi, &f.wt_va})
        tbl_put_text(*p, "  50");
      tbl_put_text(f.wt_pvi, r.wt_pvi.empty() ? " -20" : r.wt_pvi);
      tbl_put_text(f.star, r.star);
      ASSERT_EQ(tbl_write_record(), 0);
    }
    tbl_select(control);
    for (int kind = 0; kind < 2; ++kind) {
      ASSERT_EQ(tbl_append_blank(), 0);
      tbl_put_date(rpt_group_summary_refs.rpt_date, "19950104");
      tbl_put_number(rpt_group_summary_refs.total, 4);
      // 3 of 4 gives the groups 75+ and 1 of 4 the sectors 25+, so the two summary lines cannot be
      // mistaken for each other. The counts not set here show as 0.
      tbl_put_number(rpt_group_summary_refs.ts_up, kind ? 1 : 3);
      ASSERT_EQ(tbl_write_record(), 0);
    }
    ASSERT_EQ(rpt_index_group_report(weekly, table), 0);
    ASSERT_EQ(tbl_close_all(), 0);
  }
  // Opens the table as the program does for the code: the summary line of
  // the kind.
  std::string open(int weekly, int code) {
    std::string d, groups, sectors;
    EXPECT_EQ(rpt_open_group_report(weekly, code, d, groups, sectors), 0);
    EXPECT_EQ(d, date);
    return code == 818 || code == 834 ? sectors : groups;
  }
  // Kind and code must agree, because the code picks the summary line and the kind picks the rows.
  int16_t view(int weekly, int kind, int code, int16_t& regenerated) {
    const std::string summary = open(weekly, code);
    return rpt_group_analysis_report(1, weekly, kind, date, summary, regenerated, criteria);
  }
  std::string printed() {
    // Flushed first, as output still held back would be missing from the file.
    plat_printer_flush();
    return read_file(printer);
  }
  // Reads the whole log, so a test that starts repeatedly takes the difference between two calls.
  int beeps() {
    const std::string log = read_file(dir.file("screen.log"));
    int n = 0;
    for (size_t at = log.find("=== beep 500 4"); at != std::string::npos;
         at = log.find("=== beep 500 4", at + 1))
      ++n;
    return n;
  }
};

std::string two(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

// Groups G01.. and sectors S01.. alternating in TS order.
std::vector<Row> interleaved(int groups, int sectors) {
  std::vector<Row> rows;
  for (int i = 1; i <= std::max(groups, sectors); ++i) {
    // Scores fall by 2 with each number, and a sector lies 1 below the group of its number: G01
    // 98, S01 97, G02 96, S02 95.
    if (i <= groups) rows.push_back({"G" + two(i), "G", 100.0 - 2 * i});
    if (i <= sectors) rows.push_back({"S" + two(i), "S", 99.0 - 2 * i});
  }
  return rows;
}

}  // namespace

TEST_F(GroupReportModules, ViewerPagesOneKindAmongTheOther) {
  struct Case {
    int kind, code;
    char letter, other;
  } cases[] = {{GROUP_KIND_GROUPS, 817, 'G', 'S'}, {GROUP_KIND_SECTORS, 818, 'S', 'G'}};
  for (const Case& c : cases) {
    // Five keys make five pages: forward, a refused forward, back, forward again, and the screen
    // on which ESC leaves.
    start("PGDN PGDN PGUP PGDN ESC");
    // 20 rows of each kind fill the 17 lines of one page and leave 3 for a second.
    write_tables(0, interleaved(20, 20));
    const int beeps_before = beeps();
    int16_t regenerated = 0;
    // ESC leaves this viewer with 0.
    EXPECT_EQ(view(0, c.kind, c.code, regenerated), 0);
    EXPECT_EQ(regenerated, 0);
    ASSERT_EQ(g_pages.size(), 5u);
    const auto& first = g_pages[0];
    const std::string title = std::string(" Daily ") + (c.letter == 'G' ? "Group" : "Sector") +
                              " Analysis Report for " + date + " ";
    EXPECT_NE(text(first, 1).find(title), std::string::npos);
    const std::string criteria_line = "VR GE 90    10 Days since Vantor Rating";
    // Read from column 1, inside the border, so the indent is one less than the centred column: 39
    // characters at column 20 follow 19 blanks.
    EXPECT_EQ(trimmed_right(text(first, 2, 1, 78)),
              std::string(centred_column(criteria_line) - 1, ' ') + criteria_line);
    // In code page 437, 179 is a vertical line, 194 joins it to a top line and 207 to a double
    // bottom line.
    for (int column : {50, 58, 66}) {
      EXPECT_EQ(cell(first, 5, column), 194) << column;
      EXPECT_EQ(cell(first, 23, column), 207) << column;
      for (int row = 6; row <= 22; ++row) EXPECT_EQ(cell(first, row, column), 179) << row;
    }
    for (int i = 0; i < 17; ++i)
      EXPECT_EQ(text(first, 6 + i, 2, 3), std::string(1, c.letter) + two(i + 1)) << i;
    EXPECT_EQ(prompt(first), kFirst);
    const auto& second = g_pages[1];
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(text(second, 6 + i, 2, 3), std::string(1, c.letter) + two(18 + i));
    // The line behind the last row must be blank; without clearing, the fourth row of the first
    // page would still stand here.
    EXPECT_EQ(text(second, 9, 2, 8), std::string(8, ' '));
    EXPECT_EQ(prompt(second), kLast);
    // The first ticker letter tells the kinds apart, so no row of the other kind may appear on any
    // page, in either direction.
    for (const auto& page : g_pages)
      for (int row = 6; row <= 22; ++row) EXPECT_NE(cell(page, row, 2), c.other) << row;
    // PgDn on the last page beeps and changes nothing; back and forth again
    // lists the same pages cell for cell.
    EXPECT_EQ(beeps() - beeps_before, 1);
    // Whole pages are compared, colours included; entry 2 is the screen after the refused PgDn.
    EXPECT_EQ(g_pages[2], second);
    EXPECT_EQ(g_pages[3], first);
    EXPECT_EQ(g_pages[4], second);
  }
}

TEST_F(GroupReportModules, RowColumnsTitlesAndCriteriaLines) {
  // 36 characters overrun the 27 that the name column shows, which makes the cut visible.
  const std::string long_name(36, 'N');
  start("ESC");
  write_tables(0, {{"AB", "G", 45.6, -12.3, long_name, " 7"},
                   {"MF", "M", -12.3, 45.6, "Fund Group", "12", " 55"}});
  int16_t regenerated = 0;
  view(0, GROUP_KIND_GROUPS, 817, regenerated);
  ASSERT_EQ(g_pages.size(), 1u);
  const auto& page = g_pages[0];
  EXPECT_EQ(text(page, 6, 2, 8), "AB    G ");
  EXPECT_EQ(text(page, 6, 10, 28), std::string(27, 'N') + " ");
  // 45.6 rounds to 46 and -12.3 becomes (12). A positive score leaves a blank where the closing
  // parenthesis would stand, so the digits line up.
  EXPECT_EQ(text(page, 6, 37, 10), "  46  (12)");
  EXPECT_EQ(text(page, 6, 48, 2), " 7");
  EXPECT_EQ(text(page, 6, 75, 3), " 34");
  EXPECT_EQ(text(page, 7, 37, 10), " (12)  46 ");
  // The row stores 55, so the mark comes from type 'M' and not from the stored value.
  EXPECT_EQ(text(page, 7, 75, 3), " **");  // a fund group's mfo column
  const std::string summary = "Score  75+ 0-    Delta  0+ 0-    Ave Delta  0+ 0-";
  // The summary is centred by another rule than the lines above, column 41 less half its length:
  // 49 characters start at 17, where centred_column would give 15.
  EXPECT_EQ(text(page, 3, 41 - static_cast<int>(summary.size()) / 2, static_cast<int>(summary.size())),
            summary);
  EXPECT_EQ(text(page, 4, 1, 13), "Symbol T Name");
  EXPECT_EQ(text(page, 4, 39, 39), "TS  DTS num    er   up% dn% mdo dmi mfo");
  EXPECT_EQ(prompt(page), kOnly);

  // Titles and criteria lines by pass and look-back.
  struct Case {
    int weekly, kind, code;
    // Blanks around the look-back are dropped. A daily 1 takes the singular "Day", while the
    // weekly line keeps "Weeks" even for 1.
    const char* lookback;
    std::string title, line;
  } cases[] = {
      {1, GROUP_KIND_SECTORS, 834, "1",
       " Weekly Sector Analysis Report for  Week Ending " + date + " ",
       "VR GE 90    1 Weeks since Vantor Rating"},
      {0, GROUP_KIND_GROUPS, 817, "1", " Daily Group Analysis Report for " + date + " ",
       "VR GE 90    1 Day since Vantor Rating"},
      {0, GROUP_KIND_SECTORS, 818, " 2 ", " Daily Sector Analysis Report for " + date + " ",
       "VR GE 90    2 Days since Vantor Rating"},
  };
  for (const Case& c : cases) {
    start("ESC");
    write_tables(c.weekly, {{"SA", "S", 10}, {"GA", "G", 5}});
    // Set after start, which loads the criteria anew and would undo it.
    rpt_set_criterion(criteria, 48, c.lookback);
    view(c.weekly, c.kind, c.code, regenerated);
    ASSERT_EQ(g_pages.size(), 1u);
    EXPECT_NE(text(g_pages[0], 1).find(c.title), std::string::npos) << c.title;
    EXPECT_EQ(text(g_pages[0], 2, centred_column(c.line), static_cast<int>(c.line.size())), c.line);
  }
}

TEST_F(GroupReportModules, OneKindOnlyLeavesTheOtherReportEmpty) {
  start("PGDN ESC");
  // The table has records, though no sector, so the open succeeds and the viewer itself has to
  // cope with an empty selection.
  write_tables(0, interleaved(5, 0));
  int16_t regenerated = 0;
  view(0, GROUP_KIND_SECTORS, 818, regenerated);
  ASSERT_EQ(g_pages.size(), 2u);
  EXPECT_NE(text(g_pages[0], 1).find(" Daily Sector Analysis Report for "), std::string::npos);
  // Columns 2 to 49 are the part of the row left of the first column rule at 50.
  for (int row = 6; row <= 22; ++row)
    EXPECT_EQ(text(g_pages[0], row, 2, 48), std::string(48, ' ')) << row;
  EXPECT_EQ(prompt(g_pages[0]), kOnly);
  EXPECT_EQ(beeps(), 1);  // no PgDn from the only page
}

TEST_F(GroupReportModules, PrintedPagesFollowTheColumns) {
  // 53 groups among sectors: 52 on page 1, the 53rd alone on page 2.
  const std::vector<Row> rows = interleaved(53, 30);
  // Seven lines head each page; with 52 rows below them a full page has 59 lines before its form
  // feed.
  auto header = [&](int page) {
    return Line().str() + title_line(page) +
           Line().centred(" Daily Group Analysis Report for " + date).str() +
           Line().centred("VR GE 90    10 Days since Vantor Rating").str() +
           Line().centred("Score  75+ 0-    Delta  0+ 0-    Ave Delta  0+ 0-").str() + Line().str() +
           Line().at(1, "Symbol T Name").at(39, "TS  DTS num    er   up% dn% mdo dmi mfo").str();
  };
  auto body = [&](int n) {
    // TS = 100 - 2n: whole percent, negatives in parentheses.
    const int ts = 100 - 2 * n;
    const std::string ts_text = ts >= 0 ? std::to_string(ts) : "(" + std::to_string(-ts) + ")";
    const std::string name = "G" + two(n);
    // The padding depends on the sign so that the last digit stays at column 40: 98 fills four
    // places, while (6) fills five with its parenthesis at 41.
    return Line()
        .at(2, name)
        .at(8, "G")
        .at(10, name + " Name")
        .at(37, std::string((ts >= 0 ? 4 : 5) - ts_text.size(), ' ') + ts_text)
        .at(42, "   0")
        .at(48, " 5")
        .at(51, " 12")
        .at(55, " 12")
        .at(59, " 12")
        .at(63, " 12")
        .at(67, " 12")
        .at(71, " 12")
        .at(75, " 34")
        .str();
  };
  std::string pages = header(1);
  for (int n = 1; n <= 52; ++n) pages += body(n);
  // A form feed ends every page, the last included, and the second page repeats the full header.
  pages += "\f" + header(2) + body(53) + "\f";

  // HPL gets the setup text and a closing sequence, EPS neither. The final E is a literal of its
  // own because the hex escape before it would otherwise take it as another digit.
  struct Case {
    const char* type;
    std::string expected;
  } cases[] = {{"HPL", "\x1b@" + std::string(kSetup) + pages + "\x1b" "E"},
               {"EPS", "\x1b@" + pages}};
  for (const Case& c : cases) {
    start("P");
    write_tables(0, rows);
    prn_set_printer_type(c.type);
    int16_t regenerated = 0;
    EXPECT_EQ(view(0, GROUP_KIND_GROUPS, 817, regenerated), 0);
    EXPECT_EQ(printed(), c.expected) << c.type;
  }
  // An empty table prints no page.
  start("");
  write_tables(0, {});
  prn_set_printer_type("HPL");
  // Opened and bound by hand, because rpt_open_group_report answers 1 for an empty table and
  // closes everything.
  tbl_open("DQRMGRPT.DBF");
  rpt_bind_group_fields();
  EXPECT_EQ(rpt_print_group_analysis(0, GROUP_KIND_GROUPS, date, "", criteria), 0);
  // The printer is still set up, given a form feed and reset, but no header line is sent.
  EXPECT_EQ(printed(), "\x1b@" + std::string(kSetup) + "\f\x1b" "E");
}

TEST_F(GroupReportModules, BreakoutReportScreensAndPaper) {
  // No marked row: the empty-report text on the screen and on paper.
  struct Empty {
    const char* period;
    std::string line;
  } empties[] = {{"1", "Breakout Period 1 Day"}, {"3", "Breakout Period 3 Days"}};
  const std::string none = "(No trendline breakouts have occurred.)";
  for (const Empty& e : empties) {
    start("P");
    // Neither row has a breakout mark, so the report is empty although the table is not.
    write_tables(0, {{"GA", "G", 10}, {"SA", "S", 5}});
    rpt_set_criterion(criteria, CRIT_BREAKOUT_PERIOD, e.period);
    open(0, 850);
    int16_t regenerated = 0;
    // Printing ends this viewer with 1, where the analysis viewer ends with 0.
    EXPECT_EQ(rpt_group_breakout_report(1, regenerated, date, criteria), 1);
    ASSERT_EQ(g_pages.size(), 1u);
    const auto& page = g_pages[0];
    EXPECT_NE(text(page, 1).find(" Group Breakout Analysis Report for " + date + " "),
              std::string::npos);
    EXPECT_EQ(text(page, 2, centred_column(e.line), static_cast<int>(e.line.size())), e.line);
    EXPECT_EQ(text(page, 11, centred_column(none), static_cast<int>(none.size())), none);
    EXPECT_EQ(prompt(page), kOnly);
    // P prints the empty report as a full page with its column titles. No printer type is set
    // here, so no setup text follows the opening sequence.
    EXPECT_EQ(printed(),
              "\x1b@" + Line().str() + title_line(1) +
                  Line().centred("Group Breakout Analysis Report for " + date).str() +
                  Line().centred(e.line).str() + Line().str() +
                  Line().at(5, "Symbol  Ty Name").at(46, "TS  Rsr  Mac  Dmi  Pvi   Va   DTS").str() +
                  Line().str() + Line().centred(none).str() + "\f");
  }

  // Marked rows up to the first row marked otherwise; the weight mark and
  // control bytes of a name as they stand on the screen, as '?' on paper.
  start("P");
  // The breakout index sorts by mark and then ticker: GN with a blank, GX and SX with X, GY with
  // Y. The report therefore has to pass over GN and stop at GY.
  write_tables(0, {{"GX", "G", 45.6, -12.3, "Breakout \x1b\x0c Group", "", "", "X", " **", "*"},
                   {"SX", "S", 20, 1, "", "", "", "X"},
                   {"GY", "G", 30, 1, "", "", "", "Y"},
                   {"GN", "G", 40, 1}});
  open(0, 850);
  int16_t regenerated = 0;
  EXPECT_EQ(rpt_group_breakout_report(1, regenerated, date, criteria), 1);
  ASSERT_EQ(g_pages.size(), 1u);
  const auto& page = g_pages[0];
  EXPECT_EQ(text(page, 3, 2, 15), "Symbol  Ty Name");
  EXPECT_EQ(text(page, 3, 45, 32), "TS  Rsr  Mac  Dmi  Pvi   Va  DTS");
  EXPECT_EQ(text(page, 6, 2, 9), "GX       ");
  EXPECT_EQ(text(page, 6, 11, 19), "G Breakout \x1b\x0c Group");
  EXPECT_EQ(text(page, 6, 42, 6), "*  46 ");
  // The out-of-range mark stands in the Pvi column as stored text, in place of a number.
  EXPECT_EQ(text(page, 6, 63, 5), " **  ");
  EXPECT_EQ(text(page, 6, 73, 5), " (12)");
  EXPECT_EQ(text(page, 7, 2, 2), "SX");
  // Row 8 is blank because the list ends before GY; SX above shows that groups and sectors share
  // this report.
  EXPECT_EQ(text(page, 8, 2, 2), "  ");
  const std::string paper = printed();
  // On paper the name's two control bytes would act as an escape and a form feed and break the
  // page, hence the '?' for each.
  const std::string row = Line()
                              .at(5, "GX")
                              .at(14, "G")
                              .at(16, "Breakout ?? Group")
                              .at(43, "*")
                              .at(44, "  46")
                              .at(49, "  50")
                              .at(54, "  50")
                              .at(59, "  50")
                              .at(64, " **")
                              .at(69, "  50")
                              .at(74, " (12)")
                              .str();
  EXPECT_NE(paper.find(row), std::string::npos) << paper;
  // GY lies behind the marked rows in index order and GN before them, so the two checks cover both
  // ends of the printed range.
  EXPECT_EQ(paper.find("GY"), std::string::npos);
  EXPECT_EQ(paper.find("GN"), std::string::npos);
}
