// DOS and BIOS services.
#include <gtest/gtest.h>
#include "common/dos_services.h"
TEST(DosServices, InterruptZeroRaisesNothing) { RegisterBlock r; EXPECT_EQ(sys_interrupt(0, r, r), 0); }
