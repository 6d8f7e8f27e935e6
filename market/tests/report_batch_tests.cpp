// Report batch support: the request flags, scaling and the status window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "market/bundle_window.h"
#include "market/menu_followup.h"
#include "market/report_scaling.h"
#include "market/report_selection.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"

namespace {

// Checks the small pure helpers behind a report batch and the status window it draws. A request
// line becomes a string of 27 Y/N flags, which the selection test then searches by group. Scaling
// turns a value into a bounded whole number and hands back the quotient as well. The window test
// reads the result out of video memory, where later calls must overwrite what earlier ones left.
TEST(ReportSelection, LinesBecome27Flags) {
  struct Case {
    std::string line, flags;
  };
  const Case cases[] = {
      // The older 20-character layout is spread.
      {"YNNNNNNNYNNNNNNNNNNN", "YNNNNNNNNNNYNNNNNNNNNNNNNNN"},
      {"NNNNNNNNNYYNYYYYYYYY", "NNNNNNNNNYYNYNNNYYYYYYYYNNN"},
      {"", std::string(27, 'N')},
      {"Y", "Y" + std::string(26, 'N')},
      // Anything but 'Y' reads as 'N', so nothing odd reaches a command line.
      {"Y y;|\"Y" + std::string(20, 'Y') + "YYY", "YNNNNNY" + std::string(20, 'Y')},
  };
  // In the first case the Y at position 8 of the 20-character line moves to 11. The last line has
  // 30 characters and is cut to 27, and its lower-case y counts as N.
  for (const Case& c : cases) EXPECT_EQ(rpt_selection_from_line(c.line), c.flags) << c.line;
}

TEST(ReportSelection, AnySelected) {
  std::string flags(27, 'N');
  EXPECT_EQ(rpt_any_selected(0, flags), 0);
  flags[11] = 'Y';
  EXPECT_EQ(rpt_any_selected(0, flags), 1);
  // The first argument picks which positions count: 11 belongs to group 0 and not to group 1,
  // while 24 belongs to group 1.
  EXPECT_EQ(rpt_any_selected(1, flags), 0);
  flags[24] = 'Y';
  EXPECT_EQ(rpt_any_selected(1, flags), 1);
  EXPECT_EQ(rpt_any_selected(1, "YYYY"), 0);  // only the characters present
  EXPECT_EQ(rpt_any_selected(0, ""), 0);
}

TEST(ReportScaling, ScaleClamp) {
  double q = -1;
  // (7.4 - 2) / 1 is 5.4: q keeps it as it is, while the result stops at the limit of 5.
  EXPECT_EQ(rpt_scale_clamp(7.4, 2.0, 1.0, 5, q), 5);
  EXPECT_DOUBLE_EQ(q, 5.4);
  EXPECT_EQ(rpt_scale_clamp(7.4, 2, 0, 5, q), 0);
  EXPECT_EQ(q, 0);
  EXPECT_EQ(rpt_scale_clamp(2.4, 2, 1, 5, q), 0);
  EXPECT_EQ(rpt_scale_clamp(3.5, 2, 1, 5, q), 2);
  EXPECT_EQ(rpt_scale_clamp(-50, 2, 1, 5, q), 0);
  // The quotient overflows to infinity, so the limit of 99.9 applies and is cut to 99, not rounded
  // up.
  EXPECT_EQ(rpt_scale_clamp(1e300, 0, 1e-300, 99.9, q), 99);
  EXPECT_EQ(rpt_scale_clamp(NAN, 0, 1, 5, q), 0);
}

TEST(BundleWindow, DrawsStatusWindowAndStepNames) {
  TempDir dir;
  reset_platform({{"ORV_SCREEN", dir.file("s.log")}});
  rpt_bundle_window(0);
  rpt_bundle_window(1);
  // Each screen cell takes two bytes, the character first, hence the step of 2 over 80 columns.
  auto row = [](int r) {
    std::string s;
    for (int c = 0; c < 80; ++c) s.push_back(static_cast<char>(video_memory()[(r * 80 + c) * 2]));
    return s;
  };
  EXPECT_EQ(row(1).substr(27, 24), " Output Bundled Reports ");
  EXPECT_EQ(static_cast<uint8_t>(row(1)[0]), 213);
  EXPECT_EQ(row(2).substr(2, 7), "Status:");
  EXPECT_EQ(row(2).substr(13, 13), "Daily Reports");
  EXPECT_EQ(row(4).substr(2, 8), "Request:");
  EXPECT_EQ(static_cast<uint8_t>(row(3)[0]), 195);
  rpt_bundle_window(6);
  // The four trailing blanks prove that the end of the longer "Daily Reports" was wiped.
  EXPECT_EQ(row(2).substr(13, 14), "Market Log    ");

  // The request line names the running report; a longer name replaces a
  // shorter one whole, and none runs past the 54 cells.
  rpt_bundle_report_name("Weighted Action List");
  rpt_bundle_report_name("Action List");
  EXPECT_EQ(row(4).substr(13, 21), "Action List          ");
  rpt_bundle_report_name(std::string(60, 'n'));
  EXPECT_EQ(row(4).substr(13, 54), std::string(54, 'n'));
  EXPECT_EQ(row(4).substr(67, 12), std::string(12, ' '));
  EXPECT_EQ(row(4).substr(2, 8), "Request:");
  // Drops the screen log path while the directory it points into still exists.
  reset_platform();
}

TEST(MenuFollowup, BatchCodesMapToTheirMenuReturns) {
  // Batch codes return a menu number followed by "0"; 913 and 914 also change the number. Other
  // codes come back alone.
  EXPECT_EQ(rpt_menu_followup(912), (std::vector<std::string>{"912", "0"}));
  EXPECT_EQ(rpt_menu_followup(913), (std::vector<std::string>{"1296", "0"}));
  EXPECT_EQ(rpt_menu_followup(914), (std::vector<std::string>{"1392", "0"}));
  EXPECT_EQ(rpt_menu_followup(17), (std::vector<std::string>{"17"}));
  EXPECT_EQ(rpt_menu_followup(896), (std::vector<std::string>{"896"}));
}

}  // namespace
