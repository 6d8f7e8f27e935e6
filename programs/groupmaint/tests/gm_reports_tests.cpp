// The printed Group/Sector List and Stock Exception List read back from the
// printer file: columns, continuation lines, pages, the exception rules and
// the temporary member file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/printer.h"
#include "platform/printer.h"
#include "programs/groupmaint/list_reports.h"
#include "programs/groupmaint/tests/gm_fixture.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

using gm::kJan3;

// The printed lines between form feeds: pages of lines without CR LF.
std::vector<std::vector<std::string>> pages_of(const std::string& out) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '\f') {
      // A form feed opens a new page even at the very end, so output that ends with one yields an
      // empty last page. Page counts in the tests are therefore one higher than the printed pages.
      pages.emplace_back();
    } else if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
      pages.back().push_back(line);
      line.clear();
      ++i;
    } else {
      // A CR or LF that is not part of a pair stays in the text, where it would upset the column
      // checks.
      line += c;
    }
  }
  return pages;
}

// Reports print to a file in the working directory under a fixed clock. print() runs one report
// and cuts its output into pages, so tests can check text by page, line and column.
struct Reports : gm::Workdir {
  void SetUp() override {
    gm::Workdir::SetUp();
    reset_platform({{"ORV_CLOCK", gm::kClock}, {"ORV_PRINTER", dir.file("printer.out")},
                    {"ORV_SCREEN", dir.file("screen.log")}});
  }
  // Adds one record to the ticker list, opening and closing it on channel 2, apart from the group
  // list that list_record fills. The report takes its stocks from here and their names from
  // "<ticker> Name".
  void ticker(const std::string& t, char type) {
    TickerListRecord r{};
    std::strncpy(r.ticker, t.c_str(), 8);
    std::snprintf(r.name, sizeof r.name, "%s Name", t.c_str());
    r.type[0] = type;
    r.status[0] = 'A';
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
    ASSERT_EQ(ml_call(2, 0, 'O', path, r), 0);
    char key[KF_TEXT_SIZE] = {};
    std::strncpy(key, t.c_str(), KF_MAX_KEY);
    ASSERT_GT(ml_call(2, 0, 'S', key, r), 0);
    ml_call(2, 0, 'C', nullptr, r);
  }
  template <typename F>
  std::vector<std::vector<std::string>> print(F report) {
    // A test may print more than once. Removing the old output first means each call returns only
    // its own pages.
    std::remove(dir.file("printer.out").c_str());
    plat_printer_reset();
    with_list([&] { EXPECT_EQ(report(), 0); });
    // Output may still be buffered, so it is flushed before the file is read.
    plat_printer_flush();
    const std::string out = bytes("printer.out");
    // ESC @ is the printer's initialise command. It is checked here and cut off, as it would shift
    // the columns of the first line.
    EXPECT_EQ(out.substr(0, 2), "\x1b@");
    EXPECT_EQ(out.back(), '\f');
    return pages_of(out.substr(2));
  }
  bool member_file_left() {
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().rfind("grpexc", 0) == 0) return true;
    return false;
  }
};

