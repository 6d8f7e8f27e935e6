// The menu layer driven by scripted keys: the key queue, item texts, the
// pop-up list and the bar menu, checked on the cells of the text page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keyboard.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/video.h"
#include "programs/groupmaint/menu_bar.h"
#include "programs/groupmaint/menu_keys.h"
#include "programs/groupmaint/menu_popup.h"
#include "programs/groupmaint/menu_screen.h"
#include "testsupport/testsupport.h"

namespace {

uint8_t ch_at(int row, int col) { return video_memory()[(row * 80 + col) * 2]; }
uint8_t attr_at(int row, int col) { return video_memory()[(row * 80 + col) * 2 + 1]; }
std::vector<uint8_t> page() { return std::vector<uint8_t>(video_memory(), video_memory() + 4000); }
std::string text_at(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(ch_at(row, col + i));
  return s;
}

void fill_pattern() {
  for (int i = 0; i < 2000; ++i) {
    video_memory()[i * 2] = static_cast<uint8_t>('A' + i % 26);
    video_memory()[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 7);
  }
}

// What the callbacks saw: the action, the entry and the page at the call.
struct Call {
  int action;
  MenuListEntry* entry;
  std::vector<uint8_t> screen;
};
std::vector<Call> calls;

// Records the call and scribbles over the whole page.
int record_and_scribble(int16_t action, MenuListEntry* entry) {
  calls.push_back({action, entry, page()});
  scr_clear_colors(7, 0);
  scr_write_at(0, 0, 15, 4, "scribbled");
  return 1;
}

class MenuTest : public ::testing::Test {
 protected:
  TempDir dir;
  int runs = 0;
  void start(const std::string& keys) {
    log = dir.file("screen" + std::to_string(++runs) + ".log");
    reset_platform({{"ORV_KEYS", keys}, {"ORV_SCREEN", log}});
    menu_reset_keys();
    calls.clear();
    // Distinct colours, so each role shows in the attribute bytes.
    for (int n = 0; n <= 8; ++n) scr_set_color(n, n + 1);
    fill_pattern();
  }
  std::string log;
  int beeps() {
    const std::string text = read_file(log);
    int n = 0;
    for (size_t at = 0; (at = text.find("=== beep 500 4", at)) != std::string::npos; ++at) ++n;
    return n;
  }
};

MenuListEntry print_list{" &List ", 11, 3};
MenuListEntry print_exceptions{" &Exceptions ", 12, 4};
MenuListEntry print_both{" &Both ", 13, 5};
MenuListEntry* print_choices[] = {&print_list, &print_exceptions, &print_both, nullptr};

TEST_F(MenuTest, QueueGoesBeforeKeyboardAndWrapsAround) {
  start("!x !y z ESC");
  int16_t code;
  // The reset flushes keys typed ahead, not the one still to come.
  menu_reset_keys();
  EXPECT_EQ(menu_read_key(code), 0);
  EXPECT_EQ(code, 'z');
  // Many more keys than the ring holds pass through in order.
  for (int k = 0; k < 100; ++k) {
    menu_push_key(k % 2, k + 1);
    menu_push_key(1, 72);
    ASSERT_EQ(menu_read_key(code), k % 2);
    ASSERT_EQ(code, k + 1);
    ASSERT_EQ(menu_read_key(code), 1);
    ASSERT_EQ(code, 72);
  }
  // A full ring keeps its keys; the one too many is dropped.
  for (int k = 0; k <= kMenuKeyQueueSize; ++k) menu_push_key(0, 'a' + k % 26);
  for (int k = 0; k < kMenuKeyQueueSize; ++k) {
    menu_read_key(code);
    ASSERT_EQ(code, 'a' + k % 26);
  }
  EXPECT_EQ(menu_read_key(code), 0);
  EXPECT_EQ(code, 27);  // from the keyboard again
  menu_push_key(0, 'q');
  menu_reset_keys();
  EXPECT_EQ(kbd_key_ready(), 0);
}

TEST_F(MenuTest, ItemTextsWidthsAndHotKeys) {
  struct Case {
    const char* text;
    int width;
    int key;
    int matches;
  };
  const Case cases[] = {
      {" &Both ", 6, 'b', 1},        {" &Both ", 6, 'B', 1},   {" &Both ", 6, 'o', 0},
      {"A&b&c", 3, 'c', 0},          {"A&b&c", 3, 'b', 1},     {"plain", 5, 'p', 0},
      {"&Up\nlonger one", 10, 'u', 1}, {"trailing&", 8, 0, 0}, {"", 0, 'a', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menu_text_width(c.text), c.width) << c.text;
    EXPECT_EQ(menu_hotkey_matches(c.text, c.key), c.matches) << c.text << " " << c.key;
  }
}

TEST_F(MenuTest, ItemDrawnInItsColoursOverItsWidth) {
  start("");
  scr_set_cursor(3, 10);
  menu_draw_item(" &Do\nit &x", 8, 0);
  const uint8_t normal = scr_attribute(scr_color(2), scr_color(3));
  const uint8_t hot = scr_attribute(scr_color(5), scr_color(3));
  EXPECT_EQ(text_at(3, 10, 9), " Do     Y");
  EXPECT_EQ(text_at(4, 10, 9), "it x    A");
  EXPECT_EQ(attr_at(3, 10), normal);
  EXPECT_EQ(attr_at(3, 11), hot);
  EXPECT_EQ(attr_at(3, 17), normal);
  EXPECT_EQ(attr_at(4, 13), normal);  // only the first '&' marks the hot key
  scr_set_cursor(3, 10);
  menu_draw_item(" &Do", 4, 1);
  EXPECT_EQ(attr_at(3, 10), scr_attribute(scr_color(4), scr_color(5)));
  EXPECT_EQ(attr_at(3, 11), scr_attribute(scr_color(1), scr_color(5)));
}

TEST_F(MenuTest, PopupLayoutAndScreenRestoredAroundEachChoice) {
  start("ENTER ENTER ESC");
  const std::vector<uint8_t> before = page();
  EXPECT_EQ(menu_popup_list(print_choices, 5, 20, record_and_scribble), 0);
  EXPECT_EQ(page(), before);
  EXPECT_EQ(mem_outstanding(), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].action, 11);
  EXPECT_EQ(calls[0].entry, &print_list);
  // The second choice finds the page exactly as the first left it.
  EXPECT_EQ(calls[1].screen, calls[0].screen);
  // Frame rows 5-9, columns 19 to 19 + 12 + 1; entries from row 6, column 20.
  EXPECT_EQ(print_list.row, 6);
  EXPECT_EQ(print_both.row, 8);
  EXPECT_EQ(print_both.column, 20);
  const std::vector<uint8_t>& shown = calls[0].screen;
  auto cell = [&](int r, int c) { return shown[(r * 80 + c) * 2]; };
  EXPECT_EQ(cell(5, 19), kBoxStyles[3][2]);
  EXPECT_EQ(cell(9, 32), kBoxStyles[3][4]);
  EXPECT_EQ(cell(5, 33), before[(5 * 80 + 33) * 2]);
  EXPECT_EQ(shown[(6 * 80 + 21) * 2], 'L');
  EXPECT_EQ(shown[(6 * 80 + 21) * 2 + 1], scr_attribute(scr_color(1), scr_color(5)));
  EXPECT_EQ(shown[(7 * 80 + 20) * 2 + 1], scr_attribute(scr_color(2), scr_color(3)));
}

