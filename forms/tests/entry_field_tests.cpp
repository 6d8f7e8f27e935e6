// The entry-field editor driven by scripted keys: what each field type
// takes, the exit keys, the value and the cells left on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen_colors.h"
#include "common/tests/screen_capture.h"
#include "forms/entry_field.h"
#include "testsupport/testsupport.h"

namespace {

int count_of(const std::string& log, const std::string& line) {
  int n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

struct EditResult {
  int kind = -1;
  int16_t code = 0;
  std::string value;
  double number = 0;
  int beeps = 0;
};

class EntryFieldTest : public ::testing::Test {
 protected:
  TempDir dir;
  bool capture = false;

  void SetUp() override {
    scr_set_color(11, 14);  // editing: yellow on blue
    scr_set_color(12, 1);
    scr_set_color(9, 15);  // after the edit: white on red
    scr_set_color(10, 4);
    scr_set_color(0, 7);  // row 24 cleared: grey on black
    scr_set_color(1, 0);
  }
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    scr_reset_colors();
    dt_date_order = DateOrder{};
  }

  EditResult edit(EntryField& f, const char* keys, const char* initial = "") {
    const std::string log = dir.file("screen.log");
    write_file(log, "");
    reset_platform({{"ORV_KEYS", keys}, {"ORV_SCREEN", log}});
    if (capture) start_capture();
    const long outstanding = mem_outstanding();
    fld_alloc_buffers(&f, 1);
    std::strncpy(f.initial, initial, f.width - 1);
    EditResult r;
    r.kind = fld_edit_field(f, r.code);
    r.value = f.value;
    r.number = f.number;
    fld_free_buffers(&f, 1);
    EXPECT_EQ(mem_outstanding(), outstanding) << keys;
    r.beeps = count_of(read_file(log), "=== beep 500 4");
    return r;
  }
};

EntryField field(char type, int width, int16_t required = 0) {
  EntryField f;
  f.row = 21;
  f.column = 10;
  f.type = type;
  f.width = static_cast<uint16_t>(width);
  f.required = required;
  f.prompt = "Enter it.";
  return f;
}

TEST_F(EntryFieldTest, TypedTexts) {
  const struct {
    char type;
    int width;
    const char* initial;
    const char* keys;
    const char* value;
    int beeps;
  } cases[] = {
      // Dates: separators fill in, impossible days and months refused or corrected.
      {'D', 9, "", "1 2 3 1 9 9", "12/31/99", 0},
      {'D', 9, "", "1 3 2 3 1 9 9", "12/31/99", 1},
      {'D', 9, "", "0 2 3 2 8 9 9", "02/28/99", 1},
      {'D', 9, "", "0 2 2 9 9 9", "02/28/99", 0},
      {'D', 9, "", "0 2 2 9 9 6", "02/29/96", 0},
      {'D', 9, "01/31/99", "RIGHT 4 ENTER", "04/30/99", 0},
      {'D', 9, "12/31/99", "DEL ENTER", "2 /31/99", 0},
      {'D', 9, "12/31/99", "END BKSP BKSP ENTER", "12/3 /9", 0},
      {'D', 9, "12/31/9", "INS RIGHT RIGHT 0 ENTER", "12/03/9", 0},
      {'D', 9, "", "x 1 ENTER", "1", 1},
      {'D', 9, "", "0 2 2 9 0 0", "02/29/00", 0},  // year 00 is 2000
      {'D', 9, "", "0 2 2 9 0 1", "02/28/01", 0},
      // Tickers.
      {'T', 9, "", "B R K - A ENTER", "BRK-A", 0},
      {'T', 9, "", "$ S P X ENTER", "$SPX", 0},
      {'T', 9, "", "b r k ENTER", "BRK", 0},
      {'T', 9, "", "- A ENTER", "A", 1},
      {'T', 9, "", "A - - B ENTER", "A-B", 1},
      {'T', 9, "", "A # ENTER", "A", 1},
      {'T', 9, "", "A @ B C ENTER", "A@B", 1},
      {'T', 9, "", "A B - C D E ENTER", "AB-CD", 1},
      {'T', 9, "", "A _ B _ SPACE ENTER", "A_B", 2},
      // Numbers.
      {'I', 6, "", "1 - . 2 ENTER", "12", 2},
      {'N', 8, "", "- 5 - . ENTER", "-5", 2},
      {'M', 8, "", "- 1 . 5 . ENTER", "-1.5", 1},
      {'M', 8, "-5", "INS 3 ENTER", "-5", 1},
      // A first character replaces the old text in some types, overtypes in others.
      {'A', 10, "HELLO", "x ENTER", "x", 0},
      {'E', 10, "AB", "x ENTER", "XB", 0},
      {'B', 10, "", "a - 1 ENTER", "A1", 1},
      // Editing keys.
      {'A', 10, "AC", "RIGHT INS B ENTER", "ABC", 0},
      {'A', 10, "ABCDE", "END BKSP HOME DEL ENTER", "BCD", 0},
      {'A', 10, "ABCDE", "RIGHT RIGHT CTRL-K ENTER", "AB", 0},
      {'A', 10, "ABCDE", "CTRL-D Z ENTER", "Z", 0},
      {'A', 10, "ONE TWO", "CTRL-RIGHT X ENTER", "ONE XWO", 0},
      {'A', 10, "ONE TWO", "END CTRL-LEFT CTRL-LEFT RIGHT X ENTER", "OXE TWO", 0},
      {'I', 10, "12345", "CTRL-RIGHT 6 ENTER", "123456", 0},
      {'A', 10, "", "A B SPACE SPACE ENTER", "AB", 0},
      {'A', 10, "", "SPACE SPACE ENTER", " ", 0},
      // Keys typed ahead of the edit are flushed.
      {'A', 10, "AB", "!x ENTER", "AB", 0},
      // No room to insert: the character overtypes and insert goes off.
      {'A', 4, "AB", "INS X Y Z", "XYZ", 0},
  };
  for (const auto& c : cases) {
    EntryField f = field(c.type, c.width);
    const EditResult r = edit(f, c.keys, c.initial);
    EXPECT_EQ(r.value, c.value) << c.type << " " << c.keys;
    EXPECT_EQ(r.beeps, c.beeps) << c.type << " " << c.keys;
  }
}

TEST_F(EntryFieldTest, ExitKeys) {
  const struct {
    const char* keys;
    const char* initial;
    int kind;
    int16_t code;
  } cases[] = {
      {"UP", "", 1, 72},          {"PGDN", "", 1, 81},       {"CTRL-PGUP", "", 1, 132},
      {"LEFT", "AB", 1, 75},      {"RIGHT", "", 1, 77},      {"RIGHT RIGHT RIGHT", "AB", 1, 77},
      {"CTRL-LEFT", "AB", 1, 115}, {"END CTRL-RIGHT", "AB", 1, 116},
      {"+", "", 0, '+'},          {"CTRL-P", "", 0, 16},     {"CTRL-J", "", 0, 10},
      {"CTRL-BKSP", "", 0, 127},  {"F1 F2 CTRL-A ESC", "", 0, 27},
      // Filling the last cell ends the edit with that character.
      {"a b c", "", 0, 'c'},
  };
  for (const auto& c : cases) {
    EntryField f = field('A', 4);
    const EditResult r = edit(f, c.keys, c.initial);
    EXPECT_EQ(r.kind, c.kind) << c.keys;
    EXPECT_EQ(r.code, c.code) << c.keys;
  }
}

TEST_F(EntryFieldTest, RequiredFieldLeavesOnlyWithEscapeWhenEmpty) {
  const struct {
    const char* keys;
    int16_t code;
    const char* value;
    int beeps;
  } cases[] = {
      {"ENTER DOWN ESC", 27, "", 2},
      {"ENTER k ENTER", 13, "k", 1},
      // Blanks alone are no entry.
      {"SPACE SPACE ENTER ESC", 27, "", 1},
      {"SPACE ENTER x ENTER", 13, " x", 1},
  };
  for (const auto& c : cases) {
    EntryField f = field('A', 6, 1);
    const EditResult r = edit(f, c.keys);
    EXPECT_EQ(r.kind, 0) << c.keys;
    EXPECT_EQ(r.code, c.code) << c.keys;
    EXPECT_EQ(r.value, c.value) << c.keys;
    EXPECT_EQ(r.beeps, c.beeps) << c.keys;
  }
}

TEST_F(EntryFieldTest, NumberDisplayKeepsSignAndDigits) {
  const struct {
    char type;
    int width;
    const char* keys;
    const char* shown;
  } cases[] = {
      {'N', 12, "- 1 2 3 4 5 6 7 ENTER", " -1,234,567"},
      // No room for the commas: the plain value, never a cut number.
      {'M', 8, "- 1 2 3 4 . 5", "-1234.5"},
      {'N', 5, "1 2 3 4", "1234"},
      {'N', 8, "- 1 2 3 4 ENTER", " -1,234"},
      {'N', 6, "- 1 2 3 4", "-1234"},
  };
  for (const auto& c : cases) {
    EntryField f = field(c.type, c.width);
    edit(f, c.keys);
    EXPECT_EQ(text_at(current_page(), f.row, f.column, c.width - 1), c.shown) << c.keys;
  }
}

TEST_F(EntryFieldTest, HelpOnlyForARealMessageNumber) {
  ScopedCwd cwd(dir.path);
  write_file("ORVMOD2B.MSG", read_file(std::string(ORV_MESSAGES_DIR) + "/ORVMOD2B.MSG"));
  msg_set_file("ORVMOD2B.MSG");
  ASSERT_EQ(msg_show(0), 0);
  capture = true;
  // F1 on a field without a message leaves the message file alone...
  for (int16_t none : {0, -1}) {
    EntryField f = field('A', 6);
    f.help = none;
    EXPECT_EQ(edit(f, "F1 ESC").code, 27) << none;
  }
  // ...so a field with one still shows it, and its window takes a key.
  EntryField f = field('A', 6);
  f.help = 1;
  const EditResult r = edit(f, "F1 ESC ESC");
  EXPECT_EQ(r.code, 27);
  EXPECT_EQ(g_capture.waits, 3);
  msg_show(-1);
  msg_set_file("VEDIVU3.MSG");
}

TEST_F(EntryFieldTest, NumbersAreClamped) {
  EntryField f = field('I', 6);
  f.maximum = "100";
  f.minimum = "5";
  EditResult r = edit(f, "2 5 0 ENTER");
  EXPECT_EQ(r.value, "100");
  EXPECT_EQ(r.number, 100.0);
  r = edit(f, "3 ENTER");
  EXPECT_EQ(r.value, "5");
  EXPECT_EQ(r.number, 5.0);
  // An empty text leaves the number as it was.
  f.number = -1;
  r = edit(f, "ENTER");
  EXPECT_EQ(r.value, "");
  EXPECT_EQ(r.number, -1.0);
}

TEST_F(EntryFieldTest, ScreenWhileAndAfterTheEdit) {
  capture = true;
  EntryField f = field('N', 12);
  f.row = 5;
  f.column = 20;
  const EditResult r = edit(f, "- 1 2 3 4 5 6 7 ENTER");
  EXPECT_EQ(r.value, "-1234567");
  // The last wait, before Enter: prompt centred on row 24, field in the edit colours.
  const auto& during = g_capture.cells;
  EXPECT_EQ(text_at(during, 24, 35, 9), "Enter it.");
  EXPECT_EQ(attr_at(during, 24, 0), scr_attribute(14, 1));
  EXPECT_EQ(attr_at(during, 24, 79), scr_attribute(14, 1));
  EXPECT_EQ(text_at(during, 5, 20, 12), "-1234567    ");
  EXPECT_EQ(attr_at(during, 5, 30), scr_attribute(14, 1));
  EXPECT_EQ(attr_at(during, 5, 31), 0x07);
  EXPECT_TRUE(g_capture.cursor_visible);
  EXPECT_EQ(g_capture.cursor_row, 5);
  EXPECT_EQ(g_capture.cursor_col, 28);
  // Afterwards: the display text in the after-edit colours, row 24 cleared.
  const auto after = current_page();
  EXPECT_EQ(text_at(after, 5, 20, 11), " -1,234,567");
  EXPECT_EQ(attr_at(after, 5, 20), scr_attribute(15, 4));
  EXPECT_EQ(text_at(after, 24, 0, 80), std::string(80, ' '));
  EXPECT_EQ(attr_at(after, 24, 40), scr_attribute(7, 0));
  EXPECT_TRUE(bios_data().cursor_start & 0x20);
}

TEST_F(EntryFieldTest, MasksAndRightAlignedDisplay) {
  EntryField d = field('D', 9);
  edit(d, "ESC");
  EXPECT_EQ(text_at(current_page(), 21, 10, 8), "MM/DD/YY");
  EXPECT_EQ(d.mask, nullptr);

  dt_date_order = DateOrder{{'D', 'M', 'Y'}, '.'};
  EditResult r = edit(d, "3 1 0 4 9 9");
  EXPECT_EQ(r.value, "30.04.99");

  EntryField right = field('R', 6);
  r = edit(right, "4 2 ENTER");
  EXPECT_EQ(r.value, "42");
  EXPECT_EQ(text_at(current_page(), 21, 10, 5), "   42");

  // A P field checks each position by its own type.
  EntryField p = field('P', 7);
  p.mask = "  -   ";
  p.position_types = "UU-III";
  r = edit(p, "a b 1 2 x 3");
  EXPECT_EQ(r.value, "AB-123");
  EXPECT_EQ(r.beeps, 1);
}

}  // namespace
