// Screen library: boxes, windows, scrolling, cursor moves and saved
// rectangles, checked on the cells of the text page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/screen.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"

namespace {

// Draws through the screen library and reads the outcome straight back from the text page in video
// memory, where a character byte and an attribute byte make up each cell. Every test starts from a
// reset platform, so none relies on what another left behind. Several lay a pattern over the page
// first and compare it with a snapshot, which catches stray writes outside the target area. Cursor
// tests go through the cursor calls or the BIOS data area instead.
uint8_t ch_at(int row, int col) { return video_memory()[(row * 80 + col) * 2]; }
uint8_t attr_at(int row, int col) { return video_memory()[(row * 80 + col) * 2 + 1]; }

std::vector<uint8_t> page() { return std::vector<uint8_t>(video_memory(), video_memory() + 4000); }

// A page where every cell differs, so any stray write shows.
void fill_pattern() {
  // Letters repeat every 26 cells and attributes every 7, so a pair recurs only after 182 cells;
  // neighbours and cells one row apart always differ. No cell holds a blank, which lets the tests
  // tell blanked cells from untouched ones.
  for (int i = 0; i < 2000; ++i) {
    video_memory()[i * 2] = static_cast<uint8_t>('A' + i % 26);
    video_memory()[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 7);
  }
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_platform(); }
};

TEST_F(ScreenTest, BoxDrawsFrameAndTitleOnly) {
  fill_pattern();
  std::vector<uint8_t> before = page();
  // The box takes top, bottom, left, right, unlike the window call (left, top, right, bottom) and
  // the rectangle and scroll calls (top, left, bottom, right). This one spans rows 5 to 10 and
  // columns 10 to 30.
  scr_draw_box(5, 10, 10, 30, 1, 15, 1, 14, "Title");
  EXPECT_EQ(ch_at(5, 10), 218);
  EXPECT_EQ(ch_at(5, 30), 191);
  EXPECT_EQ(ch_at(10, 10), 192);
  EXPECT_EQ(ch_at(10, 30), 217);
  EXPECT_EQ(ch_at(7, 10), 179);
  EXPECT_EQ(ch_at(7, 30), 179);
  EXPECT_EQ(ch_at(10, 11), 196);
  // Background 1 goes in the high four bits and foreground 15 in the low four: 0x1F.
  EXPECT_EQ(attr_at(5, 10), 0x1F);
  // Title from left + (right - left) / 2 - length / 2 in the title colour.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&video_memory()[(5 * 80 + 18) * 2]), 1), "T");
  // Here 10 + 20 / 2 - 5 / 2 gives column 18, since the halves are cut to whole numbers.
  EXPECT_EQ(attr_at(5, 18), 0x1E);
  // The inside is untouched.
  EXPECT_EQ(ch_at(7, 20), before[(7 * 80 + 20) * 2]);
  EXPECT_EQ(attr_at(7, 20), before[(7 * 80 + 20) * 2 + 1]);
}

TEST_F(ScreenTest, BoxesThatDrawNothing) {
  fill_pattern();
  std::vector<uint8_t> before = page();
  scr_draw_box(5, 10, 10, 11, 1, 15, 1, 14, "x");  // right = left + 1
  scr_draw_box(5, 5, 10, 30, 1, 15, 1, 14, "x");   // top = bottom
  EXPECT_EQ(page(), before);
  // A leading '&' suppresses the title while the frame is still drawn. Seven characters would have
  // started at column 10 + 10 - 3 = 17, the cell checked next.
  scr_draw_box(5, 10, 10, 30, 2, 15, 1, 14, "&Hidden");
  EXPECT_EQ(ch_at(5, 17), 205);  // no title over the frame
  EXPECT_EQ(ch_at(5, 10), 201);
}

TEST_F(ScreenTest, SeparatorJoinsSingleLineBox) {
  scr_draw_box(5, 10, 10, 30, 1, 7, 0, 7, "");
  // The third argument is a distance, not an end column: 10 + 20 puts the right joint at column
  // 30, on the box's own border.
  scr_separator_line(7, 10, 20, 7, 0);
  EXPECT_EQ(ch_at(7, 10), 195);
  for (int c = 11; c < 30; ++c) EXPECT_EQ(ch_at(7, c), 196) << c;
  EXPECT_EQ(ch_at(7, 30), 180);
}

