// End to end: the launcher, the chain failure screen, the start-up refusal.
#include <gtest/gtest.h>
#include "testsupport/testsupport.h"
TEST(E2E, Placeholder) { SUCCEED(); }
