// End to end: the stock report computation runs on into the real index
// rebuilder, whose 17 indexes an outside reader finds in dBASE key order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/testsupport.h"

namespace {

// Generates a seeded sample directory, runs the stock computation QRMMOD3C there and checks the
// chain that follows. The computation and the rebuilder QRMMOD3D are the built programs; recorders
// stand at QRMMOD3 and QRMMOD3B, so the run stops after its third start. The generator and the
// links must come before the run, and the script reads the indexes the run left in REPORTS.
TEST(ReportChain, ComputationRunsOnIntoTheRebuilder) {
  TempDir dir;
  const std::string w = dir.file("W");
  const std::string generate = "'" + built_programs_dir() + "/sampledata' --dir '" + w +
                               "' --seed 5 --stocks 60 --funds 2 --groups 3 --sectors 1 "
                               "--days 400 --end 1995-01-04 --named-tickers --reports "
                               ">/dev/null 2>&1";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  link_program(w, "QRMMOD3C");
  link_program(w, "QRMMOD3D");
  link_program(w, "standin_recorder", "QRMMOD3");
  // Not expected to start; linked so that a wrong turn to it appears as a start line and fails the
  // comparison.
  link_program(w, "standin_recorder", "QRMMOD3B");
  const std::string request = "Y" + std::string(26, 'N');
  RunOptions options;
  options.clock = "1995-01-05 10:00:00";
  RunResult r = run_program(w, "QRMMOD3C", {"X", "912", request, "0"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log),
            (std::vector<std::string>{"QRMMOD3C X 912 " + request + " 0",
                                      "QRMMOD3D X 912 " + request + " 0",
                                      "QRMMOD3 X 912 " + request + " 0"}));
  const std::string source = ORV_SOURCE_DIR;
  const std::string check = "/usr/bin/python3 '" + source + "/tests/e2e/check_stock_indexes.py' '" +
                            w + "/REPORTS'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
