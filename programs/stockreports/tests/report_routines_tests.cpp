// The small routines of the stock reports: the joined name column, the
// blank test, the weight column and the text search.
#include <gtest/gtest.h>

#include <string>

#include "common/text_format.h"
#include "platform/tables/tests/table_test_env.h"
#include "programs/stockreports/report_columns.h"

namespace {

class ReportRoutines : public TableTestEnv {};

}  // namespace

TEST_F(ReportRoutines, JoinedColumnsBlankFieldsWeightsAndTextSearch) {
  const std::string name40 = "Consolidated Amalgamated Holdings Corp X";
  ASSERT_EQ(name40.size(), 40u);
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
    EXPECT_EQ(got.size(), static_cast<size_t>(j.width > 0 ? j.width : 0));
  }

  struct Weight {
    std::string text, shown;
  } weights[] = {{"  **  ", "**"}, {"  **", "**"}, {"*", "  0"}, {"", "  0"},
                 {"85.30", " 85"}, {"-12.60", "-13"}, {"  3.50", "  4"}};
  for (const Weight& w : weights) EXPECT_EQ(rpt_weight_text(w.text), w.shown) << w.text;

  EXPECT_EQ(txt_find_text("ab", "xxab"), 2);
  EXPECT_EQ(txt_find_text("ab", "xxa"), -1);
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
  EXPECT_EQ(rpt_join_columns(name, urc, 20), "Fieldname Co" + std::string(3, ' ') + "   SP");
}