TEST_F(Reports, GroupListColumnsAndContinuationLines) {
  std::vector<std::string> fifty;
  // Eight-character members fill two to a line, 8 + 1 + 8 = 17 columns from column 60. Fifty of
  // them take 25 lines: the record's own and 24 continuation lines.
  for (int i = 0; i < 50; ++i) fifty.push_back(numbered("M", 1000000 + i));
  list_record("BIG", 'G', kJan3, fifty);
  list_record("SEC", 'S', kJan3, {"BIG"}, 'I');
  const auto pages = print(grp_print_group_list);
  ASSERT_EQ(pages.size(), 2u);  // the final form feed ends the only page
  const auto& p = pages[0];
  // Eight heading lines, 25 for BIG and one for SEC.
  ASSERT_GE(p.size(), 8u + 26u);
  EXPECT_EQ(p[0].find("ORV Lodestock"), 31u);
  EXPECT_EQ(p[2].find("Group/Sector List for 01/04/95"), 24u);
  EXPECT_EQ(p[2].find("Page"), 71u);
  EXPECT_EQ(p[2].substr(76, 1), "1");
  EXPECT_EQ(p[5].find("symbol name"), 4u);
  EXPECT_EQ(p[5].find("t s date     list of symbols"), 47u);
  const std::string& first = p[8];
  EXPECT_EQ(first.substr(4, 3), "BIG");
  EXPECT_EQ(first.substr(11, 9), "BIG Group");
  EXPECT_EQ(first.substr(47, 1), "G");
  EXPECT_EQ(first.substr(49, 1), "A");
  EXPECT_EQ(first.substr(51, 8), "01/03/95");
  EXPECT_EQ(first.substr(60, 17), "M1000000 M1000001");
  for (int i = 1; i < 25; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[8 + i].substr(0, 60), std::string(60, ' '));
    // Line i starts with member 2 * i: the first continuation line with M1000002.
    EXPECT_EQ(p[8 + i].substr(60, 8), fifty[2 * i]);
  }
  // A record starts right after the last continuation line of the one before, without a blank
  // line.
  EXPECT_EQ(p[8 + 25].substr(4, 3), "SEC");
  EXPECT_EQ(p[8 + 25].substr(49, 1), "I");
}

TEST_F(Reports, GroupListTurnsPagesAfterFiftyLines) {
  // Symbols run from G100 to G159, so the fiftieth, G149, ends page one and ten are left for page
  // two.
  for (int i = 0; i < 60; ++i) list_record(numbered("G", 100 + i), 'G', kJan3, {"AAA"});
  const auto pages = print(grp_print_group_list);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), 8u + 50u);
  EXPECT_EQ(pages[0].back().substr(4, 4), "G149");
  EXPECT_EQ(pages[1][0].find("ORV Lodestock"), 31u);
  EXPECT_EQ(pages[1][2].substr(76, 1), "2");
  EXPECT_EQ(pages[1][8].substr(4, 4), "G150");
  EXPECT_TRUE(pages[2].empty());
}

TEST_F(Reports, ExceptionListRules) {
  ticker("AAA", 'S');
  ticker("BBB", 'S');
  // In no group and of type M, so it would be listed if the report did not look at the type.
  ticker("FUND", 'M');
  list_record("G1", 'G', kJan3, {"AAA", "BBB"});
  // A stale member file from an earlier run must hide nothing.
  write_file(dir.file("grpexc.IDX"), std::string(512, 'x'));
  write_file(dir.file("grpexc.DAT"), std::string(8, 'x'));
  auto pages = print(grp_print_exceptions);
  ASSERT_GE(pages[0].size(), 9u);
  EXPECT_EQ(pages[0][2].find("Stock Exception List for 01/04/95"), 24u);
  EXPECT_EQ(pages[0][5].find("description"), 20u);
  EXPECT_EQ(pages[0][8].substr(4, 33), "All stocks are assigned to groups");
  EXPECT_EQ(pages[0].size(), 9u);  // the fund is no stock
  EXPECT_FALSE(member_file_left());
  ticker("CCC", 'S');
  // BBB is a member twice now, once in lower case. Neither that nor the repeat may add a line:
  // only CCC is in no group.
  list_record("G2", 'G', kJan3, {"bbb"});
  pages = print(grp_print_exceptions);
  ASSERT_EQ(pages[0].size(), 9u);
  EXPECT_EQ(pages[0][8].substr(4, 3), "CCC");
  EXPECT_EQ(pages[0][8].substr(20, 8), "CCC Name");
  EXPECT_FALSE(member_file_left());
}

TEST_F(Reports, BothPrintsTheGroupListThenTheExceptions) {
  ticker("AAA", 'S');
  list_record("G1", 'G', kJan3, {"AAA"});
  std::remove(dir.file("printer.out").c_str());
  with_list([&] { EXPECT_EQ(grp_print_choice(GRP_PRINT_BOTH, nullptr), 0); });
  plat_printer_flush();
  const std::string out = bytes("printer.out");
  // The search starts behind the first ESC @, so it finds the one that opens the second report.
  const size_t second = out.find("\x1b@", 2);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.find("Group/Sector List for"), std::string::npos);
  EXPECT_GT(out.find("Stock Exception List for"), second);
}

}  // namespace
