// Test fixture for code on the table layer: a temporary working directory
// (table paths are DOS paths, taken from there), a fixed clock, keys for
// the layer's reports, and the allocation count checked at the end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/memory.h"
#include "platform/tables/tables.h"
#include "testsupport/testsupport.h"

class TableTestEnv : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path};
  long outstanding = 0;
  void SetUp() override {
    reset_platform({{"ORV_CLOCK", "2026-03-04 10:00:00"},
                    {"ORV_SCREEN", dir.file("screen.log")},
                    {"ORV_KEYS", "ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER"}});
    outstanding = mem_outstanding();
    ASSERT_EQ(tbl_init(1, 1, 20, 1000, 0), 0);
  }
  void TearDown() override {
    tbl_shutdown();
    EXPECT_EQ(mem_outstanding(), outstanding);
  }
  // The layer's reports so far: one snapshot per key wait.
  std::vector<Snapshot> reports() { return parse_snapshots(read_file(dir.file("screen.log"))); }
  static std::string screen_text(const Snapshot& shot) {
    std::string text;
    for (const std::string& row : shot.rows) text += row + "\n";
    return text;
  }
};
