// The report-code filter over URC texts, stock and fundamental pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/reindex/code_filter.h"

namespace {

// Checks the record filter against a fixed list of URC texts. Each case sets the pass and code,
// compares the derived kind, then collects the texts taken, in list order. The filter's state
// outlives a test, so a case must set everything it depends on.
struct FilterCase {
  bool fundamental;
  std::string code;
  int kind;
  std::vector<std::string> taken;  // of kUrcs, in that order
};

// URC fields as stored: six characters.
const std::vector<std::string> kUrcs = {"SP    ", "SPX   ", "DJ    ", "      ", "AB123 ",
                                        "123   ", " 1 2 3", "12    ", "SP1234"};

std::vector<std::string> taken_by(const FilterCase& c) {
  rpt_set_fundamental_pass(c.fundamental);
  rpt_set_filter_code(c.code);
  EXPECT_EQ(rpt_set_code_filter(), c.kind) << c.code;
  std::vector<std::string> taken;
  for (const std::string& urc : kUrcs)
    if (rpt_code_filter_text(urc) == 0) taken.push_back(urc);
  return taken;
}

}  // namespace

TEST(CodeFilter, TakesWhatTheCodeSelects) {
  // The rows cover the cut and the padding: "S*X" is cut to "S" and takes the three SP texts,
  // while stock "SP" is padded and takes only "SP    ". In the fundamental pass "SP1" matches
  // "SP1234", which loses its last three digits first.
  const FilterCase cases[] = {
      {false, "", FILTER_NONE, {}},
      {false, "*", FILTER_ALL, {"SP    ", "SPX   ", "DJ    ", "AB123 ", "123   ", " 1 2 3", "12    ",
                                "SP1234"}},
      {false, "SP", FILTER_EXACT, {"SP    "}},
      {false, "SP*", FILTER_PREFIX, {"SP    ", "SPX   ", "SP1234"}},
      {false, "S*X", FILTER_PREFIX, {"SP    ", "SPX   ", "SP1234"}},
      {false, "SP1234", FILTER_EXACT, {"SP1234"}},
      {false, "SP12345678ABCD", FILTER_EXACT, {}},  // longer than the field
      {false, "SP12345678AB*", FILTER_PREFIX, {}},
      {true, "", FILTER_ALL, {"AB123 ", "123   ", " 1 2 3", "SP1234"}},
      {true, "AB", FILTER_EXACT, {"AB123 "}},
      {true, "*", FILTER_ALL, {"AB123 ", "123   ", " 1 2 3", "SP1234"}},
      {true, "S*", FILTER_PREFIX, {"SP1234"}},
      {true, "SP1", FILTER_EXACT, {"SP1234"}},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(taken_by(c), c.taken) << (c.fundamental ? "fundamental " : "stock ") << c.code;
}

TEST(CodeFilter, OddBytesStayInside) {
  rpt_set_fundamental_pass(true);
  // The explicit length 5 keeps the zero byte and the "x" after it in the code; the cut at the
  // star then leaves two bytes.
  rpt_set_filter_code(std::string("\xff\x80*\0x", 5));
  EXPECT_EQ(rpt_set_code_filter(), FILTER_PREFIX);
  EXPECT_EQ(rpt_code_filter_text(std::string("\xff\x80 9 9 9")), 0);  // blanks go first
  // The literal is split because "\x8099" would be read as one escape. Of the last three bytes,
  // \x80 is no digit, so the record stays out.
  EXPECT_EQ(rpt_code_filter_text(std::string("\xff\x80" "99")), 1);
  EXPECT_EQ(rpt_code_filter_text(""), 1);
  EXPECT_EQ(rpt_code_filter_text("9"), 1);
  // Puts the shared state back to the stock pass without a code.
  rpt_set_fundamental_pass(false);
  rpt_set_filter_code("");
  rpt_set_code_filter();
}
