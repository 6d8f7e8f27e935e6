// Printer output: the bytes that reach the printer, the print line and the
// ready prompt.
#include <gtest/gtest.h>

#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/printer.h"
#include "common/screen_colors.h"
#include "common/tests/screen_capture.h"
#include "platform/printer.h"
#include "testsupport/testsupport.h"

namespace {

// Printer output goes to a file, so the tests can compare the exact bytes sent, while status bytes
// and keys are scripted to play out the ready prompt. Text placed by column collects in a global
// print line that outlives a single call, and start() empties it together with the files and the
// printer type, so cases in a loop do not affect each other. Column 81 is used throughout to send
// the pending line.
struct PrinterTest : ::testing::Test {
  TempDir dir;
  std::string out = dir.file("out.prn");
  std::string log = dir.file("screen.log");
  void start(const std::string& keys = "") {
    write_file(out, "");
    write_file(log, "");
    reset_platform({{"ORV_PRINTER", out}, {"ORV_KEYS", keys}, {"ORV_SCREEN", log},
                    {"ORV_CLOCK", "1995-01-05 10:00:00"}});
    prn_line.columns[0] = '\0';
    prn_set_printer_type("");
  }
  void SetUp() override { start(); }
  void TearDown() override {
    plat_test_on_key_wait(nullptr);
    sys_batch_run = 0;
  }
  // What the sink still buffers is sent first.
  std::string printed() const {
    plat_printer_flush();
    return read_file(out);
  }
};

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

const char kPrompt[] =
    "Your printer is turned off or out of paper. Press Y to continue or ESC to exit.";

}  // namespace

TEST_F(PrinterTest, Primitives) {
  prn_reset();
  prn_put_string("A\nB");
  prn_form_feed();
  EXPECT_EQ(printed(), "\x1b@A\r\nB\x0c");
  // A printer number out of range gives -1, and nothing is sent.
  EXPECT_EQ(prn_put_char(3, 'x'), -1);
  EXPECT_EQ(prn_status(-1), -1);
  // 0x90 is the BIOS status of a ready printer: not busy (0x80) and selected (0x10).
  EXPECT_EQ(prn_status(0), 0x90);

  start();
  prn_laserjet_setup();
  EXPECT_EQ(printed(),
            "\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D"
            "\x1b&k12H");
}

TEST_F(PrinterTest, PrintLineByColumns) {
  prn_put_at_column(70, "ABCDEFGHIJ");
  prn_put_at_column(81, "");
  // Text that runs past column 78 is printed at once, with the rest on a second line at the same
  // start column. The call for column 81 then finds an empty line and sends 79 blanks.
  EXPECT_EQ(printed(), blanks(70) + "ABCDEFGHI\r\n" + blanks(70) + "J" + blanks(8) + "\r\n" +
                           blanks(79) + "\r\n");

  start();
  prn_put_at_column(0, std::string(79, 'x'));
  // Exactly 79 characters fill the line without sending it; one more, as in the next case, prints
  // both lines immediately.
  EXPECT_EQ(printed(), "");
  prn_put_at_column(81, "ignored");
  EXPECT_EQ(printed(), std::string(79, 'x') + "\r\n");

  start();
  prn_put_at_column(0, std::string(80, 'y'));
  EXPECT_EQ(printed(), std::string(79, 'y') + "\r\ny" + blanks(78) + "\r\n");

  // No room at 79 or 80: the text starts the next line; an empty one is nothing.
  start();
  prn_put_at_column(5, "a");
  prn_put_at_column(79, "X");
  // The "X" does not fit, so it pushes out the line holding "a" and stays pending at column 0
  // until the call for column 81.
  EXPECT_EQ(printed(), blanks(5) + "a" + blanks(73) + "\r\n");
  prn_put_at_column(80, "");
  prn_put_at_column(81, "");
  EXPECT_EQ(printed(), blanks(5) + "a" + blanks(73) + "\r\nX" + blanks(78) + "\r\n");
  EXPECT_EQ(prn_line.columns[79], '\0');
}

