// The Mutual Fund Report module over hand-made tables: the screen in index
// order, the marks of a fund without VAR, pages, an empty table and the
// printed stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/report_criteria.h"
#include "common/date_texts.h"
#include "common/printer.h"
#include "market/params.h"
#include "market/report_dir.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/tables/tests/table_test_env.h"
#include "platform/video.h"
#include "programs/fundreport/fund_report.h"
#include "programs/fundreport/fund_report_tables.h"

namespace {

// Runs the report module over small tables built by each test and compares what reaches the screen
// and the printer. The fixture's start resets the platform with a list of keys and clears the
// captured pages; open then writes, indexes and opens the tables; view or a print call comes last.
// Captured screens collect in g_pages, one for each wait for a key, and printed output is read
// back from a file. start shuts the tables down, so it has to come before open.
struct Fund {
  std::string ticker;
  double risk = 0;
  std::string urc{}, mrsi = " 95", mvol = " 2.10", ret = "   4.50", rcc = " 512",
                  grades = "ABCDF";
};

std::vector<std::vector<uint8_t>> g_pages;
// 4000 bytes are 25 rows of 80 cells at two bytes a cell. It runs as the key-wait hook, when the
// page is fully drawn and before the key can change it.
void keep_page() { g_pages.emplace_back(video_memory(), video_memory() + 4000); }

// A cell's character is the first of its two bytes, hence the factor 2: row 5, column 2 is at byte
// (5 * 80 + 2) * 2 = 804. The text stops at column 79 rather than running on into the next row.
std::string text(const std::vector<uint8_t>& page, int row, int column = 0, int count = 80) {
  std::string s;
  for (int i = 0; i < count && column + i < 80; ++i)
    s.push_back(static_cast<char>(page[(row * 80 + column + i) * 2]));
  return s;
}
std::string trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
// An odd remainder goes to the right: the 33 characters of kNoFundText start at (80 - 33) / 2 =
// 23.
int centred(const std::string& s) { return (80 - static_cast<int>(s.size())) / 2; }

// A printed line: texts at their columns of the 79 printable ones.
struct Line {
  std::string cells = std::string(79, ' ');
  // The text overwrites as many blanks as it is long, so the line keeps its 79 columns as long as
  // the text ends within them.
  Line& at(int column, const std::string& t) {
    cells.replace(column, t.size(), t);
    return *this;
  }
  Line& centre(const std::string& t) { return at(centred(t), t); }
  std::string str() const { return cells + "\r\n"; }
};

// A fund's body line at its screen (print 0) or printed columns.
struct FundLine {
  // Name and URC are one text, so the expected rows spell out the gap between them, which is wider
  // on the screen than on paper.
  std::string ticker, name_urc, var, ret, vol, rs, rcc, grades;
};
// On paper the ticker and the name sit three columns further right; from VAR at column 42 on, both
// layouts agree.
Line fund_line(int print, const FundLine& f) {
  return Line()
      .at(print ? 5 : 2, f.ticker)
      .at(print ? 13 : 10, f.name_urc)
      .at(42, f.var)
      .at(49, f.ret)
      .at(57, f.vol)
      .at(64, f.rs)
      .at(68, f.rcc)
      .at(73, f.grades);
}

// Expected after the opening reset when the printer type is HPL; with the type left empty the page
// follows the reset directly.
const char kSetup[] =
    "\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D\x1b&k12H";
const char kOnly[] = "Press P key to print report, G key to generate report, or ESCape key to exit.";
const char kFirst[] = "Press PgDn to view, P to print, G to generate report, or ESC to exit.";
const char kCriteriaLine[] = "12 Month Return Period - Risk-Free Interest Rate 5.00";

struct FundReportModule : TableTestEnv {
  ReportCriteria criteria;
  std::string printer = dir.file("printer.out");
  std::string date;