TEST_F(MenuTest, PopupAtTheRightEdgeMovesLeft) {
  start("ESC");
  menu_popup_list(print_choices, 2, 75, record_and_scribble);
  EXPECT_EQ(print_list.column, 78 - 12 + 1);
  start("ESC");
  menu_popup_list(print_choices, 2, 0, record_and_scribble);
  EXPECT_EQ(print_list.column, 1);
}

TEST_F(MenuTest, PopupKeys) {
  struct Case {
    const char* keys;
    std::vector<int> actions;
    int beeps;
  };
  const Case cases[] = {
      {"b B ESC", {13, 13}, 0},
      {"z F5 ESC", {}, 2},
      {"UP ENTER", {}, 0},  // Up on the first entry closes the list
      {"END DOWN ENTER ESC", {11}, 0},
      {"DOWN DOWN HOME ENTER END UP ENTER ESC", {11, 12}, 0},
      {"e ENTER ESC", {12, 12}, 0},  // a hot key's choice stays current
  };
  for (const Case& c : cases) {
    start(std::string(c.keys) + " ESC");
    menu_popup_list(print_choices, 5, 20, record_and_scribble);
    std::vector<int> actions;
    for (const Call& call : calls) actions.push_back(call.action);
    EXPECT_EQ(actions, c.actions) << c.keys;
    EXPECT_EQ(beeps(), c.beeps) << c.keys;
  }
}

TEST_F(MenuTest, ArrowSidewaysClosesALoneListAndLeavesNoKeys) {
  for (const char* arrow : {"RIGHT", "LEFT"}) {
    SCOPED_TRACE(arrow);
    // The second list waits for the keyboard's Enter.
    start(std::string(arrow) + " ENTER ESC");
    const std::vector<uint8_t> before = page();
    menu_popup_list(print_choices, 5, 20, record_and_scribble);
    EXPECT_EQ(page(), before);
    EXPECT_TRUE(calls.empty());
    menu_popup_list(print_choices, 5, 20, record_and_scribble);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, 11);
    EXPECT_EQ(page(), before);
  }
}

TEST_F(MenuTest, PopupNearTheBottomMovesUp) {
  start("ENTER ESC");
  const std::vector<uint8_t> before = page();
  menu_popup_list(print_choices, 22, 20, record_and_scribble);
  EXPECT_EQ(page(), before);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(print_list.row, 21);
  EXPECT_EQ(print_both.row, 23);
  auto cell = [&](int r, int c) { return calls[0].screen[(r * 80 + c) * 2]; };
  EXPECT_EQ(cell(20, 19), kBoxStyles[3][2]);
  EXPECT_EQ(cell(24, 32), kBoxStyles[3][4]);
  EXPECT_EQ(cell(19, 19), before[(19 * 80 + 19) * 2]);
}

