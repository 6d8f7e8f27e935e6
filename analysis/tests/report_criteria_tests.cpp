// Report criteria: loading tagged and older files, defaults, comparisons and
// the numeric reading of criteria.
#include <gtest/gtest.h>

#include <string>

#include "analysis/report_criteria.h"
#include "common/memory.h"
#include "market/report_dir.h"
#include "market/report_settings.h"
#include "testsupport/testsupport.h"

namespace {

// Writes small criteria files, loads them into one ReportCriteria and checks which numbered
// position each line ends up in. Two layouts are covered, one with a leading tag and an older one
// without, and positions that a file does not supply must show their defaults. The slot texts are
// then read as whole numbers or decimals, with limits. Each fixture test shares c_ between its
// loads, so a later load must also replace what an earlier one left. The memory balance is noted
// before the slots are allocated and must be the same once they are freed.
class CriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_platform();
    outstanding_ = mem_outstanding();
    rpt_alloc_criteria(c_);
  }
  void TearDown() override {
    rpt_free_criteria(c_);
    EXPECT_EQ(mem_outstanding(), outstanding_);
  }
  std::string at(int i) const { return c_.slot[i]; }
  ReportCriteria c_;
  long outstanding_ = 0;
  TempDir dir_;
  // Must stay below dir_: members are built in declaration order and destroyed in reverse, so the
  // directory exists before it is entered and is left before dir_ goes.
  ScopedCwd cwd_{dir_.path};
};

std::string lines(int first, int count, const std::string& end) {
  std::string s;
  // The last line gets its end mark too: lines(0, 3, "\n") gives "L0\nL1\nL2\n".
  for (int i = 0; i < count; ++i) s += numbered("L", first + i) + end;
  return s;
}

TEST_F(CriteriaTest, MissingFileKeepsDefaults) {
  // A missing file returns 1 but still fills the slots, so a caller can go on with the defaults.
  EXPECT_EQ(rpt_load_criteria_file("DQRMRC.IDX", 0, c_), 1);
  for (int i = 0; i < kCriteriaCount; ++i) EXPECT_EQ(at(i), rpt_criterion_default(i)) << i;
  EXPECT_EQ(at(10), "SP");
  EXPECT_EQ(at(49), "");
  EXPECT_EQ(at(53), "5.00");
}

TEST_F(CriteriaTest, TaggedFileWithDosLineEndsFillsAllPositions) {
  // The daily file of the report directory, found in any case.
  write_file(dir_.file("dqrmrc.idx"), "DRC\r\n" + lines(0, 55, "\r\n") + "\x1A");
  write_file(dir_.file("WQRMRC.IDX"), "WRC\r\nweekly\r\n");
  rpt_set_report_dir("");
  EXPECT_EQ(rpt_load_criteria(0, c_), 0);
  for (int i = 0; i < kCriteriaCount; ++i) EXPECT_EQ(at(i), numbered("L", i)) << i;
  EXPECT_EQ(rpt_load_criteria(1, c_), 0);
  EXPECT_EQ(at(0), "weekly");
  // The weekly file has a single line after its tag. Position 1 must return to its default and not
  // keep the "L1" of the daily load.
  EXPECT_EQ(at(1), "GE");
}

TEST_F(CriteriaTest, OlderLayoutAndForeignTag) {
  // 47 lines without a tag: 0-45, then line 47 into position 51.
  write_file("D.IDX", lines(0, 46, "\n") + "150\n");
  EXPECT_EQ(rpt_load_criteria_file("D.IDX", 0, c_), 0);
  EXPECT_EQ(at(45), "L45");
  EXPECT_EQ(at(51), "150");
  EXPECT_EQ(at(46), "GE");
  EXPECT_EQ(at(54), "1");
  // A daily file starting with the weekly tag reads in the older layout.
  write_file("D.IDX", "WRC\r" + lines(1, 50, "\r"));
  rpt_load_criteria_file("D.IDX", 0, c_);
  EXPECT_EQ(at(0), "WRC");
  EXPECT_EQ(at(1), "L1");
  EXPECT_EQ(at(51), "L46");
}

TEST_F(CriteriaTest, LongLinesAreCutAndShiftNothing) {
  std::string body = "DRC\n" + std::string(30, 'A') + "\n" + std::string(600, 'B') + "\n" + lines(2, 53, "\n");
  write_file("D.IDX", body);
  rpt_load_criteria_file("D.IDX", 0, c_);
  EXPECT_EQ(at(0), std::string(14, 'A'));
  EXPECT_EQ(at(1), std::string(14, 'B'));
  // Had the cut-off rest of a long line been read as a new line, position 2 would hold A's or B's
  // here.
  EXPECT_EQ(at(2), "L2");
  EXPECT_EQ(at(54), "L54");
}