TEST_F(ScreenTest, FramedWindowCellByCell) {
  fill_pattern();
  std::vector<uint8_t> before = page();
  // The 16 title characters start at 5 + 70 / 2 - 16 / 2 = 32 and end before 48. All other cells
  // of the window, border included, must be blanks in 0x70, black on light grey.
  scr_open_window(5, 2, 75, 6, 4, 0, 7, 0, " FUNCTION ERROR ");
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool inside = r >= 2 && r <= 6 && c >= 5 && c <= 75;
      if (!inside) {
        // ASSERT stops at the first wrong cell; EXPECT could report a failure for each of the
        // 2,000.
        ASSERT_EQ(ch_at(r, c), before[(r * 80 + c) * 2]) << r << "," << c;
        ASSERT_EQ(attr_at(r, c), before[(r * 80 + c) * 2 + 1]) << r << "," << c;
        continue;
      }
      ASSERT_EQ(attr_at(r, c), 0x70) << r << "," << c;
      bool title = r == 2 && c >= 32 && c < 48;
      if (!title) {
        ASSERT_EQ(ch_at(r, c), ' ') << r << "," << c;
      }
    }
  }
  EXPECT_EQ(ch_at(2, 33), 'F');
  // The cursor is hidden while the window draws.
  EXPECT_TRUE(bios_data().cursor_start & 0x20);
}

TEST_F(ScreenTest, WindowOverDrawnScreenRestoresEveryByte) {
  fill_pattern();
  std::vector<uint8_t> before = page();
  std::vector<uint8_t> saved(scr_rect_bytes(8, 3, 14, 77));
  // Save and window name the same area, rows 8 to 14 and columns 3 to 77, in different argument
  // orders. If the window were larger than the saved rectangle, the restore would leave part of it
  // behind.
  scr_save_rect(8, 3, 14, 77, saved.data());
  scr_open_window(3, 8, 77, 14, 2, 0, 7, 0, " Box ");
  scr_write_at(10, 6, 7, 0, "inside");
  // Without this check the restore test would also pass if nothing had been drawn.
  EXPECT_NE(page(), before);
  scr_restore_rect(8, 3, 14, 77, saved.data());
  EXPECT_EQ(page(), before);
  // A full-width rectangle is one run.
  std::vector<uint8_t> rows(scr_rect_bytes(0, 0, 24, 79));
  // All 25 rows of 80 cells make 4,000 bytes, so the saved image must equal the page itself,
  // characters and attributes interleaved.
  scr_save_rect(0, 0, 24, 79, rows.data());
  EXPECT_EQ(rows, before);
}

TEST_F(ScreenTest, SaveInGraphicsModeRefuses) {
  bios_data().video_mode = 4;
  // The fill value makes any write into the buffer visible: a refused save must leave it alone.
  std::vector<uint8_t> buffer(20, 0xAB);
  EXPECT_EQ(scr_save_rect(0, 0, 0, 9, buffer.data()), -1);
  EXPECT_EQ(buffer, std::vector<uint8_t>(20, 0xAB));
  EXPECT_EQ(scr_set_mode(4), -1);
  EXPECT_EQ(scr_set_mode(3), 0);
}

TEST_F(ScreenTest, ScrollWindowChecks) {
  struct Case {
    int lines, top, left, bottom, right, result;
  };
  // Line counts run from 0 to the number of rows, except that a one-row window accepts only 0. The
  // left column ends at 79, while the right may be 80 but not 81.
  const Case cases[] = {
      {0, 5, 5, 5, 20, 0},    // one row: only clearing
      {1, 5, 5, 5, 20, -1},
      {2, 5, 5, 6, 20, 0},
      {3, 5, 5, 6, 20, -1},   // more lines than rows
      {-1, 5, 5, 6, 20, -1},
      {0, -1, 5, 6, 20, -1},
      {0, 5, 80, 6, 80, -1},  // left beyond 79
      {0, 5, 5, 25, 20, -1},
      {0, 6, 5, 5, 20, -1},
      {0, 5, 20, 6, 5, -1},
      {0, 5, 0, 6, 81, -1},
      {0, 0, 0, 24, 80, 0},   // right may be the width itself
  };
  for (const Case& c : cases)
    EXPECT_EQ(scr_scroll_window(c.lines, 7, 0, c.top, c.left, c.bottom, c.right, 0), c.result)
        << c.lines << " " << c.top << " " << c.left << " " << c.bottom << " " << c.right;
}

TEST_F(ScreenTest, ScrollMovesRowsAndFillsWithAttribute) {
  scr_write_at(3, 0, 7, 0, "row3");
  scr_write_at(4, 0, 7, 0, "row4");
  // Rows 3 and 4 move up by one, so the fourth character of "row4" lands at (3, 3). The vacated
  // row takes the attribute of colours 14 on 1, 0x1E.
  EXPECT_EQ(scr_scroll_window(1, 14, 1, 3, 0, 4, 79, 0), 0);
  EXPECT_EQ(ch_at(3, 3), '4');
  EXPECT_EQ(ch_at(4, 0), ' ');
  EXPECT_EQ(attr_at(4, 0), 0x1E);
  // A last argument of 1 scrolls down instead and brings "row4" back to row 4.
  EXPECT_EQ(scr_scroll_window(1, 7, 0, 3, 0, 4, 79, 1), 0);
  EXPECT_EQ(ch_at(4, 3), '4');
}

