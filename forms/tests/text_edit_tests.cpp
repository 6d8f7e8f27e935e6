// Text helpers, the Y/N loops and the sort of the entry screens' library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/memory.h"
#include "forms/entry_keys.h"
#include "forms/mem_sort.h"
#include "forms/text_edit.h"
#include "testsupport/testsupport.h"

namespace {

// The edits return how many characters they changed, with counts clipped to the text: deleting 9
// from position 3 of "ABCDE" gives 2. Negative results are refusals and leave the text alone. The
// fill also respects the buffer size: with size 6 it stops after five characters, to keep room for
// the terminator.
TEST(TextEdit, CountsAndRefusals) {
  const struct {
    const char* name;
    const char* text;
    // The lambdas capture nothing and so convert to a plain function pointer, which lets edits
    // with different arguments share one table.
    int (*edit)(char*);
    int result;
    const char* after;
  } cases[] = {
      {"delete_front 2", "ABCDE", [](char* t) { return txt_delete_front(2, t); }, 2, "CDE"},
      {"delete_front 9", "ABC", [](char* t) { return txt_delete_front(9, t); }, 3, ""},
      {"delete_front -1", "ABC", [](char* t) { return txt_delete_front(-1, t); }, -1, "ABC"},
      {"cut_end 2", "ABCDE", [](char* t) { return txt_cut_end(2, t); }, 2, "ABC"},
      {"cut_end 9", "AB", [](char* t) { return txt_cut_end(9, t); }, 2, ""},
      {"cut_end -1", "AB", [](char* t) { return txt_cut_end(-1, t); }, -1, "AB"},
      {"blank_end 2", "ABCDE", [](char* t) { return txt_blank_end(2, t); }, 2, "ABC  "},
      {"blank_end -1", "AB", [](char* t) { return txt_blank_end(-1, t); }, -2, "AB"},
      {"delete_at 1 2", "ABCDE", [](char* t) { return txt_delete_at(1, 2, t); }, 2, "ADE"},
      {"delete_at 3 9", "ABCDE", [](char* t) { return txt_delete_at(3, 9, t); }, 2, "ABC"},
      {"delete_at -1", "ABC", [](char* t) { return txt_delete_at(-1, 1, t); }, -2, "ABC"},
      {"delete_at n -1", "ABC", [](char* t) { return txt_delete_at(0, -1, t); }, -1, "ABC"},
      {"delete_at past", "ABC", [](char* t) { return txt_delete_at(4, 1, t); }, -3, "ABC"},
      {"fill_at 1 2", "ABCDE", [](char* t) { return txt_fill_at('*', t, 1, 2, 16); }, 2, "A**DE"},
      {"fill_at size", "ABCDE", [](char* t) { return txt_fill_at('*', t, 3, 9, 6); }, 2, "ABC**"},
      {"fill_at 5000", "AB", [](char* t) { return txt_fill_at('*', t, 0, 5000, 16); }, -4, "AB"},
      {"fill_at past", "AB", [](char* t) { return txt_fill_at('*', t, 3, 1, 16); }, -3, "AB"},
  };
  for (const auto& c : cases) {
    char text[16] = {};
    std::strcpy(text, c.text);
    EXPECT_EQ(c.edit(text), c.result) << c.name;
    EXPECT_STREQ(text, c.after) << c.name;
  }
  EXPECT_EQ(txt_is_empty(""), 1);
  EXPECT_EQ(txt_is_empty(nullptr), 1);
  EXPECT_EQ(txt_is_empty(" "), 0);
}

TEST(TextEdit, CopyPrefixAndRightAlign) {
  char out[8] = "xxxxxxx";
  EXPECT_EQ(txt_copy_prefix("ABCDEF", out, 3, 8), 3);
  EXPECT_STREQ(out, "ABC");
  EXPECT_EQ(txt_copy_prefix("AB", out, 5, 8), 2);
  EXPECT_STREQ(out, "AB");
  EXPECT_EQ(txt_copy_prefix("AB", out, -1, 8), -1);
  EXPECT_EQ(txt_copy_prefix("AB", out, 1, 0), -2);
  // Eight characters and a terminator do not fit a buffer of 8, so the count is refused even
  // though "AB" itself would fit.
  EXPECT_EQ(txt_copy_prefix("AB", out, 8, 8), -3);

  // Trailing blanks are dropped before aligning, so "42  " becomes three blanks and 42. A text
  // wider than the field keeps its last characters and gives 1.
  EXPECT_EQ(txt_right_align_into(out, "42  ", 5), 0);
  EXPECT_STREQ(out, "   42");
  EXPECT_EQ(txt_right_align_into(out, "ABCDEFG", 4), 1);
  EXPECT_STREQ(out, "DEFG");
  std::strcpy(out, "12");
  // Source and target are the same buffer here, so the digits must be moved before the blanks are
  // written over them.
  EXPECT_EQ(txt_right_align_into(out, out, 6), 0);
  EXPECT_STREQ(out, "    12");
}

// Counts each place where the text occurs in the log, also inside a longer line.
int count_of(const std::string& log, const std::string& line) {
  int n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

// The batch flag is global, so it is cleared after each test, even one that stopped at a failed
// assertion.
struct YesNoTest : ::testing::Test {
  TempDir dir;
  void TearDown() override { sys_batch_run = 0; }
};

// Keys that are no answer are skipped, with one beep each if beep is set: "x F1 ESC Y" beeps three
// times and then gives 1. When Escape (27) is allowed as a way out it gives -1 without a beep, so
// "x ESC" beeps once.
TEST_F(YesNoTest, AnswersAndIgnoredKeys) {
  const struct {
    const char* keys;
    int beep;
    bool or_escape;
    int result;
    int beeps;
  } cases[] = {
      {"y", 1, false, 1, 0},       {"N", 1, false, 0, 0},       {"x F1 ESC Y", 1, false, 1, 3},
      {"x ESC n", 0, false, 0, 0}, {"x ESC", 1, true, -1, 1},   {"F1 y", 0, true, 1, 0},
  };
  for (const auto& c : cases) {
    const std::string log = dir.file("screen.log");
    // The log is emptied for each case, or the beeps of earlier cases would be counted again.
    write_file(log, "");
    reset_platform({{"ORV_KEYS", c.keys}, {"ORV_SCREEN", log}});
    EXPECT_EQ(c.or_escape ? kbd_yes_no_or_key(c.beep, 0, 27) : kbd_yes_no(c.beep), c.result)
        << c.keys;
    EXPECT_EQ(count_of(read_file(log), "=== beep 500 2"), c.beeps) << c.keys;
  }
}

// With no keys to read, a batch run must come back with No instead of waiting. An answer that is
// supplied still counts, so the flag does not force No.
TEST_F(YesNoTest, BatchRunWithoutAnAnswerSaysNo) {
  reset_platform({{"ORV_CLOCK", "1999-12-31 10:00:00"}});
  sys_batch_run = 1;
  EXPECT_EQ(kbd_yes_no(0), 0);
  reset_platform({{"ORV_CLOCK", "1999-12-31 10:00:00"}, {"ORV_KEYS", "!y"}});
  EXPECT_EQ(kbd_yes_no(0), 1);
}

// The checks compare keys alone, so records with equal keys may come out in any order.
struct Item {
  int key;
  int order;
};

int by_key(const void* a, const void* b) {
  const int x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

// The fixed seed gives the same inputs on each run. A range of 3 makes nearly all keys duplicates,
// while a million leaves them mostly distinct.
TEST(MemSort, SortsLikeTheStandardSort) {
  std::mt19937 rng(7);
  for (int count : {0, 1, 2, 3, 10, 257, 5000}) {
    for (int range : {3, 1000000}) {
      std::vector<Item> items(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) items[i] = {static_cast<int>(rng() % range), i};
      std::vector<int> expected;
      for (const Item& it : items) expected.push_back(it.key);
      std::sort(expected.begin(), expected.end());
      const long outstanding = mem_outstanding();
      EXPECT_EQ(mem_sort(items.data(), count, sizeof(Item), by_key), 1);
      // Any working memory the sort takes must be released by the time it returns.
      EXPECT_EQ(mem_outstanding(), outstanding);
      std::vector<int> got;
      for (const Item& it : items) got.push_back(it.key);
      EXPECT_EQ(got, expected) << count << " " << range;
    }
  }
  // Sorted and reversed inputs, and a compare that is no order at all.
  std::vector<Item> items(1000);
  for (int i = 0; i < 1000; ++i) items[i] = {1000 - i, i};
  EXPECT_EQ(mem_sort(items.data(), 1000, sizeof(Item), by_key), 1);
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const Item& a, const Item& b) { return a.key < b.key; }));
  // The results cycle through 0, 1 and -1 whatever the items are. The sort must still end and
  // report 1, so its loops cannot rely on the compare being consistent.
  EXPECT_EQ(mem_sort(items.data(), 1000, sizeof(Item), [](const void*, const void*) {
              static unsigned n = 0;
              return static_cast<int>(++n % 3) - 1;
            }),
            1);
  // A null array with items to sort, or a zero item size, gives 0. An empty array is no error: the
  // count of 0 above expects 1, although data() of an empty vector may be null.
  EXPECT_EQ(mem_sort(nullptr, 3, 4, by_key), 0);
  EXPECT_EQ(mem_sort(items.data(), 3, 0, by_key), 0);
}

}  // namespace