// The first status, 0x28, reports paper out and an error, which brings up the prompt; "y" checks
// again and meets 0x90. The page set-up is sent once the printer is ready, and because the type is
// "HPL".
TEST_F(PrinterTest, ReadyPromptRetriesOnYes) {
  start("y");
  prn_set_printer_type("HPL");
  const uint8_t statuses[] = {0x28, 0x90};
  plat_printer_script_status(statuses, 2);
  // Fills the prompt's row with a pattern, so that the comparison at the end shows the row was
  // restored.
  scr_write_at(24, 0, 3, 0, std::string(80, '='));
  const auto before = current_page();
  start_capture();
  EXPECT_EQ(prn_wait_ready(), 0);
  EXPECT_EQ(printed(), "\x1b&l60fl2E");
  EXPECT_NE(read_file(log).find("=== beep 500 4"), std::string::npos);
  ASSERT_EQ(g_capture.waits, 1);
  EXPECT_EQ(text_at(g_capture.cells, 24, 0, 80), std::string(kPrompt) + " ");
  EXPECT_EQ(attr_at(g_capture.cells, 24, 0), scr_attribute(prompt_fg(), prompt_bg()));
  EXPECT_EQ(attr_at(g_capture.cells, 24, 79), scr_attribute(prompt_fg(), prompt_bg()));
  EXPECT_EQ(current_page(), before);
}

// Outside a batch run other keys are passed over until "n" or ESC, while in a batch run the "x"
// gives up at once and no key gives up after 60 seconds. Nothing is sent in any of these cases,
// even with the LaserJet type set.
TEST_F(PrinterTest, ReadyPromptGivesUp) {
  const struct {
    const char* keys;
    int batch;
    int waited;  // virtual seconds
  } cases[] = {{"n", 0, 0}, {"x UP ESC", 0, 0}, {"", 1, 60}, {"!x", 1, 0}};
  for (const auto& c : cases) {
    start(c.keys);
    prn_set_printer_type("HPL");
    const uint8_t statuses[] = {0x08, 0x20, 0x28};
    plat_printer_script_status(statuses, 3);
    sys_batch_run = static_cast<int16_t>(c.batch);
    const auto before = current_page();
    const int t0 = seconds_now();
    EXPECT_EQ(prn_wait_ready(), 1) << c.keys;
    EXPECT_EQ(seconds_now() - t0, c.waited) << c.keys;
    EXPECT_EQ(printed(), "") << c.keys;
    EXPECT_EQ(current_page(), before);
  }
}

TEST_F(PrinterTest, BatchYesChecksAgain) {
  start("!y");
  sys_batch_run = 1;
  const uint8_t statuses[] = {0x20, 0x90};
  plat_printer_script_status(statuses, 2);
  EXPECT_EQ(prn_wait_ready(), 0);
  EXPECT_EQ(printed(), "");  // not a LaserJet: no page set-up
}

// Control characters and 0x7F become "?", so data cannot send printer commands or break the line.
// Unlike plain column text, data is cut at column 78 instead of wrapping, a negative column counts
// as 0, and a start at 79 drops the text.
TEST_F(PrinterTest, DataTextsAreMaskedCutAndCentred) {
  struct Case {
    int column;
    std::string text;
    std::string line;  // the 79 columns printed
  } cases[] = {
      {3, std::string("A\x1b" "E\nB\x7f", 6), blanks(3) + "A?E?B?" + blanks(70)},
      {70, "0123456789", blanks(70) + "012345678"},
      {78, "xy", blanks(78) + "x"},
      {79, "lost", blanks(79)},
      {-4, "neg", "neg" + blanks(76)},
      {0, std::string("\xe9\x80", 2), "\xe9\x80" + blanks(77)},  // CP437 letters stay
  };
  for (const Case& c : cases) {
    start();
    prn_put_data_at_column(c.column, c.text);
    EXPECT_EQ(printed(), "") << c.column;
    prn_put_at_column(81, "");
    EXPECT_EQ(printed(), c.line + "\r\n") << c.column;
  }

  // The start column is (80 - length) / 2 rounded down: 39 for two characters, 38 for three.
  // Longer texts than 79 are cut and start at 0.
  struct Centred {
    std::string text;
    int column;
  } centred[] = {{"ab", 39}, {"abc", 38}, {std::string(79, 'w'), 0}, {std::string(85, 'v'), 0}};
  for (const Centred& c : centred) {
    start();
    prn_put_centered(c.text);
    prn_put_at_column(81, "");
    const std::string line = printed();
    // 79 columns plus the carriage return and line feed.
    ASSERT_EQ(line.size(), 81u) << c.text.size();
    EXPECT_EQ(line.find_first_not_of(' '), static_cast<size_t>(c.column)) << c.text.size();
  }
  start();
  // The literal is split because "F" is a hex digit and would otherwise be read as part of the
  // escape.
  prn_put_centered("\x0c" "FF");
  prn_put_at_column(81, "");
  EXPECT_EQ(printed(), blanks(38) + "?FF" + blanks(38) + "\r\n");
}