TEST_F(ScreenTest, CursorMovesAtTheEdges) {
  int16_t r, c;
  scr_set_cursor(24, 79);
  // A right move wraps to the next row except in the last cell, where it fails and the cursor
  // stays put.
  EXPECT_EQ(scr_cursor_right(), -1);
  scr_get_cursor(r, c);
  EXPECT_EQ(r, 24);
  EXPECT_EQ(c, 79);
  scr_set_cursor(10, 79);
  EXPECT_EQ(scr_cursor_right(), 0);
  scr_get_cursor(r, c);
  EXPECT_EQ(r, 11);
  EXPECT_EQ(c, 0);
  // Left does not wrap back to the row above; at column 0 it fails.
  EXPECT_EQ(scr_cursor_left(), -1);
  scr_set_cursor(3, 79);
  // Advancing does not wrap either: it leaves the column at 80, one past the last cell.
  scr_cursor_advance();
  scr_get_cursor(r, c);
  EXPECT_EQ(c, 80);
}

TEST_F(ScreenTest, BlankRunForwardAndBackwardWithWrap) {
  fill_pattern();
  // A negative count runs backwards and crosses into the row above. The result is the number of
  // cells blanked, and the cursor ends one cell beyond the last of them, here (4, 78).
  EXPECT_EQ(scr_blank_run(5, 1, -3), 3);  // (5,1), (5,0), (4,79)
  EXPECT_EQ(ch_at(5, 1), ' ');
  EXPECT_EQ(ch_at(5, 0), ' ');
  EXPECT_EQ(ch_at(4, 79), ' ');
  EXPECT_NE(ch_at(4, 78), ' ');
  // Only characters are blanked; the attribute is still the pattern's. Cell 399 is a multiple of
  // 7, so 0x10 is expected.
  EXPECT_EQ(attr_at(4, 79), static_cast<uint8_t>(0x10 + (4 * 80 + 79) % 7));
  int16_t r, c;
  scr_get_cursor(r, c);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(c, 78);
  EXPECT_EQ(scr_blank_run(24, 78, 5), 2);  // stops past row 24
  EXPECT_EQ(scr_blank_run(25, 0, 1), -1);
  EXPECT_EQ(scr_blank_run(0, 80, 1), -2);
}

TEST_F(ScreenTest, CursorShape) {
  EXPECT_EQ(scr_cursor_shape(0, 12, 13), 0);
  EXPECT_EQ(bios_data().cursor_start, 6);
  EXPECT_EQ(bios_data().cursor_end, 7);
  EXPECT_EQ(scr_cursor_shape(1, 0, 0), 0);
  EXPECT_EQ(bios_data().cursor_start, 0x20);
  EXPECT_EQ(scr_cursor_shape(0, 14, 13), -1);
  bios_data().equipment_word = 0x0030;  // monochrome keeps the lines
  EXPECT_EQ(scr_cursor_shape(0, 12, 13), 0);
  EXPECT_EQ(bios_data().cursor_start, 12);
}

TEST_F(ScreenTest, CellWritersAndColours) {
  scr_set_cursor(1, 1);
  // Colour 20 is 16 + 4: the 16 becomes the blink bit 0x80 and 4 stays as the foreground.
  // Background 9 masked to three bits is 1, so the attribute is 0x94.
  scr_put_cells(3, 'x', 20, 9);  // blinking red, background masked to 1
  EXPECT_EQ(ch_at(1, 3), 'x');
  EXPECT_EQ(attr_at(1, 1), 0x80 | 0x10 | 4);
  // This call writes characters only, so the cells keep the 0x94 set just before.
  scr_put_char(2, 'y');
  EXPECT_EQ(ch_at(1, 2), 'y');
  EXPECT_EQ(attr_at(1, 2), 0x94);
  EXPECT_EQ(scr_center_text("", 7, 0), -1);
  scr_set_cursor(12, 0);
  scr_center_text("abcd", 7, 0);
  // Four characters on an 80-column row start at (80 - 4) / 2 = 38.
  EXPECT_EQ(ch_at(12, 38), 'a');
  EXPECT_EQ(scr_clear(), 0);
  EXPECT_EQ(attr_at(1, 1), 7);
}

}  // namespace
