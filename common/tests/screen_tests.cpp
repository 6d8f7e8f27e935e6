// Screen library: boxes, windows, scrolling, cursor moves, saved rectangles.
#include <gtest/gtest.h>
#include "common/screen.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"
TEST(Screen, Placeholder) { reset_platform(); EXPECT_EQ(scr_clear(), 0); }
