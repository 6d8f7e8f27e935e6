// Numeric entry field and the stop confirmation, with scripted keys.
#include <gtest/gtest.h>

#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/frame.h"
#include "common/keyboard.h"
#include "common/number_field.h"
#include "common/screen_colors.h"
#include "common/stop_confirm.h"
#include "common/tests/screen_capture.h"
#include "testsupport/testsupport.h"

namespace {

// Scripted keys are fed in through the platform settings, and the tests check what the field or
// dialog returns, what it leaves on the screen and how often it beeps. Beeps are counted from the
// screen log, which therefore has to be emptied before each table row. The stop confirmation is
// also looked at while it waits for a key, through the capture hook, because it restores the
// screen before returning. Batch runs are timed on the platform clock.
int count_beeps(const std::string& log) {
  int n = 0;
  for (size_t at = log.find("=== beep 500 2"); at != std::string::npos;
       at = log.find("=== beep 500 2", at + 1))
    ++n;
  return n;
}

}  // namespace

TEST(NumberField, TypedKeys) {
  const struct {
    const char* keys;
    // The sign takes up one of max_digits: "- 9 9 9 9 9" fills a field of six. An exit key outside
    // the mask beeps and entry goes on, as PGDN does with mask 1. Equal limits of 0 and 0 mean no
    // range check, so 7 is accepted there.
    int max_digits, mask, extra, beep, editing, keep_going, minimum, maximum;
    // An accepted entry returns the code of the key that ended it, such as 13 for ENTER; -2 means
    // the field filled up, -4 below the minimum, -5 above the maximum. The range is checked on the
    // number as typed, before it is held to 16 bits: -99999 passes a minimum of -100000 and fails
    // -50000, yet both rows store -32768.
    int result, value, beeps;
  } cases[] = {
      {"4 2", 2, 1, 0, 0, 0, 0, 0, 0, -2, 42, 0},
      {"- 7 ENTER", 3, 1, 0, 1, 0, 1, 0, 99, -4, -7, 0},
      {"- ENTER", 3, 1, 0, 1, 0, 1, 0, 0, 13, 0, 0},
      {"7 - ENTER", 3, 1, 0, 1, 0, 1, 0, 0, 13, 7, 1},
      {"PGDN 5 ENTER", 3, 1, 0, 1, 0, 1, 0, 0, 13, 5, 1},
      {"PGDN", 3, 4, 0, 1, 0, 1, 0, 0, 81, 0, 0},
      {"1 BKSP BKSP 2 ENTER", 3, 1, 0, 1, 0, 1, 0, 0, 13, 2, 1},
      {"1 DEL 3 ENTER", 3, 1, 0, 1, 0, 1, 0, 0, 13, 13, 1},
      {"1 2 DEL ENTER", 3, 1, 0, 1, 1, 1, 0, 0, 13, 1, 0},
      {"1 2 DEL BKSP ENTER", 3, 1, 0, 1, 2, 1, 0, 0, 13, 0, 0},
      {"1 BKSP CTRL-BKSP ENTER", 3, 1, 0, 1, -1, 1, 0, 0, 13, 1, 2},
      {"3 P", 3, 1, 'P', 0, 0, 1, 0, 0, 'P', 3, 0},
      {"5 TAB", 3, FIELD_EXIT_TAB | FIELD_EXIT_DOWN, 0, 0, 0, 1, 0, 0, 9, 5, 0},
      {"5 DOWN", 3, FIELD_EXIT_TAB | FIELD_EXIT_DOWN, 0, 0, 0, 1, 0, 0, 80, 5, 0},
      {"1 2 3 4 5 6 7 ENTER", 6, 1, 0, 1, 0, 1, 0, 0, 13, 32767, 1},
      {"1 2 3 4 5 6 ENTER", 6, 1, 0, 0, 0, 1, 0, 99, -5, 32767, 0},
      {"- 9 9 9 9 9 ENTER", 6, 1, 0, 0, 0, 1, -100000, 0, 13, -32768, 0},
      {"- 9 9 9 9 9", 6, 1, 0, 0, 0, 0, -100000, 0, -2, -32768, 0},
      {"- 9 9 9 9 9", 6, 1, 0, 0, 0, 0, -50000, 0, -4, -32768, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string log = dir.file("screen.log");
    write_file(log, "");
    reset_platform({{"ORV_KEYS", c.keys}, {"ORV_SCREEN", log}});
    // A start value that no row expects, so a result of 0 proves that the field stored it.
    int16_t value = 999;
    EXPECT_EQ(scr_number_field(c.max_digits, c.mask, c.extra, c.beep, c.editing, value,
                               c.keep_going, c.minimum, c.maximum),
              c.result)
        << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(count_beeps(read_file(log)), c.beeps) << c.keys;
  }
}

TEST(NumberField, EchoesInTheOldAttribute) {
  reset_platform({{"ORV_KEYS", "4 2"}});
  scr_write_at(12, 50, 14, 1, "..............");
  scr_set_cursor(12, 57);
  int16_t value = 0;
  EXPECT_EQ(scr_number_field(2, 1, 0, 0, 0, value, 0, 0, 0), -2);
  const auto page = current_page();
  // Entry starts at the cursor, column 57, and the two digits replace the dots in columns 57 and
  // 58 without changing their colours.
  EXPECT_EQ(text_at(page, 12, 56, 4), ".42.");
  EXPECT_EQ(attr_at(page, 12, 57), scr_attribute(14, 1));
  EXPECT_EQ(attr_at(page, 12, 58), scr_attribute(14, 1));
  int16_t row, col;
  scr_get_cursor(row, col);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 59);

  reset_platform({{"ORV_KEYS", "4 2 BKSP ENTER"}});
  scr_set_cursor(12, 57);
  scr_number_field(3, 1, 0, 0, 0, value, 1, 0, 0);
  // Backspace blanks the erased digit on the screen and moves the cursor back onto it, from 59 to
  // 58.
  EXPECT_EQ(text_at(current_page(), 12, 57, 2), "4 ");
  scr_get_cursor(row, col);
  EXPECT_EQ(col, 58);
}