TEST_F(CriteriaTest, ShortAndBinaryFiles) {
  // The length is given because the text contains a NUL, at which the string constructor would
  // otherwise stop. The loaded criterion ends at that NUL.
  write_file("D.IDX", std::string("DRC\nX\0Y\n", 8));
  EXPECT_EQ(rpt_load_criteria_file("D.IDX", 0, c_), 0);
  EXPECT_EQ(at(0), "X");
  EXPECT_EQ(at(1), "GE");
  write_file("E.IDX", "");
  // An empty file is still a file: the result is 0, not the 1 of a missing one.
  EXPECT_EQ(rpt_load_criteria_file("E.IDX", 1, c_), 0);
  EXPECT_EQ(at(0), "15");
}

TEST(CriterionHolds, Operators) {
  struct Case {
    const char* op;
    int16_t threshold, value, holds;
  };
  // The value stands on the left: {"LT", 3, 2} asks whether 2 < 3. Operators are case-sensitive,
  // an empty one does not hold, and letters after the second are ignored.
  const Case cases[] = {{"GE", 90, 90, 1}, {"GT", 90, 90, 0}, {"EQ", -5, -5, 1}, {"ge", 0, 5, 0},
                        {"LT", 3, 2, 1},   {"LE", 2, 2, 1},   {"", 0, 0, 0},     {"GEX", 1, 2, 1}};
  for (const Case& c : cases) EXPECT_EQ(rpt_criterion_holds(c.op, c.threshold, c.value), c.holds) << c.op;
}

TEST_F(CriteriaTest, NumbersSaturateAndLookBacksAreClamped) {
  struct Case {
    int position;
    const char* text;
    int16_t value;
  };
  rpt_load_criteria_file("NONE.IDX", 0, c_);
  // Position 0 is limited just by the int16_t range, while position 54 is held to 0..345 and
  // position 48 to at most 162. Leading digits count, so "12abc" gives 12.
  const Case cases[] = {{0, "99999", 32767}, {0, "-99999", -32768}, {0, "12abc", 12}, {0, "", 0},
                        {0, " -7", -7},      {54, "400", 345},      {54, "-3", 0},    {48, "200", 162},
                        {48, "10", 10},      {25, "x", 0}};
  for (const Case& c : cases) {
    rpt_set_criterion(c_, c.position, c.text);
    EXPECT_EQ(rpt_criterion_number(c_, c.position), c.value) << c.position << " " << c.text;
  }
  EXPECT_DOUBLE_EQ(rpt_criterion_real(c_, 53), 5.0);
}

TEST_F(CriteriaTest, RateIsAPlainDecimalOnly) {
  // Stricter than the whole-number reading: apart from blanks around it, the entire text must be a
  // decimal. "5 %" gives 0 and not 5, and an exponent is refused even where the value would fit.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"4.25", 4.25}, {" 2.5 ", 2.5}, {"+.5", 0.5},  {"3.", 3.0},     {"-1.75", -1.75},
               {"nan", 0},     {"-inf", 0},    {"0x10", 0},   {"1e999", 0},    {"1e5", 0},
               {"1.2.3", 0},   {".", 0},       {"-", 0},      {"", 0},         {"5 %", 0}};
  for (const auto& c : cases) {
    rpt_set_criterion(c_, 53, c.text);
    EXPECT_DOUBLE_EQ(rpt_criterion_real(c_, 53), c.value) << c.text;
  }
}

}  // namespace

namespace {

TEST_F(CriteriaTest, WrittenFileLoadsBack) {
  rpt_set_report_dir("");
  EXPECT_EQ(rpt_load_criteria(1, c_), 1);
  rpt_set_criterion(c_, 0, "7");
  rpt_set_criterion(c_, 54, "3");
  ASSERT_EQ(rpt_write_criteria(1, c_.slot), 0);
  const std::string file = read_file(dir_.file("WQRMRC.IDX"));
  EXPECT_EQ(file.substr(0, 10), "WRC\r\n7\r\nGE");
  EXPECT_EQ(file.substr(file.size() - 3), "3\r\n");
  // Spoils the slot in memory, so that the "7" below can have come from the file alone.
  rpt_set_criterion(c_, 0, "x");
  EXPECT_EQ(rpt_load_criteria(1, c_), 0);
  EXPECT_EQ(at(0), "7");
  EXPECT_EQ(at(54), "3");
  EXPECT_EQ(at(53), "5.00");
}

}  // namespace
