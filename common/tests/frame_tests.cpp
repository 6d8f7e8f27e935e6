// Program frame: function code words.
#include <gtest/gtest.h>
#include "common/frame.h"
TEST(Frame, FunctionCodeWords) { EXPECT_EQ(frame_function_code(" +17x"), 17); }
