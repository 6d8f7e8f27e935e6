// Program frame: function code words and the mode check.
#include <gtest/gtest.h>

#include "common/frame.h"

namespace {

TEST(Frame, FunctionCodeWordsReadLikeAtoi) {
  struct Case {
    const char* word;
    int code;
  };
  // Blanks and a sign may lead, reading stops at the first character that is no digit, and a word
  // without digits gives 0. Values too large for an int stop at its limits, where atoi itself
  // promises nothing.
  const Case cases[] = {{"17", 17},  {" +17x", 17}, {"-5", -5}, {"", 0},
                        {"abc", 0},  {"912", 912},  {"99999999999", 2147483647},
                        {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(frame_function_code(c.word), c.code) << c.word;
}

TEST(Frame, ModeWordsAndWordCounts) {
  char prog[] = "P", t[] = "T", tx[] = "Tx", lt[] = "t", x[] = "X", empty[] = "", code[] = "17";
  char* none[] = {prog, nullptr};
  char* only_mode[] = {prog, t, nullptr};
  char* ok[] = {prog, tx, code, nullptr};
  char* lower[] = {prog, lt, code, nullptr};
  char* batch[] = {prog, x, code, nullptr};
  char* blank[] = {prog, empty, code, nullptr};
  // Two words must follow the program name. The mode is the first letter of its word and must be
  // in the list in the same case, so "Tx" passes and "t" does not. The empty word needs care: its
  // first character is NUL, which strchr would find at the end of the list.
  EXPECT_FALSE(frame_args_ok(1, none, "TX"));
  EXPECT_FALSE(frame_args_ok(2, only_mode, "TX"));
  EXPECT_TRUE(frame_args_ok(3, ok, "TX"));
  EXPECT_FALSE(frame_args_ok(3, lower, "TX"));
  EXPECT_TRUE(frame_args_ok(3, batch, "TX"));
  EXPECT_FALSE(frame_args_ok(3, batch, "T"));
  EXPECT_FALSE(frame_args_ok(3, blank, "TX"));
}

}  // namespace