  // Starts with no keys, which is enough for a test that only prints; one that views calls start
  // again with its keys.
  void SetUp() override {
    TableTestEnv::SetUp();
    start("");
  }
  void TearDown() override {
    rpt_free_criteria(criteria);
    prn_set_printer_type("");
    plat_test_on_key_wait(nullptr);
    TableTestEnv::TearDown();
  }
  void start(const std::string& keys) {
    tbl_shutdown();
    // An allocated first slot means an earlier start in the same test; without this the criteria
    // it loaded would be lost.
    if (criteria.slot[0]) rpt_free_criteria(criteria);
    write_file(printer, "");
    reset_platform({{"ORV_CLOCK", "2022-01-03 08:00:00"},
                    {"ORV_SCREEN", dir.file("screen.log")},
                    {"ORV_PRINTER", printer},
                    {"ORV_KEYS", keys}});
    // Taken before tbl_init and the criteria allocate, so that their memory is not part of the
    // starting count.
    outstanding = mem_outstanding();
    ASSERT_EQ(tbl_init(2, 1, 12, 3000, 0), 0);
    rpt_set_report_dir("");
    rpt_alloc_criteria(criteria);
    rpt_load_criteria(1, criteria);
    prn_line.columns[0] = '\0';
    // The week of the data date: no date notice.
    prm_params.data_date = dt_serial_of_date(31, 12, 2021);
    date = dt_serial_to_text(prm_params.data_date);
    g_pages.clear();
    plat_test_on_key_wait(keep_page);
  }
  // The tables with the funds, indexed and opened as the program opens them.
  void open(const std::vector<Fund>& funds) {
    int table = -1, control = -1;
    ASSERT_EQ(rpt_create_fund_tables(table, control), 0);
    // Binding the control fields needed the control table selected, so the report table is
    // selected again before records are added.
    tbl_select(table);
    const FundReportFieldRefs& f = rpt_fund_refs;
    const TableFieldRef grades[] = {f.grade1, f.grade2, f.grade3, f.grade4, f.grade5};
    for (const Fund& fund : funds) {
      ASSERT_EQ(tbl_append_blank(), 0);
      tbl_put_text(f.mticker, fund.ticker);
      tbl_put_text(f.mname, fund.ticker + " Fund");
      tbl_put_text(f.murc, fund.urc);
      tbl_put_text(f.rcc, fund.rcc);
      tbl_put_text(f.mrsi, fund.mrsi);
      tbl_put_text(f.mvol, fund.mvol);
      tbl_put_text(f.return_pct, fund.ret);
      tbl_put_number(f.risk, fund.risk);
      for (int k = 0; k < 5; ++k) tbl_put_text(grades[k], fund.grades.substr(k, 1));
      ASSERT_EQ(tbl_write_record(), 0);
    }
    tbl_select(control);
    ASSERT_EQ(tbl_append_blank(), 0);
    // The same day as prm_params.data_date in start, which is why the date read back must equal
    // `date`.
    tbl_put_date(rpt_fund_summary_refs.rpt_date, "20211231");
    ASSERT_EQ(tbl_write_record(), 0);
    // Built once all the funds are written. The control table is still selected here, but the
    // function selects the table it is given.
    ASSERT_EQ(rpt_index_fund_report(table), 0);
    ASSERT_EQ(tbl_close_all(), 0);
    if (funds.empty()) {
      // The program never shows an empty table: the module alone.
      ASSERT_GE(tbl_open(rpt_fund_file_path(FUND_FILE_TABLE)), 0);
      // rpt_open_fund_tables answers 1 for a table without records, so its bind and index steps
      // are repeated here by hand.
      rpt_bind_fund_fields();
      ASSERT_GE(tbl_index_open(rpt_fund_file_path(FUND_FILE_INDEX)), 0);
    } else {
      std::string d;
      ASSERT_EQ(rpt_open_fund_tables(d), 0);
      EXPECT_EQ(d, date);
    }
  }
  int16_t view() {
    int16_t regenerated = 0;
    const int16_t result = rpt_fund_report(1, regenerated, date, 0, criteria);
    EXPECT_EQ(regenerated, 0);
    return result;
  }
  // The six lines of page 1's header.
  std::string printed_header() const {
    return Line().str() + Line().centre("ORV Lodestock").at(71, "Page").at(76, "1").str() +
           Line().centre("Mutual Fund Report for Week Ending " + date).str() +
           Line().centre(kCriteriaLine).str() + Line().str() +
           Line().at(5, "Ticker  Name").at(35, " URC      VAR  Return   Vol   RS  RCC Grade").str();
  }
  std::string printed() {
    // Without the flush the file could lack output that is still buffered.
    plat_printer_flush();
    return read_file(printer);
  }
};

std::vector<Fund> numbered(int n) {
  std::vector<Fund> funds;
  // RISK falls by 1 from 50 as the ticker rises from F100, so index order is also ticker order.
  // The leading :: reaches the global helper that this function's own name hides.
  for (int i = 0; i < n; ++i) funds.push_back({::numbered("F", 100 + i), 50.0 - i});
  return funds;
}

}  // namespace