// Widths outside 1 to 6 give -1 and a minimum above the maximum gives -3; in each case the
// caller's value stays as it was.
TEST(NumberField, BadArguments) {
  reset_platform();
  int16_t value = 5;
  EXPECT_EQ(scr_number_field(0, 1, 0, 0, 0, value, 0, 0, 0), -1);
  EXPECT_EQ(scr_number_field(7, 1, 0, 0, 0, value, 0, 0, 0), -1);
  EXPECT_EQ(scr_number_field(3, 1, 0, 0, 0, value, 0, 10, 9), -3);
  EXPECT_EQ(value, 5);
}

// The key-wait hook and the batch flag are global, so they are cleared here even when a test stops
// early at a failed assertion.
struct StopConfirmTest : ::testing::Test {
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    sys_batch_run = 0;
  }
};

TEST_F(StopConfirmTest, AsksAfterEscape) {
  reset_platform({{"ORV_KEYS", "!ESC y"}});
  scr_write_at(10, 0, 7, 0, std::string(80, '%'));
  const auto before = current_page();
  start_capture();
  EXPECT_EQ(msg_confirm_stop(), 1);
  ASSERT_EQ(g_capture.waits, 2);  // the ESC taken, then the answer
  const auto& page = g_capture.cells;
  EXPECT_EQ(text_at(page, 11, 15, 24), "You have pressed ESCape.");
  EXPECT_EQ(text_at(page, 17, 15, 46), "Are you sure that you wish to stop processing?");
  // The default answer stands at column 63, which is also where the cursor waits.
  EXPECT_EQ(text_at(page, 17, 63, 1), "N");
  EXPECT_EQ(attr_at(page, 17, 63), scr_attribute(prompt_fg(), prompt_bg()));
  EXPECT_EQ(attr_at(page, 9, 13), scr_attribute(frame_fg(), frame_bg()));
  EXPECT_TRUE(g_capture.cursor_visible);
  EXPECT_EQ(g_capture.cursor_row, 17);
  EXPECT_EQ(g_capture.cursor_col, 63);
  EXPECT_EQ(current_page(), before);
  // Bit 5 of the cursor start line turns the cursor off, so it is hidden again after the dialog.
  EXPECT_TRUE(bios_data().cursor_start & 0x20);

  reset_platform({{"ORV_KEYS", "!ESC n"}});
  EXPECT_EQ(msg_confirm_stop(), 0);
}

TEST_F(StopConfirmTest, OtherKeyIsTakenSilently) {
  reset_platform({{"ORV_KEYS", "!x"}});
  const auto before = current_page();
  start_capture();
  EXPECT_EQ(msg_confirm_stop(), 0);
  EXPECT_EQ(g_capture.waits, 1);  // the key taken, no answer awaited
  EXPECT_EQ(current_page(), before);
  EXPECT_EQ(kbd_key_ready(), 0);
}

// The script holds the ESC but no answer, so the wait runs out after 60 seconds and returns 0, the
// same as a typed "n".
TEST_F(StopConfirmTest, BatchRunGoesOnAfterAMinute) {
  reset_platform({{"ORV_KEYS", "!ESC"}, {"ORV_CLOCK", "1995-01-05 10:00:00"}});
  sys_batch_run = 1;
  const int start = seconds_now();
  EXPECT_EQ(msg_confirm_stop(), 0);
  EXPECT_EQ(seconds_now() - start, 60);
}

TEST(BatchDialogs, ChainFailureScreenFollowsTheFlag) {
  reset_platform({{"ORV_CLOCK", "1995-01-05 10:00:00"}});
  sys_batch_run = 1;
  const int start = seconds_now();
  run_chain_program("NOSUCH.EXE", {});
  // This test does not use the fixture above, so it has to clear the flag itself.
  sys_batch_run = 0;
  EXPECT_EQ(seconds_now() - start, 60);
}