MenuListEntry file_open{" &Open ", 21, 0};
MenuListEntry file_save{" &Save ", 22, 0};
MenuListEntry* file_choices[] = {&file_open, &file_save, nullptr};
MenuListEntry edit_undo{" &Undo ", 31, 0};
MenuListEntry* edit_choices[] = {&edit_undo, nullptr};
MenuListEntry quit_action{"", 99, 0};
MenuListEntry* quit_choices[] = {&quit_action, nullptr};

TEST_F(MenuTest, BarLayoutPullDownsAndActions) {
  MenuBarItem bar[] = {
      {MENU_BAR_LIST, " &File ", file_choices, 1},
      {MENU_BAR_LIST, " &Edit ", edit_choices, 2},
      {MENU_BAR_ACTION, " &Quit ", quit_choices, 3},
      {MENU_BAR_LIST, " &None ", nullptr, 4},
      {},
  };
  // Down opens File, Right there moves on to Edit's list; Quit runs at once.
  start("DOWN RIGHT ENTER ESC q DOWN n ESC");
  const std::vector<uint8_t> before = page();
  menu_bar_lines = 1;
  EXPECT_EQ(menu_bar(bar, 2, 0, " Menu ", record_and_scribble), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].action, 31);
  EXPECT_EQ(calls[0].entry, &edit_undo);
  EXPECT_EQ(calls[1].action, 99);
  EXPECT_EQ(calls[1].entry, nullptr);
  EXPECT_EQ(beeps(), 1);  // the item without a list
  // Widths 6, gap (78 - 24) / 3 = 18.
  EXPECT_EQ(bar[0].column, 1);
  EXPECT_EQ(bar[1].column, 25);
  EXPECT_EQ(bar[3].column, 73);
  EXPECT_EQ(bar[2].row, 3);
  // Edit's list stands below the box.
  EXPECT_EQ(edit_undo.row, 6);
  EXPECT_EQ(edit_undo.column, 25);
  // The bar stays; the page outside it is untouched.
  EXPECT_EQ(ch_at(2, 0), kBoxStyles[3][2]);
  EXPECT_EQ(ch_at(4, 79), kBoxStyles[3][4]);
  EXPECT_EQ(text_at(3, 2, 4), "File");
  EXPECT_EQ(std::vector<uint8_t>(video_memory() + 5 * 160, video_memory() + 4000),
            std::vector<uint8_t>(before.begin() + 5 * 160, before.end()));
  // The action found the bar itself, restored after the list's choice.
  EXPECT_EQ(calls[1].screen[(3 * 80 + 26) * 2], 'E');
  EXPECT_EQ(mem_outstanding(), 0);
}

TEST_F(MenuTest, TwoLineItemOneItemAndTightBars) {
  MenuBarItem bar[] = {{MENU_BAR_ACTION, "&Go\non", quit_choices, 0}, {}};
  start("g ESC");
  menu_bar_lines = 1;
  menu_bar(bar, 0, 10, "", record_and_scribble);
  EXPECT_EQ(menu_bar_lines, 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(text_at(2, 11, 2), "on");
  EXPECT_EQ(ch_at(3, 10), kBoxStyles[3][5]);
  menu_bar_lines = 1;

  // Items that do not fit stand without a gap.
  MenuBarItem tight[] = {{MENU_BAR_ACTION, " &Abc ", quit_choices, 0},
                         {MENU_BAR_ACTION, " &Def ", quit_choices, 0},
                         {MENU_BAR_ACTION, " &Ghi ", quit_choices, 0},
                         {}};
  start("ESC");
  menu_bar(tight, 0, 65, "", record_and_scribble);
  EXPECT_EQ(tight[1].column, 71);
  EXPECT_EQ(tight[2].column, 76);
}

// A choice that opens a list and runs its choice in turn.
int nested(int16_t action, MenuListEntry* entry) {
  record_and_scribble(action, entry);
  if (action == 11) menu_popup_list(print_choices, 10, 40, record_and_scribble);
  return 0;
}

TEST_F(MenuTest, NestedChoiceSharesTheOneScreenSave) {
  start("ENTER e ESC ESC");
  const std::vector<uint8_t> before = page();
  menu_popup_list(print_choices, 5, 20, nested);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].action, 12);
  // The inner restore used up the save: the outer one has nothing left, so
  // the outer list closes over the first choice's page.
  EXPECT_EQ(text_at(0, 0, 9), "scribbled");
  EXPECT_EQ(ch_at(5, 19), before[(5 * 80 + 19) * 2]);
  EXPECT_EQ(menu_restore_screen(), 0);
  EXPECT_EQ(mem_outstanding(), 0);
}

}  // namespace