TEST_F(FundReportModule, ScreenInRiskOrder) {
  start("ESC");
  // The stored RS of 80 must not show: a fund at the no-data mark gets asterisks for RS as well as
  // for VAR and Return.
  Fund none{"FFLAT", -999.99, "", " 80", "", "", "", "*****"};
  // Added out of order, so that TOP, MID, LOW, FFLAT can only come from the index.
  open({{"MID", 1.25, "FUNDS"}, none, {"LOW", -12.5}, {"TOP", 3.0, "GROWTH"}});
  EXPECT_EQ(view(), 1);
  ASSERT_EQ(g_pages.size(), 1u);
  const std::vector<uint8_t>& p = g_pages[0];
  EXPECT_EQ(text(p, 0, 32, 15), " ORV Lodestock ");
  const std::string title = " Mutual Fund Report for Week Ending " + date + " ";
  EXPECT_EQ(text(p, 1, centred(title), static_cast<int>(title.size())), title);
  EXPECT_EQ(text(p, 2, centred(kCriteriaLine), 53), kCriteriaLine);
  EXPECT_EQ(text(p, 3, 2, 12), "Ticker  Name");
  EXPECT_EQ(text(p, 3, 35, 43), "URC       VAR  Return   Vol   RS  RCC Grade");
  // Columns 1 to 78 are compared, leaving out the screen's edges; the blank fifth row shows that
  // nothing follows the last fund.
  const std::string rows[] = {
      fund_line(0, {"TOP", "TOP Fund                 GROWTH", "   3.00", "   4.50", " 2.10", " 95",
                    " 512", "ABCDF"}).cells.substr(1, 78),
      fund_line(0, {"MID", "MID Fund                  FUNDS", "   1.25", "   4.50", " 2.10", " 95",
                    " 512", "ABCDF"}).cells.substr(1, 78),
      fund_line(0, {"LOW", "LOW Fund", " -12.50", "   4.50", " 2.10", " 95", " 512", "ABCDF"})
          .cells.substr(1, 78),
      fund_line(0, {"FFLAT", "FFLAT Fund", "   ***", "   ***", "", "***", "", "*****"})
          .cells.substr(1, 78),
      std::string(78, ' '),
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(p, 5 + i, 1, 78), rows[i]) << i;
  EXPECT_EQ(trimmed(text(p, 24)), kOnly);
  // 123456.00 takes nine characters, two more than the column has.
  EXPECT_EQ(rpt_fund_var_text(123456.0), "*******");
}

TEST_F(FundReportModule, PagesOfSeventeen) {
  const struct {
    int funds;
    const char* prompt;
  } cases[] = {{17, kOnly}, {18, kFirst}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.funds);
    start("ESC");
    open(numbered(c.funds));
    view();
    ASSERT_EQ(g_pages.size(), 1u);
    EXPECT_EQ(trimmed(text(g_pages[0], 24)), c.prompt);
    // The body starts at row 5, so its seventeenth line is row 21 and holds F116; an eighteenth
    // fund changes the prompt, not this page.
    EXPECT_EQ(text(g_pages[0], 21, 2, 4), "F116");
  }
}

TEST_F(FundReportModule, EmptyTable) {
  start("ESC");
  open({});
  EXPECT_EQ(view(), 1);
  ASSERT_EQ(g_pages.size(), 1u);
  EXPECT_EQ(text(g_pages[0], 10, centred(kNoFundText), 33), kNoFundText);
  EXPECT_EQ(text(g_pages[0], 11, 1, 78), std::string(78, ' '));

  // Goes straight to the page printer over the table still open from the view.
  EXPECT_EQ(rpt_print_pages(kFundReportModule, date, criteria), 0);
  EXPECT_EQ(printed(),
            "\x1b@" + printed_header() + Line().str() + Line().centre(kNoFundText).str() + "\f");
}

TEST_F(FundReportModule, PrintedColumns) {
  Fund none{"FFLAT", -999.99, "", " 80", "", "", "", "*****"};
  open({{"TOP", 3.0, "GROWTH"}, none, {"LOW", -12.5}});
  // Set after start and open, just before printing; TearDown clears it again so that it does not
  // reach the next test.
  prn_set_printer_type("HPL");
  int16_t regenerated = 0;
  // A batch prints.
  EXPECT_EQ(rpt_fund_report(0, regenerated, date, 0, criteria), 0);
  // FFLAT was added second but is expected last, as on the screen.
  const std::string expected =
      printed_header() +
      fund_line(1, {"TOP", "TOP Fund               GROWTH", "   3.00", "   4.50", " 2.10", " 95",
                    " 512", "ABCDF"}).str() +
      fund_line(1, {"LOW", "LOW Fund", " -12.50", "   4.50", " 2.10", " 95", " 512", "ABCDF"}).str() +
      fund_line(1, {"FFLAT", "FFLAT Fund", "   ***", "   ***", "", "***", "", "*****"}).str();
  // The literal is split before E because E is a hex digit and would otherwise be read as part of
  // the \x1b escape.
  EXPECT_EQ(printed(), "\x1b@" + std::string(kSetup) + expected + "\f\x1b" "E");
}
