// The small routines of the stock reports: the joined name column, the
// blank test, the weight column and the text search.
#include <gtest/gtest.h>

#include <string>

#include "common/text_format.h"
#include "platform/tables/tests/table_test_env.h"
#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/stockreports_main.h"

namespace {

class ReportRoutines : public TableTestEnv {};

}  // namespace

TEST_F(ReportRoutines, JoinedColumnsBlankFieldsWeightsAndTextSearch) {
  const std::string name40 = "Consolidated Amalgamated Holdings Corp X";
  ASSERT_EQ(name40.size(), 40u);
  // The code goes to the right end after two blanks and the name is cut to fit: at width 34, 30 +
  // 2 + 2. Without a code, a name that is too long is cut to 33 and followed by a blank, while one
  // of exactly 34 stays whole.
  struct Join {
    std::string left, right;
    int width;
    std::string joined;
  } joins[] = {
      {name40, "SP", 34, name40.substr(0, 30) + "  SP"},
      {name40, "", 34, name40.substr(0, 33) + " "},
      {name40.substr(0, 34), "", 34, name40.substr(0, 34)},
      {"ABC Inc   ", "SPX   ", 20, "ABC Inc" + std::string(8, ' ') + "  SPX"},
      {"", "DJ", 8, "      DJ"},
      {"   ", "  ", 5, "     "},
      {"Name", "LONGCODE", 6, "  LONG"},
      {"Name", "X", 2, "  "},
      {"Name", "X", 0, ""},
  };
  for (const Join& j : joins) {
    const std::string got = rpt_join_texts(j.left, j.right, j.width);
    EXPECT_EQ(got, j.joined) << j.left << "|" << j.right << "|" << j.width;
    // The result fills the width exactly, and a width of 0 gives an empty text.
    EXPECT_EQ(got.size(), static_cast<size_t>(j.width > 0 ? j.width : 0));
  }

  // Two stars pass through without their blanks, but a single star counts as no number and gives
  // 0. Numbers are rounded and set in three places: -12.60 becomes -13 and 3.50 becomes 4.
  struct Weight {
    std::string text, shown;
  } weights[] = {{"  **  ", "**"}, {"  **", "**"}, {"*", "  0"}, {"", "  0"},
                 {"85.30", " 85"}, {"-12.60", "-13"}, {"  3.50", "  4"}};
  for (const Weight& w : weights) EXPECT_EQ(rpt_weight_text(w.text), w.shown) << w.text;

  EXPECT_EQ(txt_find_text("ab", "xxab"), 2);
  EXPECT_EQ(txt_find_text("ab", "xxa"), -1);
  // An empty search text is reported as not found, unlike std::string::find, which would return 0.
  EXPECT_EQ(txt_find_text("", "xxab"), -1);
  EXPECT_EQ(txt_find_text("**", "  **"), 2);

  // Through the fields of a record.
  TableField fields[2];
  std::snprintf(fields[0].name, sizeof fields[0].name, "NAME");
  fields[0].width = 36;
  std::snprintf(fields[1].name, sizeof fields[1].name, "URC");
  fields[1].width = 6;
  ASSERT_GE(tbl_create("JOIN.DBF", fields, 2), 0);
  const TableFieldRef name = tbl_field_ref("NAME"), urc = tbl_field_ref("URC");
  ASSERT_EQ(tbl_append_blank(), 0);
  EXPECT_EQ(rpt_field_blank(urc), 1);
  tbl_put_text(name, "Fieldname Co");
  tbl_put_text(urc, " SP");
  EXPECT_EQ(rpt_field_blank(urc), 0);
  // The code's own leading blank is kept after the two separating ones: 12 + 3 + 5 = 20.
  EXPECT_EQ(rpt_join_columns(name, urc, 20), "Fieldname Co" + std::string(3, ' ') + "   SP");
}

// Daily requests use positions 0 to 8 and 11, weekly ones 16 to 24. Positions 9 and 10 are passed
// over even when they hold Y.
TEST(RequestedReports, ScanDailyAndWeeklyPositions) {
  struct Case {
    int weekly;
    std::string request;
    std::vector<int> reports;  // in order, ending with -1
  } cases[] = {
      {0, "YNNNNNNNNYYY", {1, 10, -1}},
      {0, "NNNNNNNNNYYNYYYYYYYYYYYY", {-1}},  // groups passed over, the scan ends at 12
      {0, std::string(27, 'Y'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
      {0, "yNNNNNNNX", {-1}},                 // only 'Y' selects
      {1, std::string(16, 'N') + "YNNNNNNNY", {1, 9, -1}},
      {1, "YYYYYYYYYYYYYYYY", {-1}},
      {0, "Y", {1, -1}},                      // past the end reads 'N'
      {0, "", {-1}},
  };
  for (const Case& c : cases) {
    int position = 0;
    std::vector<int> got;
    // The limit of 12 calls makes a scan that does not end fail the comparison instead of hanging
    // the test.
    for (int i = 0; i < 12; ++i) {
      got.push_back(rpt_next_requested_report(position, c.weekly, c.request));
      if (got.back() < 0) break;
    }
    EXPECT_EQ(got, c.reports) << c.request;
  }
  // The position is left one past the entry taken.
  int position = 0;
  EXPECT_EQ(rpt_next_requested_report(position, 0, "NNY"), 3);
  EXPECT_EQ(position, 3);
  position = 0;
  // Weekly position 20 is report 20 - 16 + 1 = 5, and the scan resumes at 21.
  EXPECT_EQ(rpt_next_requested_report(position, 1, std::string(20, 'N') + "Y"), 5);
  EXPECT_EQ(position, 21);
}
